// SPDX-License-Identifier: GPL-3.0-or-later
// The mimeapps.list editor on a real list and store: a list taken over and
// given back comes back byte for byte, and a list it cannot read is never
// written. The input's first byte picks the types, the rest is the list.

#include "fuzz_check.h"
#include "settings/atomic_file.h"
#include "file_types/desktop_types.h"
#include "file_types/mimeapps_list.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList kTypes = {"audio/mpeg", "audio/ogg", "audio/x-wav", "audio/mp3"};
const QByteArray kZefo = "zefo.desktop";

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ZEFO_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
}

// A desktop of the fuzzer's own, in memory where it can: another player
// installed for the types and named by the system's cache, so that no type
// given back is one that only Zefo opens. Zefo's own entry is not installed.
struct Desktop {
  QString root;
  zefo::XdgDirs dirs;
  QString list;
  QString store;
};

const Desktop& TheDesktop() {
  static const Desktop desktop = [] {
    QByteArray base = QDir("/dev/shm").isReadable() ? QByteArray("/dev/shm") : qgetenv("TMPDIR");
    if (base.isEmpty()) base = "/tmp";
    QByteArray folder = base + "/zefo-fuzz-mimeapps-XXXXXX";
    ZEFO_FUZZ_CHECK(::mkdtemp(folder.data()) != nullptr);
    Desktop d;
    d.root = QFile::decodeName(folder);
    for (const char* sub : {"/config", "/data", "/sys/applications", "/sysconfig", "/bin"})
      ZEFO_FUZZ_CHECK(QDir().mkpath(d.root + sub));
    Write(d.root + "/bin/vlc", "#!/bin/sh\nexit 0\n");
    ::chmod(QFile::encodeName(d.root + "/bin/vlc").constData(), 0755);
    QByteArray cache = "[MIME Cache]\n";
    for (const QString& type : kTypes) cache += type.toUtf8() + "=vlc.desktop;\n";
    Write(d.root + "/sys/applications/mimeinfo.cache", cache);
    Write(d.root + "/sys/applications/vlc.desktop",
          "[Desktop Entry]\nType=Application\nName=VLC\nExec=" + QFile::encodeName(d.root) + "/bin/vlc %U\nMimeType=" +
              kTypes.join(';').toUtf8() + ";\n");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(d.root + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(d.root + "/data"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(d.root + "/sys"));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(d.root + "/sysconfig"));
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("XDG_MENU_PREFIX");
    d.dirs = zefo::XdgDirs::FromEnvironment();
    d.list = d.dirs.UserMimeAppsList();
    d.store = d.root + "/config/zefo/classes_root.reg";
    static const std::string made = folder.toStdString();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return d;
  }();
  return desktop;
}

std::optional<QByteArray> ReadList(const QString& path) {
  const zefo::FileContents contents = zefo::ReadWholeFile(path);
  if (contents.status == zefo::FileContents::Status::Missing) return std::nullopt;
  ZEFO_FUZZ_CHECK(contents.status == zefo::FileContents::Status::Read);
  return contents.bytes;
}

bool NamesZefoFirst(const zefo::MimeAppsList& list, const QString& type) {
  const std::optional<QByteArray> entry = list.Entry(zefo::MimeAppsList::kDefaultGroup, type.toUtf8());
  return entry && zefo::FirstListedApp(zefo::EntryValue(*entry)) == kZefo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Desktop& desktop = TheDesktop();
  QStringList types;
  for (qsizetype i = 0; i < kTypes.size(); ++i) {
    if ((data[0] >> i) & 1) types.append(kTypes[i]);
  }
  if (types.isEmpty()) types.append(kTypes[0]);
  // Bit 4: no list at all.
  const bool present = (data[0] & 0x10) == 0;
  const QByteArray original(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size) - 1);
  QFile::remove(desktop.store);
  QFile::remove(desktop.list);
  if (present) Write(desktop.list, original);
  const std::optional<zefo::FileIdentity> identity = zefo::IdentityOf(desktop.list);
  const std::optional<zefo::MimeAppsList> parsed =
      present ? zefo::MimeAppsList::Parse(original) : std::optional<zefo::MimeAppsList>(zefo::MimeAppsList());

  const zefo::DesktopTypes desktopTypes(desktop.dirs);
  desktopTypes.TakeOver(types);
  if (!parsed) {
    desktopTypes.GiveBack(types);
    const std::optional<zefo::FileIdentity> now = zefo::IdentityOf(desktop.list);
    ZEFO_FUZZ_CHECK(identity && now && *now == *identity);
    ZEFO_FUZZ_CHECK(ReadList(desktop.list) == original);
    for (const QString& type : types) ZEFO_FUZZ_CHECK(!desktopTypes.TakenOver(type));
    return 0;
  }

  // Taken over: Zefo first in each type's line, the user's other choices
  // after it in their order.
  const std::optional<QByteArray> taken = ReadList(desktop.list);
  ZEFO_FUZZ_CHECK(taken.has_value());
  const std::optional<zefo::MimeAppsList> takenList = zefo::MimeAppsList::Parse(*taken);
  ZEFO_FUZZ_CHECK(takenList.has_value());
  bool zefoFirstBefore = false;
  for (const QString& type : types) {
    zefoFirstBefore = zefoFirstBefore || NamesZefoFirst(*parsed, type);
    if (!desktopTypes.TakenOver(type)) continue;
    ZEFO_FUZZ_CHECK(NamesZefoFirst(*takenList, type));
    const std::optional<QByteArray> before = parsed->Entry(zefo::MimeAppsList::kDefaultGroup, type.toUtf8());
    QList<QByteArray> expected = before ? zefo::ListedApps(zefo::EntryValue(*before)) : QList<QByteArray>();
    expected.removeAll(kZefo);
    expected.prepend(kZefo);
    const QByteArray after = *takenList->Entry(zefo::MimeAppsList::kDefaultGroup, type.toUtf8());
    if (!NamesZefoFirst(*parsed, type)) ZEFO_FUZZ_CHECK(zefo::ListedApps(zefo::EntryValue(after)) == expected);
  }

  desktopTypes.GiveBack(types);
  const std::optional<QByteArray> givenBack = ReadList(desktop.list);
  for (const QString& type : types) ZEFO_FUZZ_CHECK(!desktopTypes.TakenOver(type));
  if (!zefoFirstBefore) {
    ZEFO_FUZZ_CHECK(present ? givenBack == original : !givenBack.has_value());
    return 0;
  }
  // A line that named Zefo first already loses Zefo, and the next round
  // comes back to the same bytes.
  ZEFO_FUZZ_CHECK(givenBack.has_value());
  const std::optional<zefo::MimeAppsList> givenBackList = zefo::MimeAppsList::Parse(*givenBack);
  ZEFO_FUZZ_CHECK(givenBackList.has_value());
  for (const QString& type : types) ZEFO_FUZZ_CHECK(!NamesZefoFirst(*givenBackList, type));
  desktopTypes.TakeOver(types);
  desktopTypes.GiveBack(types);
  ZEFO_FUZZ_CHECK(ReadList(desktop.list) == givenBack);
  return 0;
}
