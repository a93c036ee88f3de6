// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A user's default-application list (mimeapps.list) held as its bytes, line
// by line, so that an edit changes the lines it means and leaves every other
// byte (comments, blank lines, unknown groups, line ends) as it was.

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

namespace zefo {

class MimeAppsList {
 public:
  static inline const QByteArray kDefaultGroup = QByteArrayLiteral("Default Applications");
  static inline const QByteArray kRemovedGroup = QByteArrayLiteral("Removed Associations");

  // Nothing when `bytes` is not a list that can be rewritten without loss:
  // not UTF-8, a NUL byte, an entry before the first group, or a line that is
  // neither blank, a comment, a group header nor a key=value entry.
  static std::optional<MimeAppsList> Parse(const QByteArray& bytes);

  QByteArray Bytes() const;
  bool IsEmpty() const { return lines_.isEmpty(); }

  // The entry for `key` in the first group called `group`, without its line
  // end; nothing when there is none.
  std::optional<QByteArray> Entry(const QByteArray& group, const QByteArray& key) const;

  // What SetEntry added besides the entry itself, so that removing the entry
  // can give the list back byte for byte.
  struct Added {
    bool group = false;    // the group was added at the end of the list
    int lineEnds = 0;      // line ends put before that group, or after a header that had none
    QByteArray endedLine;  // the list's last line, which had no line end before the group came
  };

  // Replaces that entry with `entry` (the line keeps its line end), or adds
  // `entry` right below the group's header; a missing group is added at the
  // end, after a blank line when the list is not empty.
  Added SetEntry(const QByteArray& group, const QByteArray& key, const QByteArray& entry);

  // What removing an entry took along.
  struct Removal {
    bool groupGone = false;          // the group Zefo added, now empty
    QByteArray followingGroup;       // the group that came right after it, if any
    bool headerLineEndGone = false;  // the line end Zefo put after the header
  };

  // Removes the entry for `key`. `addedGroup`, when Zefo added the group, is
  // what adding it added: once the group holds nothing else it goes, with
  // the line ends put before it when it is last, or with the blank line that
  // parts it from the next group. `headerLineEnd`: Zefo put a line end after
  // the group's header, which goes once the header is last again.
  Removal RemoveEntry(const QByteArray& group, const QByteArray& key, const std::optional<Added>& addedGroup,
                      bool headerLineEnd);

 private:
  // The range [header, end) of the first group called `name`; header is -1
  // when there is none.
  std::pair<qsizetype, qsizetype> Group(const QByteArray& name) const;
  qsizetype EntryIndex(const QByteArray& group, const QByteArray& key) const;
  // Takes the line end off the last line, when it has one.
  void ChopLastLineEnd();

  QList<QByteArray> lines_;  // each with its own line end; the last may have none
};

// The group name of a header line ("[Default Applications]"), else nothing.
std::optional<QByteArray> GroupHeaderName(const QByteArray& line);
// The key of a "key=value" line, blanks around it left out, else nothing.
std::optional<QByteArray> EntryKey(const QByteArray& line);
// The value of a "key=value" line, blanks around it left out.
QByteArray EntryValue(const QByteArray& line);
// The desktop IDs of a list value ("vlc.desktop;mpv.desktop;"), in order,
// blanks around each left out.
QList<QByteArray> ListedApps(const QByteArray& value);
// The first of them; "" when there is none.
QByteArray FirstListedApp(const QByteArray& value);
// A "key=value" list line with `app` first in its value and nowhere else;
// the rest of the value as it was, blanks included.
QByteArray WithAppFirst(const QByteArray& line, const QByteArray& app);
// The line with `app` nowhere in its value, the rest as it was.
QByteArray WithoutApp(const QByteArray& line, const QByteArray& app);

}  // namespace zefo
