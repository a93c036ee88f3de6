// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_types/desktop_types.h"

#include "settings/atomic_file.h"
#include "settings/conversions.h"
#include "settings/logging.h"
#include "settings/registry.h"
#include "file_types/default_application.h"
#include "file_types/file_type_names.h"
#include "file_types/mimeapps_list.h"
#include "file_types/root_switch.h"
#include "file_types/trusted_files.h"

#include <optional>

namespace zefo {
namespace {

const QString kRecordsKey = QStringLiteral("ZefoDesktop");     // per type: the default entry before
const QString kRemovalsKey = QStringLiteral("ZefoRemoved");    // per type: the removed entry before
const QString kCreatedFileValue = QStringLiteral("CreatedFile");  // "1": the list did not exist

// What Zefo added to one group of the user's list, kept under kRecordsKey.
struct GroupRecord {
  QByteArray group;
  QString added;          // "1": Zefo added the group at the end
  QString lineEnds;       // the line ends it put before it
  QString endedLine;      // the list's last line, which had no line end before
  QString headerLineEnd;  // "1": Zefo put a line end after the group's header
};
const GroupRecord kDefaultRecord{MimeAppsList::kDefaultGroup, QStringLiteral("AddedGroup"),
                                 QStringLiteral("GroupLineEnds"), QStringLiteral("GroupEndedLine"),
                                 QStringLiteral("HeaderLineEnd")};
const GroupRecord kRemovedRecord{MimeAppsList::kRemovedGroup, QStringLiteral("AddedRemovedGroup"),
                                 QStringLiteral("RemovedGroupLineEnds"), QStringLiteral("RemovedGroupEndedLine"),
                                 QStringLiteral("RemovedHeaderLineEnd")};

QString RecordKey(const QString& mimeType) { return kRecordsKey + u'\\' + mimeType.toLower(); }
QString RemovalKey(const QString& mimeType) { return kRemovalsKey + u'\\' + mimeType.toLower(); }

const QByteArray& ZefoId() {
  static const QByteArray id = kDesktopEntryId.toUtf8();
  return id;
}

QByteArray ZefoEntry(const QString& mimeType) { return mimeType.toUtf8() + '=' + ZefoId() + ';'; }

bool NamesZefo(const std::optional<QByteArray>& entry) {
  return entry && FirstListedApp(EntryValue(*entry)) == ZefoId();
}

bool ListsZefo(const std::optional<QByteArray>& entry) {
  return entry && ListedApps(EntryValue(*entry)).contains(ZefoId());
}

// What adding the group added, when Zefo added it.
std::optional<MimeAppsList::Added> AddedGroup(const GroupRecord& record) {
  if (!StrToBool01(ReadRegStr(kRecordsKey, record.added))) return std::nullopt;
  MimeAppsList::Added added;
  added.group = true;
  added.lineEnds = StrToIntZ(ReadRegStr(kRecordsKey, record.lineEnds));
  added.endedLine = ReadRegStr(kRecordsKey, record.endedLine).toUtf8();
  return added;
}

bool KeepAddedGroup(const GroupRecord& record, const MimeAppsList::Added& added) {
  return WriteRegStr(kRecordsKey, record.added, BoolToStr01(true)) &&
         WriteRegStr(kRecordsKey, record.lineEnds, IntToStrS(added.lineEnds)) &&
         WriteRegStr(kRecordsKey, record.endedLine, QString::fromUtf8(added.endedLine));
}

void ForgetAddedGroup(const GroupRecord& record) {
  for (const QString& value : {record.added, record.lineEnds, record.endedLine}) DeleteRegValue(kRecordsKey, value);
}

// Keeps what SetEntry added besides the entry; false when the store cannot.
bool KeepAdded(const GroupRecord& record, const MimeAppsList::Added& added) {
  if (added.group) {
    return added.endedLine.size() <= kMaxRegText && MakeRegKey(kRecordsKey) && KeepAddedGroup(record, added);
  }
  if (added.lineEnds > 0) return MakeRegKey(kRecordsKey) && WriteRegStr(kRecordsKey, record.headerLineEnd, BoolToStr01(true));
  return true;
}

void ForgetAdded(const GroupRecord& record, const MimeAppsList::Added& added) {
  if (added.group)
    ForgetAddedGroup(record);
  else if (added.lineEnds > 0)
    DeleteRegValue(kRecordsKey, record.headerLineEnd);
}

MimeAppsList::Removal RemoveOwnEntry(MimeAppsList& list, const GroupRecord& record, const QByteArray& type) {
  return list.RemoveEntry(record.group, type, AddedGroup(record),
                          StrToBool01(ReadRegStr(kRecordsKey, record.headerLineEnd)));
}

// Once the list without the entry is written: forgets what went with it.
void ForgetRemoved(const GroupRecord& record, const MimeAppsList::Removal& removal) {
  if (removal.groupGone) {
    // Zefo's other group, when it came next, now stands where this one
    // stood, after the line ends put before it.
    const GroupRecord& other = &record == &kDefaultRecord ? kRemovedRecord : kDefaultRecord;
    const std::optional<MimeAppsList::Added> added = AddedGroup(record);
    if (removal.followingGroup == other.group && AddedGroup(other) && added) KeepAddedGroup(other, *added);
    ForgetAddedGroup(record);
  }
  if (removal.headerLineEndGone) DeleteRegValue(kRecordsKey, record.headerLineEnd);
}

// The user's list as it is now, with what replacing it needs.
struct UserList {
  QString path;  // the file written: where the user's own links lead
  FileContents contents;
  std::optional<MimeAppsList> list;  // nothing: the list is not to be written

  bool Missing() const { return contents.status == FileContents::Status::Missing; }
};

UserList ReadUserList(const XdgDirs& dirs) {
  UserList user;
  const std::optional<QString> target = TrustedTarget(dirs.UserMimeAppsList());
  if (!target) return user;
  user.path = *target;
  user.contents = ReadWholeFile(user.path);
  if (user.Missing()) user.list = MimeAppsList();
  if (user.contents.status == FileContents::Status::Read) user.list = MimeAppsList::Parse(user.contents.bytes);
  return user;
}

// Replaces the list, unless another program changed it since it was read.
bool WriteUserList(const UserList& user, const QByteArray& bytes) {
  const bool existed = user.contents.status == FileContents::Status::Read;
  if (existed && bytes == user.contents.bytes) return true;
  const std::optional<FileIdentity> now = IdentityOf(user.path);
  if (existed ? (!now || !(*now == user.contents.identity)) : now.has_value()) {
    qCWarning(LogDesktop, "%s was changed by another program since Zefo read it; left as it is", qPrintable(user.path));
    return false;
  }
  // A list that was there keeps its permissions.
  if (!ReplaceTrustedFile(user.path, bytes, {.newFileMode = 0644, .keepMode = true})) {
    qCWarning(LogDesktop, "cannot write %s; the file types stay as they were", qPrintable(user.path));
    return false;
  }
  return true;
}

bool RemoveUserList(const UserList& user) {
  const std::optional<FileIdentity> now = IdentityOf(user.path);
  if (!now || !(*now == user.contents.identity)) return false;
  return RemoveTrustedFile(user.path);
}

// Writes the list, or removes it when Zefo made it and it is empty again.
bool StoreUserList(const UserList& user) {
  if (user.list->IsEmpty() && StrToBool01(ReadRegStr(kRecordsKey, kCreatedFileValue))) {
    if (!RemoveUserList(user)) return false;
    DeleteRegValue(kRecordsKey, kCreatedFileValue);
    return true;
  }
  return WriteUserList(user, user.list->Bytes());
}

// Takes Zefo's own entry out of the type's [Removed Associations] entry in
// `list`: what stood there before comes back.
MimeAppsList::Removal TakeBackRemoval(MimeAppsList& list, const QString& mimeType) {
  const QByteArray type = mimeType.toUtf8();
  if (!ListsZefo(list.Entry(MimeAppsList::kRemovedGroup, type))) return {};  // the user took it out already
  const QByteArray kept = ReadRegStr(RemovalKey(mimeType), QString()).toUtf8();
  if (!kept.isEmpty() && EntryKey(kept) == type) {
    list.SetEntry(MimeAppsList::kRemovedGroup, type, kept);
    return {};
  }
  return RemoveOwnEntry(list, kRemovedRecord, type);
}

}  // namespace

bool DesktopTypes::OpensWithZefo(const QStringList& mimeTypes) const {
  for (const QString& type : mimeTypes) {
    if (DefaultApplication(dirs_, type) != kDesktopEntryId) return false;
  }
  return !mimeTypes.isEmpty();
}

bool DesktopTypes::TakenOver(const QString& mimeType) const {
  RootSwitch classes;
  return RegKeyExists(RecordKey(mimeType));
}

void DesktopTypes::TakeOver(const QStringList& mimeTypes) const {
  RootSwitch classes;
  // Each entry goes right below the group's header: the last one in first.
  for (auto type = mimeTypes.crbegin(); type != mimeTypes.crend(); ++type) TakeOverOne(*type);
}

void DesktopTypes::GiveBack(const QStringList& mimeTypes) const {
  RootSwitch classes;
  for (const QString& type : mimeTypes) GiveBackOne(type);
  // Once every type is back, for aliases of one type are one to the desktop;
  // and each is judged before any is removed, for the same reason.
  QStringList onlyZefos;
  for (const QString& type : mimeTypes) {
    const Opener opener = DefaultOpener(dirs_, type);
    if (opener.app == kDesktopEntryId && !opener.chosen) onlyZefos.append(type);
  }
  for (auto type = onlyZefos.crbegin(); type != onlyZefos.crend(); ++type) RemoveZefoFrom(*type);
}

void DesktopTypes::TakeOverOne(const QString& mimeType) const {
  UserList user = ReadUserList(dirs_);
  if (!user.list) return;
  const QByteArray type = mimeType.toUtf8();
  const QString key = RecordKey(mimeType);
  const bool recorded = RegKeyExists(key);
  const bool removalRecorded = RegKeyExists(RemovalKey(mimeType));
  const std::optional<QByteArray> before = user.list->Entry(MimeAppsList::kDefaultGroup, type);
  const bool taken = NamesZefo(before) && recorded;
  if (taken && !removalRecorded) return;

  // Zefo's line in [Removed Associations] goes first, then its default.
  const MimeAppsList::Removal removal = removalRecorded ? TakeBackRemoval(*user.list, mimeType) : MimeAppsList::Removal{};
  MimeAppsList::Added added;
  bool ok = true;
  if (!taken) {
    // The line as it stands is kept first: a store that cannot keep it
    // leaves the list alone. Zefo goes first in it, the user's other
    // choices after it; a line that names Zefo first already stays.
    const QString kept = before ? QString::fromUtf8(*before) : QString();
    if (kept.size() > kMaxRegText) return;
    if (!MakeRegKey(key) || !WriteRegStr(key, QString(), kept)) return;
    if (!NamesZefo(before)) {
      added = user.list->SetEntry(MimeAppsList::kDefaultGroup, type,
                                  before ? WithAppFirst(*before, ZefoId()) : ZefoEntry(mimeType));
      ok = KeepAdded(kDefaultRecord, added);
    }
  }
  if (ok && user.Missing()) ok = MakeRegKey(kRecordsKey) && WriteRegStr(kRecordsKey, kCreatedFileValue, BoolToStr01(true));
  if (ok && StoreUserList(user)) {
    if (removalRecorded) {
      ForgetRemoved(kRemovedRecord, removal);
      DeleteRegKey(RemovalKey(mimeType));
    }
    return;
  }

  if (!taken) DeleteRegKey(key);
  ForgetAdded(kDefaultRecord, added);
  if (user.Missing()) DeleteRegValue(kRecordsKey, kCreatedFileValue);
}

void DesktopTypes::GiveBackOne(const QString& mimeType) const {
  const QString key = RecordKey(mimeType);
  if (!RegKeyExists(key)) return;
  UserList user = ReadUserList(dirs_);
  if (user.Missing()) {
    DeleteRegKey(key);
    return;
  }
  if (!user.list) return;
  const QByteArray type = mimeType.toUtf8();
  const std::optional<QByteArray> entry = user.list->Entry(MimeAppsList::kDefaultGroup, type);
  if (!NamesZefo(entry)) {
    // Another program has taken the type since: it stays its.
    DeleteRegKey(key);
    return;
  }

  // The line comes back as it was while it is what Zefo made of it. Where
  // Zefo was first already, or the line has changed since, Zefo leaves it
  // and the user's other choices stay.
  const QByteArray& now = *entry;
  const QByteArray kept = ReadRegStr(key, QString()).toUtf8();
  MimeAppsList::Removal removal;
  const QByteArray without = WithoutApp(now, ZefoId());
  if (!kept.isEmpty() && EntryKey(kept) == type && !NamesZefo(kept) && now == WithAppFirst(kept, ZefoId()))
    user.list->SetEntry(MimeAppsList::kDefaultGroup, type, kept);
  else if (!ListedApps(EntryValue(without)).isEmpty())
    user.list->SetEntry(MimeAppsList::kDefaultGroup, type, without);
  else
    removal = RemoveOwnEntry(*user.list, kDefaultRecord, type);
  // A second line for the type, which the user's list may hold, comes
  // first now: Zefo leaves it as well.
  for (std::optional<QByteArray> next; NamesZefo(next = user.list->Entry(MimeAppsList::kDefaultGroup, type));) {
    const QByteArray rest = WithoutApp(*next, ZefoId());
    if (!ListedApps(EntryValue(rest)).isEmpty())
      user.list->SetEntry(MimeAppsList::kDefaultGroup, type, rest);
    else
      user.list->RemoveEntry(MimeAppsList::kDefaultGroup, type, std::nullopt, false);
  }
  if (!StoreUserList(user)) return;
  DeleteRegKey(key);
  ForgetRemoved(kDefaultRecord, removal);
}

void DesktopTypes::RemoveZefoFrom(const QString& mimeType) const {
  UserList user = ReadUserList(dirs_);
  if (!user.list) return;
  const QByteArray type = mimeType.toUtf8();
  const std::optional<QByteArray> before = user.list->Entry(MimeAppsList::kRemovedGroup, type);
  if (ListsZefo(before)) return;

  const QString key = RemovalKey(mimeType);
  const QByteArray kept = before.value_or(QByteArray());
  if (kept.size() > kMaxRegText) return;
  if (!MakeRegKey(key) || !WriteRegStr(key, QString(), QString::fromUtf8(kept))) return;
  QByteArray entry = ZefoEntry(mimeType);
  if (before) {
    const QByteArray value = EntryValue(*before);
    entry = *before + (value.isEmpty() || value.endsWith(';') ? "" : ";") + ZefoId() + ';';
  }
  const MimeAppsList::Added added = user.list->SetEntry(MimeAppsList::kRemovedGroup, type, entry);
  bool ok = KeepAdded(kRemovedRecord, added);
  if (ok && user.Missing()) ok = MakeRegKey(kRecordsKey) && WriteRegStr(kRecordsKey, kCreatedFileValue, BoolToStr01(true));
  if (ok && WriteUserList(user, user.list->Bytes())) return;

  DeleteRegKey(key);
  ForgetAdded(kRemovedRecord, added);
  if (user.Missing()) DeleteRegValue(kRecordsKey, kCreatedFileValue);
}

}  // namespace zefo
