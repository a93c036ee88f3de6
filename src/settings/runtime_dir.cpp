#include "settings/paths.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo {
namespace {

bool IsUsableBase(const QByteArray& path) {
  struct stat st {};
  return path.startsWith('/') && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates `path` (mode 0700) when missing and checks that it is a real folder
// of this user that nobody else may enter; a folder of ours with wider access
// is narrowed.
bool MakePrivateFolder(const QByteArray& path) {
  ::mkdir(path.constData(), 0700);
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
  if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

QString RuntimeDir() {
  const QByteArray base = qgetenv("XDG_RUNTIME_DIR");
  if (IsUsableBase(base)) {
    const QByteArray folder = base + "/zefo";
    if (MakePrivateFolder(folder)) return QFile::decodeName(folder);
  }
  const QByteArray fallback =
      QFile::encodeName(QDir::tempPath()) + "/zefo-runtime-" + QByteArray::number(::geteuid());
  return MakePrivateFolder(fallback) ? QFile::decodeName(fallback) : QString();
}

}  // namespace zefo
