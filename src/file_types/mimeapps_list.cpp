// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_types/mimeapps_list.h"

#include <QStringDecoder>

namespace zefo {
namespace {

// Edits a mimeapps.list as a sequence of byte lines that keep their own line ends, so joining them
// gives the input back. Parse checks and splits the bytes, and lookups find a line by its group's
// range and its key. SetEntry replaces or inserts a line and reports in Added what else it had to
// put in; RemoveEntry needs that record to undo it. Inserting or removing a line shifts the
// indexes behind it, so a range found earlier must not be used after such an edit.
QByteArray WithoutLineEnd(const QByteArray& line) {
  QByteArray text = line;
  if (text.endsWith('\n')) text.chop(1);
  // Tested after the newline is gone, so that a line ending in \r\n loses both bytes.
  if (text.endsWith('\r')) text.chop(1);
  return text;
}

bool IsBlankOrComment(const QByteArray& line) {
  const QByteArray text = WithoutLineEnd(line).trimmed();
  return text.isEmpty() || text.startsWith('#');
}

// Each line with its own line end; the last may have none.
QList<QByteArray> SplitLines(const QByteArray& bytes) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    // `end` lies just past the newline, which stays with its line: "a\nb" gives "a\n" and "b", and
    // empty input gives no lines.
    end = end < 0 ? bytes.size() : end + 1;
    lines.append(bytes.mid(start, end - start));
    start = end;
  }
  return lines;
}

// A list value without the items that name `app`, the others as they stand.
QByteArray ValueWithout(const QByteArray& value, const QByteArray& app) {
  // Empty items are kept, since they carry the semicolons: "a;zefo.desktop;b;" splits into four
  // items, the last one empty, and comes back as "a;b;".
  QList<QByteArray> items;
  for (const QByteArray& item : value.split(';')) {
    if (item.trimmed() != app) items.append(item);
  }
  return items.join(';');
}

}  // namespace

// Nothing is trimmed but the line end, so "[Name] " with a blank behind it is no header, and Parse
// turns such a list down.
std::optional<QByteArray> GroupHeaderName(const QByteArray& line) {
  const QByteArray text = WithoutLineEnd(line);
  if (!text.startsWith('[') || !text.endsWith(']') || text.size() < 2) return std::nullopt;
  return text.mid(1, text.size() - 2);
}

// Comments are not singled out: "#a=b" gives the key "#a". Parse therefore tests for a comment
// before it asks for a key.
std::optional<QByteArray> EntryKey(const QByteArray& line) {
  const QByteArray text = WithoutLineEnd(line);
  const qsizetype eq = text.indexOf('=');
  if (eq <= 0) return std::nullopt;
  const QByteArray key = text.left(eq).trimmed();
  if (key.isEmpty()) return std::nullopt;
  return key;
}

QByteArray EntryValue(const QByteArray& line) {
  const QByteArray text = WithoutLineEnd(line);
  // Without an equals sign indexOf gives -1, so the text is taken from 0 and the whole line comes
  // back.
  return text.mid(text.indexOf('=') + 1).trimmed();
}

QList<QByteArray> ListedApps(const QByteArray& value) {
  QList<QByteArray> apps;
  for (const QByteArray& app : value.split(';')) {
    if (!app.trimmed().isEmpty()) apps.append(app.trimmed());
  }
  return apps;
}

QByteArray FirstListedApp(const QByteArray& value) {
  const qsizetype end = value.indexOf(';');
  return value.left(end < 0 ? value.size() : end).trimmed();
}

// Expects a line without its line end, as Entry returns it. "audio/mpeg=vlc.desktop;zefo.desktop;"
// becomes "audio/mpeg=zefo.desktop;vlc.desktop;".
QByteArray WithAppFirst(const QByteArray& line, const QByteArray& app) {
  const qsizetype value = line.indexOf('=') + 1;
  qsizetype start = value;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  QByteArray rest = ValueWithout(line.mid(start), app);
  // A rest that names no program, such as a lone ";", is dropped, or the line would end in two
  // semicolons.
  if (ListedApps(rest).isEmpty()) rest.clear();
  return line.left(start) + app + ';' + rest;
}

QByteArray WithoutApp(const QByteArray& line, const QByteArray& app) {
  const qsizetype value = line.indexOf('=') + 1;
  return line.left(value) + ValueWithout(line.mid(value), app);
}

std::optional<MimeAppsList> MimeAppsList::Parse(const QByteArray& bytes) {
  if (bytes.contains('\0')) return std::nullopt;
  // Stateless makes a sequence cut off at the end of the bytes an error. The decoding runs when
  // the result is turned into a QString, so hasError means something only after that.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)QString(utf8(bytes));
  if (utf8.hasError()) return std::nullopt;

  MimeAppsList list;
  list.lines_ = SplitLines(bytes);
  bool inGroup = false;
  for (const QByteArray& line : list.lines_) {
    if (GroupHeaderName(line)) {
      inGroup = true;
    } else if (!IsBlankOrComment(line)) {
      if (!inGroup || !EntryKey(line)) return std::nullopt;
    }
  }
  return list;
}

QByteArray MimeAppsList::Bytes() const { return lines_.join(); }

std::pair<qsizetype, qsizetype> MimeAppsList::Group(const QByteArray& name) const {
  qsizetype header = -1;
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const std::optional<QByteArray> group = GroupHeaderName(lines_[i]);
    if (!group) continue;
    // Once the group is found, the next header of any name ends it, so a second group of the same
    // name is not searched.
    if (header >= 0) return {header, i};
    if (*group == name) header = i;
  }
  return {header, lines_.size()};
}

qsizetype MimeAppsList::EntryIndex(const QByteArray& group, const QByteArray& key) const {
  const auto [header, end] = Group(group);
  if (header < 0) return -1;
  for (qsizetype i = header + 1; i < end; ++i) {
    if (EntryKey(lines_[i]) == key) return i;
  }
  return -1;
}

std::optional<QByteArray> MimeAppsList::Entry(const QByteArray& group, const QByteArray& key) const {
  const qsizetype i = EntryIndex(group, key);
  if (i < 0) return std::nullopt;
  return WithoutLineEnd(lines_[i]);
}

MimeAppsList::Added MimeAppsList::SetEntry(const QByteArray& group, const QByteArray& key, const QByteArray& entry) {
  if (const qsizetype i = EntryIndex(group, key); i >= 0) {
    // What WithoutLineEnd would cut from the old line is appended to the new one, so \r\n stays
    // \r\n; `entry` itself must bring no line end.
    lines_[i] = entry + lines_[i].mid(WithoutLineEnd(lines_[i]).size());
    return {};
  }
  Added added;
  const auto [header, end] = Group(group);
  if (header >= 0) {
    // Right below the header, so that no line of the user's needs a line
    // end it did not have.
    if (!lines_[header].endsWith('\n')) {
      lines_[header] += '\n';
      added.lineEnds = 1;
    }
    lines_.insert(header + 1, entry + '\n');
    return added;
  }
  added.group = true;
  if (!lines_.isEmpty()) {
    if (!lines_.last().endsWith('\n')) {
      added.endedLine = lines_.last();
      lines_.last() += '\n';
    }
    // One line end is the blank line parting the groups, the second the one that completed the
    // last line. A list "x" becomes "x\n", "\n" and the group, which counts 2; "x\n" counts 1.
    added.lineEnds = added.endedLine.isNull() ? 1 : 2;
    lines_.append(QByteArrayLiteral("\n"));
  }
  lines_.append('[' + group + "]\n");
  lines_.append(entry + '\n');
  return added;
}

void MimeAppsList::ChopLastLineEnd() {
  if (lines_.isEmpty()) return;
  QByteArray& last = lines_.last();
  if (last.endsWith('\n')) last.chop(1);
}

MimeAppsList::Removal MimeAppsList::RemoveEntry(const QByteArray& group, const QByteArray& key,
                                                const std::optional<Added>& addedGroup, bool headerLineEnd) {
  Removal removal;
  const qsizetype i = EntryIndex(group, key);
  if (i < 0) return removal;
  lines_.removeAt(i);
  // Looked up again, because removing the entry moved the end of the group.
  const auto [header, end] = Group(group);
  if (header < 0) return removal;
  bool onlyBlank = true;
  for (qsizetype j = header + 1; j < end; ++j) onlyBlank = onlyBlank && WithoutLineEnd(lines_[j]).trimmed().isEmpty();

  if (addedGroup && header == lines_.size() - 1) {
    // The last group: it goes with the blank line before it, and with the
    // line end the list's last line was given, when that line is last again.
    lines_.removeLast();
    if (addedGroup->lineEnds > 0 && !lines_.isEmpty() && lines_.last() == "\n") lines_.removeLast();
    // Undone only while the last line is still the one that was completed; a line changed or added
    // since keeps its line end.
    if (addedGroup->lineEnds == 2 && !lines_.isEmpty() && lines_.last() == addedGroup->endedLine + '\n')
      ChopLastLineEnd();
    removal.groupGone = true;
  } else if (addedGroup && onlyBlank && end < lines_.size() && end - header <= 2) {
    // Another group follows: the header goes with the blank line before it.
    removal.followingGroup = GroupHeaderName(lines_[end]).value_or(QByteArray());
    lines_.remove(header, end - header);
    removal.groupGone = true;
  } else if (headerLineEnd && header == lines_.size() - 1) {
    // Undoes SetEntry's other case, where the group was there already but its header ended the
    // list without a line end.
    ChopLastLineEnd();
    removal.headerLineEndGone = true;
  }
  return removal;
}

}  // namespace zefo
