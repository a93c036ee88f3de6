// SPDX-License-Identifier: GPL-3.0-or-later
#include "fresh_desktop.h"

#include "settings/registry.h"
#include "test_env.h"
#include "file_types/desktop_files.h"
#include "file_types/ext_mime_type.h"
#include "file_types/root_switch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>

namespace zefo::test {
namespace {

// The order is shared with `values` in the constructor and with saved_, which are matched to these
// names by index.
const char* const kVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};

// The file must be executable, since GIO passes over a desktop entry whose program it cannot run.
void WriteProgram(const QString& path) {
  WriteFile(path, "#!/bin/sh\nexit 0\n");
  ::chmod(QFile::encodeName(path).constData(), 0755);
}

}  // namespace

// Types are listed once, in the order they are first met: audio/mpeg comes in with .mp3 and is not
// repeated for .mp1.
QStringList ZefoMimeTypes() {
  QStringList types;
  for (const QString& ext : AudioExts() + QStringList{".plf"}) {
    for (const QString& type : ExtMimeTypes(ext)) {
      if (!types.contains(type)) types.append(type);
    }
  }
  return types;
}

// The order is part of the contract: AssocMarks::selected is matched to this list by position, and
// FileAssociations is built with it.
QStringList AudioExts() { return {".mp3", ".mp2", ".mp1", ".ogg", ".wav"}; }

FreshDesktop::FreshDesktop() : root_(NewTempDir(QStringLiteral("desktop"))) {
  config_ = root_ + "/config";
  data_ = root_ + "/data";
  sysdata_ = root_ + "/sysdata";
  sysconfig_ = root_ + "/sysconfig";
  shared_ = root_ + "/shared";
  bin_ = root_ + "/bin";
  for (const QString& dir : {config_, data_, sysdata_ + "/applications", sysconfig_, shared_, bin_}) QDir().mkpath(dir);
  // The installed database, read only: nothing here writes below it.
  QFile::link(QStringLiteral("/usr/share/mime"), shared_ + "/mime");
  // sysdata_ comes before shared_ in XDG_DATA_DIRS, so what a test installs there takes precedence
  // over the shared MIME database.
  const QString values[] = {config_, data_, sysdata_ + ":" + shared_, sysconfig_};
  for (int i = 0; i < 4; ++i) {
    // The environment belongs to the whole process, so the old values are saved for the
    // destructor. Two desktops alive at once must end in reverse order, or the wrong values come
    // back.
    saved_[i] = qgetenv(kVariables[i]);
    qputenv(kVariables[i], QFile::encodeName(values[i]));
  }
  WriteProgram(Exe());
}

FreshDesktop::~FreshDesktop() {
  for (int i = 0; i < 4; ++i) {
    // An empty saved value may mean unset or set to nothing. Both end as unset, which the XDG
    // rules treat alike for these variables.
    if (saved_[i].isEmpty())
      qunsetenv(kVariables[i]);
    else
      qputenv(kVariables[i], saved_[i]);
  }
}

FileAssociations FreshDesktop::Types() const { return FileAssociations(Exe(), AudioExts(), Dirs()); }

void FreshDesktop::InstallOtherPlayer() const {
  WriteProgram(bin_ + "/vlc");
  WriteFile(sysdata_ + "/applications/vlc.desktop",
            ("[Desktop Entry]\nType=Application\nName=VLC\nExec=" + bin_ + "/vlc %U\n"
             "MimeType=audio/mpeg;audio/mp2;audio/ogg;audio/x-vorbis+ogg;audio/x-wav;\n")
                .toUtf8());
  // The cache is written by hand rather than by update-desktop-database, so its content is fixed
  // and a second call leaves the same files.
  WriteFile(sysdata_ + "/applications/mimeinfo.cache",
            "[MIME Cache]\naudio/mpeg=vlc.desktop;\naudio/mp2=vlc.desktop;\naudio/ogg=vlc.desktop;\n"
            "audio/x-vorbis+ogg=vlc.desktop;\naudio/x-wav=vlc.desktop;\n");
}

void FreshDesktop::InstallPlayer(const QString& id, const QStringList& types) const {
  const QString name = QString(id).remove(".desktop");
  WriteProgram(bin_ + "/" + name);
  WriteFile(sysdata_ + "/applications/" + id,
            ("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + bin_ + "/" + name + " %U\nMimeType=" +
             types.join(';') + ";\n")
                .toUtf8());
  // The tool builds the cache anew from all entries in the folder. A line that was added to the
  // cache by hand, and that no entry declares, is lost.
  Run("update-desktop-database", {sysdata_ + "/applications"});
}

void FreshDesktop::InstallZefo() const {
  WriteFile(sysdata_ + "/applications/zefo.desktop", DesktopEntryText(Exe()));
  QFile package(":/zefo/desktop/zefo.xml");
  // A fatal gtest check leaves just this function, so after a failure here the calling test runs
  // on without the MIME package.
  ASSERT_TRUE(package.open(QIODevice::ReadOnly));
  QDir().mkpath(sysdata_ + "/mime/packages");
  WriteFile(sysdata_ + "/mime/packages/zefo.xml", package.readAll());
  Run("update-mime-database", {sysdata_ + "/mime"});
  Run("update-desktop-database", {sysdata_ + "/applications"});
}

QString FreshDesktop::GioDefault(const QString& mimeType) const {
  // With a default set, the first line ends in a colon and the id, as in "Default application for
  // “audio/mpeg”: vlc.desktop", and the text after the last ": " is taken. Any other first line
  // gives an empty string.
  const QString first = Run("gio", {"mime", mimeType}).section('\n', 0, 0);
  return first.startsWith("Default application for") ? first.section(": ", -1).trimmed() : QString();
}

QStringList FreshDesktop::ContentTypes(const QString& path) const {
  QStringList types;
  const QString gio = Run("gio", {"info", "-a", "standard::content-type", path});
  for (const QString& line : gio.split('\n')) {
    if (line.trimmed().startsWith("standard::content-type:")) types.append(line.section(':', -1).trimmed());
  }
  const QString xdg = Run("xdg-mime", {"query", "filetype", path}).trimmed();
  // GIO and xdg-mime may name a file differently, and then both answers are returned, GIO's first.
  if (!xdg.isEmpty() && !types.contains(xdg)) types.append(xdg);
  return types;
}

QString FreshDesktop::Run(const QString& program, const QStringList& args) const {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Without these variables xdg-mime recognises no desktop session and takes its generic way, so
  // the answers do not depend on where the tests run. The XDG folders set by the constructor stay
  // in the environment.
  for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                           "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX", "DISPLAY",
                           "DBUS_SESSION_BUS_ADDRESS"})
    env.remove(name);
  // GIO without its desktop services: files are local ones.
  env.insert("GIO_USE_VFS", "local");
  env.insert("GIO_USE_VOLUME_MONITOR", "unix");
  process.setProcessEnvironment(env);
  process.start(program, args);
  // A timeout marks the test as failed but does not stop it; the caller gets whatever output there
  // was.
  EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString FreshDesktop::XdgMimeDefault(const QString& mimeType) const {
  return Run("xdg-mime", {"query", "default", mimeType}).trimmed();
}

QStringList FreshDesktop::XdgMimeDefaults(const QStringList& types) const {
  QStringList answers;
  for (const QString& type : types) answers.append(type + "=" + XdgMimeDefault(type));
  return answers;
}

AssocMarks FreshDesktop::Marks(const std::function<QString(const QString&)>& answer) const {
  const auto zefos = [&](const QString& ext) {
    // One type that opens with another program is enough to clear the mark: .ogg stays clear if
    // audio/ogg goes to Zefo but audio/x-vorbis+ogg to vlc.desktop. An extension without types
    // would count as ticked.
    for (const QString& type : ExtMimeTypes(ext)) {
      if (answer(type) != "zefo.desktop") return false;
    }
    return true;
  };
  AssocMarks marks;
  marks.plf = zefos(".plf");
  for (const QString& ext : AudioExts()) marks.selected.append(zefos(ext));
  return marks;
}

AssocMarks FreshDesktop::DesktopMarks() const {
  return Marks([this](const QString& type) { return XdgMimeDefault(type); });
}

AssocMarks FreshDesktop::GioMarks() const {
  return Marks([this](const QString& type) { return GioDefault(type); });
}

void PrintTo(const AssocMarks& marks, std::ostream* out) {
  *out << "PLF " << (marks.plf ? "ticked" : "clear") << ", selected:";
  for (qsizetype i = 0; i < marks.selected.size(); ++i) {
    // value() gives an empty text for an index past the five extensions, so marks of a wrong
    // length can still be printed in a failure message.
    if (marks.selected[i]) *out << ' ' << AudioExts().value(i).toStdString();
  }
}

std::optional<QString> FreshDesktop::ClassesValue(const QString& key, const QString& name) {
  // The switch lasts until the function returns, so it must be made before the first registry
  // call.
  RootSwitch classes;
  if (!RegKeyExists(key)) return std::nullopt;
  const QString text = ReadRegStr(key, name);
  // A value that reads "" may be missing: deleting tells, and writing puts it back.
  if (text.isEmpty()) {
    // This makes the read a brief write: deletion fails for a missing value, which gives nullopt,
    // and an empty value that was there is written back at once.
    if (!DeleteRegValue(key, name)) return std::nullopt;
    WriteRegStr(key, name, text);
  }
  return text;
}

void FreshDesktop::SetClassesValue(const QString& key, const QString& name, const QString& text) {
  RootSwitch classes;
  // The key has to exist before the value is written, and a failure here ends the function before
  // the write.
  ASSERT_TRUE(MakeRegKey(key));
  ASSERT_TRUE(WriteRegStr(key, name, text));
}

// The raw file is returned, so comparing two results shows any change to the records, including
// one that reads back the same.
QByteArray FreshDesktop::StoreBytes() const { return ReadFile(config_ + "/zefo/classes_root.reg"); }

}  // namespace zefo::test
