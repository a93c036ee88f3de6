#include "file_types/desktop_types.h"

#include "settings/atomic_file.h"
#include "settings/conversions.h"
#include "settings/logging.h"
#include "settings/registry.h"
#include "file_types/default_application.h"
#include "file_types/file_type_names.h"
#include "file_types/mimeapps_list.h"
#include "file_types/root_switch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <sys/stat.h>

namespace zefo {
namespace {

const QString kRecordsKey = QStringLiteral("ZefoDesktop");
const QString kAddedGroupValue = QStringLiteral("AddedGroup");        // "1": Zefo added the group
const QString kGroupLineEndsValue = QStringLiteral("GroupLineEnds");  // line ends put before it
const QString kCreatedFileValue = QStringLiteral("CreatedFile");      // "1": the list did not exist
const QString kLineEndsValue = QStringLiteral("LineEnds");            // per type: Added::lineEnds

QString RecordKey(const QString& mimeType) { return kRecordsKey + u'\\' + mimeType.toLower(); }

QByteArray ZefoEntry(const QString& mimeType) { return mimeType.toUtf8() + '=' + kDesktopEntryId.toUtf8() + ';'; }

bool NamesZefo(const std::optional<QByteArray>& entry) {
  return entry && FirstListedApp(EntryValue(*entry)) == kDesktopEntryId.toUtf8();
}

// The user's list as it is now, with what replacing it needs.
struct UserList {
  QString path;  // the file written: the target of a symbolic link
  FileContents contents;
  std::optional<MimeAppsList> list;
};

UserList ReadUserList(const XdgDirs& dirs) {
  UserList user;
  const QString link = dirs.UserMimeAppsList();
  const QString target = QFileInfo(link).isSymLink() ? QFileInfo(link).symLinkTarget() : link;
  user.path = target;
  user.contents = ReadWholeFile(target);
  if (user.contents.status == FileContents::Status::Missing) user.list = MimeAppsList();
  if (user.contents.status == FileContents::Status::Read) user.list = MimeAppsList::Parse(user.contents.bytes);
  return user;
}

// Replaces the list, unless another program changed it since it was read.
bool WriteUserList(const UserList& user, const QByteArray& bytes) {
  const bool existed = user.contents.status == FileContents::Status::Read;
  const std::optional<FileIdentity> now = IdentityOf(user.path);
  if (existed ? (!now || !(*now == user.contents.identity)) : now.has_value()) {
    qCWarning(LogDesktop, "%s was changed by another program since Zefo read it; left as it is", qPrintable(user.path));
    return false;
  }
  struct stat st {};
  const bool haveMode = existed && ::stat(QFile::encodeName(user.path).constData(), &st) == 0;
  if (!QDir().mkpath(QFileInfo(user.path).absolutePath()) || !ReplaceFileAtomically(user.path, bytes, nullptr)) {
    qCWarning(LogDesktop, "cannot write %s; the file types stay as they were", qPrintable(user.path));
    return false;
  }
  ::chmod(QFile::encodeName(user.path).constData(), haveMode ? (st.st_mode & 07777) : 0644);
  return true;
}

bool RemoveUserList(const UserList& user) {
  const std::optional<FileIdentity> now = IdentityOf(user.path);
  if (!now || !(*now == user.contents.identity)) return false;
  return QFile::remove(user.path);
}

void ForgetRecord(const QString& mimeType) {
  DeleteRegKey(RecordKey(mimeType));
}

}  // namespace

bool DesktopTypes::OpensWithZefo(const QString& mimeType) const {
  return DefaultApplication(dirs_, mimeType) == kDesktopEntryId;
}

bool DesktopTypes::TakenOver(const QString& mimeType) const {
  RootSwitch classes;
  return RegKeyExists(RecordKey(mimeType));
}

void DesktopTypes::TakeOver(const QString& mimeType) const {
  RootSwitch classes;
  UserList user = ReadUserList(dirs_);
  if (!user.list) return;
  const QByteArray type = mimeType.toUtf8();
  const std::optional<QByteArray> before = user.list->DefaultEntry(type);
  const QString key = RecordKey(mimeType);
  const bool recorded = RegKeyExists(key);
  if (NamesZefo(before) && recorded) return;

  // What stood there before is kept first: a store that cannot keep it
  // leaves the list alone.
  // An entry of Zefo's own with no record has nothing behind it to restore.
  const QString kept = before && !NamesZefo(before) ? QString::fromUtf8(*before) : QString();
  if (kept.size() > kMaxRegText) return;
  if (!MakeRegKey(key) || !WriteRegStr(key, QString(), kept)) return;

  const MimeAppsList::Added added = user.list->SetDefaultEntry(type, ZefoEntry(mimeType));
  bool ok = WriteRegStr(key, kLineEndsValue, IntToStrS(added.group ? 0 : added.lineEnds));
  if (added.group) {
    ok = ok && MakeRegKey(kRecordsKey) && WriteRegStr(kRecordsKey, kAddedGroupValue, BoolToStr01(true)) &&
         WriteRegStr(kRecordsKey, kGroupLineEndsValue, IntToStrS(added.lineEnds));
  }
  if (ok && user.contents.status == FileContents::Status::Missing)
    ok = WriteRegStr(kRecordsKey, kCreatedFileValue, BoolToStr01(true));
  if (ok && WriteUserList(user, user.list->Bytes())) return;

  ForgetRecord(mimeType);
  if (added.group) {
    DeleteRegValue(kRecordsKey, kAddedGroupValue);
    DeleteRegValue(kRecordsKey, kGroupLineEndsValue);
  }
  if (user.contents.status == FileContents::Status::Missing) DeleteRegValue(kRecordsKey, kCreatedFileValue);
}

void DesktopTypes::GiveBack(const QString& mimeType) const {
  RootSwitch classes;
  const QString key = RecordKey(mimeType);
  if (!RegKeyExists(key)) return;
  UserList user = ReadUserList(dirs_);
  if (user.contents.status == FileContents::Status::Missing) {
    ForgetRecord(mimeType);
    return;
  }
  if (!user.list) return;
  const QByteArray type = mimeType.toUtf8();
  if (!NamesZefo(user.list->DefaultEntry(type))) {
    // Another program has taken the type since: it stays its.
    ForgetRecord(mimeType);
    return;
  }

  const QByteArray kept = ReadRegStr(key, QString()).toUtf8();
  bool groupGone = false;
  if (!kept.isEmpty() && EntryKey(kept) == type) {
    user.list->SetDefaultEntry(type, kept);
  } else {
    std::optional<int> groupLineEnds;
    if (StrToBool01(ReadRegStr(kRecordsKey, kAddedGroupValue)))
      groupLineEnds = StrToIntZ(ReadRegStr(kRecordsKey, kGroupLineEndsValue));
    MimeAppsList::Added added;
    added.lineEnds = StrToIntZ(ReadRegStr(key, kLineEndsValue));
    groupGone = user.list->RemoveDefaultEntry(type, added, groupLineEnds);
  }

  const bool created = StrToBool01(ReadRegStr(kRecordsKey, kCreatedFileValue));
  const bool written = user.list->IsEmpty() && created ? RemoveUserList(user)
                                                      : WriteUserList(user, user.list->Bytes());
  if (!written) return;
  ForgetRecord(mimeType);
  if (groupGone) {
    DeleteRegValue(kRecordsKey, kAddedGroupValue);
    DeleteRegValue(kRecordsKey, kGroupLineEndsValue);
  }
  if (user.list->IsEmpty() && created) DeleteRegValue(kRecordsKey, kCreatedFileValue);
}

}  // namespace zefo
