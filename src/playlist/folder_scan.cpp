// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/folder_scan.h"

#include "playlist/audio_extensions.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace zefo {

namespace {

class Folder {
 public:
  // A null dir_ stands for any folder that did not open; the destructor and ListFolderFiles both
  // test for it.
  explicit Folder(const QByteArray& path) : dir_(path.contains('\0') ? nullptr : ::opendir(path.constData())) {}
  ~Folder() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

bool IsRegularFile(DIR* dir, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  // A link has to be followed to learn what it points to, and some file systems report DT_UNKNOWN
  // for every entry; only these two cost a stat call.
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat info {};
  // The name is looked up relative to the open folder, not the working folder. Flags of 0 follow
  // links, so a dangling link fails and is left out.
  return ::fstatat(::dirfd(dir), entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

struct ListedName {
  QString key;
  QByteArray name;
};

}  // namespace

QList<QByteArray> ListFolderFiles(const QByteArray& folder) {
  const Folder dir(folder);
  if (dir.get() == nullptr) return {};
  std::vector<ListedName> listed;
  while (const dirent* entry = ::readdir(dir.get())) {
    // This also drops the "." and ".." entries.
    if (entry->d_name[0] == '.') continue;
    if (!IsRegularFile(dir.get(), *entry)) continue;
    QByteArray name(entry->d_name);
    // Braced initialisers are evaluated left to right, so the key is made from name before name is
    // moved away.
    listed.push_back({QFile::decodeName(name).toUpper(), std::move(name)});
  }
  // Names equal after upper-casing can both exist here; their bytes decide.
  std::sort(listed.begin(), listed.end(), [](const ListedName& a, const ListedName& b) {
    // The keys are stored upper-cased once per file, so a case-sensitive comparison is enough
    // here: "b.mp3" sorts after "A.mp3".
    if (const int c = QString::compare(a.key, b.key, Qt::CaseSensitive); c != 0) return c < 0;
    return a.name < b.name;
  });
  QList<QByteArray> names;
  names.reserve(static_cast<qsizetype>(listed.size()));
  for (ListedName& n : listed) names.append(std::move(n.name));
  return names;
}

QList<QByteArray> ScanAudioFiles(const QByteArray& folder) {
  QList<QByteArray> paths;
  for (const QByteArray& name : ListFolderFiles(folder)) {
    if (ExtAllowed(name)) paths.append(folder + '/' + name);
  }
  return paths;
}

QList<QByteArray> ScanNamedFolder(QByteArray folder) {
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  // "/music//" arrives here as "/music", while "/" alone keeps its slash and does not become an
  // empty path.
  return ScanAudioFiles(folder);
}

}  // namespace zefo
