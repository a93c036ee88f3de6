#include "fresh_desktop.h"

#include "settings/registry.h"
#include "test_env.h"
#include "file_types/ext_mime_type.h"
#include "file_types/root_switch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>

namespace zefo::test {
namespace {

const char* const kVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};

void WriteProgram(const QString& path) {
  WriteFile(path, "#!/bin/sh\nexit 0\n");
  ::chmod(QFile::encodeName(path).constData(), 0755);
}

}  // namespace

QStringList ZefoMimeTypes() {
  return {"audio/mpeg", "audio/mp2", "audio/ogg", "audio/x-vorbis+ogg", "audio/x-wav", "audio/x-zefo-playlist"};
}

QStringList AudioExts() { return {".mp3", ".mp2", ".mp1", ".ogg", ".wav"}; }

FreshDesktop::FreshDesktop() : root_(NewTempDir(QStringLiteral("desktop"))) {
  config_ = root_ + "/config";
  data_ = root_ + "/data";
  sysdata_ = root_ + "/sysdata";
  sysconfig_ = root_ + "/sysconfig";
  bin_ = root_ + "/bin";
  for (const QString& dir : {config_, data_, sysdata_ + "/applications", sysconfig_, bin_}) QDir().mkpath(dir);
  const QString values[] = {config_, data_, sysdata_, sysconfig_};
  for (int i = 0; i < 4; ++i) {
    saved_[i] = qgetenv(kVariables[i]);
    qputenv(kVariables[i], QFile::encodeName(values[i]));
  }
  WriteProgram(Exe());
}

FreshDesktop::~FreshDesktop() {
  for (int i = 0; i < 4; ++i) {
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
  WriteFile(sysdata_ + "/applications/mimeinfo.cache",
            "[MIME Cache]\naudio/mpeg=vlc.desktop;\naudio/mp2=vlc.desktop;\naudio/ogg=vlc.desktop;\n"
            "audio/x-vorbis+ogg=vlc.desktop;\naudio/x-wav=vlc.desktop;\n");
}

QString FreshDesktop::XdgMimeDefault(const QString& mimeType) const {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                           "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX", "DISPLAY",
                           "DBUS_SESSION_BUS_ADDRESS"})
    env.remove(name);
  process.setProcessEnvironment(env);
  process.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
  EXPECT_TRUE(process.waitForFinished(30000));
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList FreshDesktop::XdgMimeDefaults(const QStringList& types) const {
  QStringList answers;
  for (const QString& type : types) answers.append(type + "=" + XdgMimeDefault(type));
  return answers;
}

AssocMarks FreshDesktop::DesktopMarks() const {
  AssocMarks marks;
  marks.plf = XdgMimeDefault(ExtMimeType(".plf")) == "zefo.desktop";
  for (const QString& ext : AudioExts()) marks.selected.append(XdgMimeDefault(ExtMimeType(ext)) == "zefo.desktop");
  return marks;
}

void PrintTo(const AssocMarks& marks, std::ostream* out) {
  *out << "PLF " << (marks.plf ? "ticked" : "clear") << ", selected:";
  for (qsizetype i = 0; i < marks.selected.size(); ++i) {
    if (marks.selected[i]) *out << ' ' << AudioExts().value(i).toStdString();
  }
}

std::optional<QString> FreshDesktop::ClassesValue(const QString& key, const QString& name) {
  RootSwitch classes;
  if (!RegKeyExists(key)) return std::nullopt;
  const QString text = ReadRegStr(key, name);
  // A value that reads "" may be missing: deleting tells, and writing puts it back.
  if (text.isEmpty()) {
    if (!DeleteRegValue(key, name)) return std::nullopt;
    WriteRegStr(key, name, text);
  }
  return text;
}

void FreshDesktop::SetClassesValue(const QString& key, const QString& name, const QString& text) {
  RootSwitch classes;
  ASSERT_TRUE(MakeRegKey(key));
  ASSERT_TRUE(WriteRegStr(key, name, text));
}

QByteArray FreshDesktop::StoreBytes() const { return ReadFile(config_ + "/zefo/classes_root.reg"); }

}  // namespace zefo::test
