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

  // Nothing when `bytes` is not a list that can be rewritten without loss:
  // not UTF-8, a NUL byte, an entry before the first group, or a line that is
  // neither blank, a comment, a group header nor a key=value entry.
  static std::optional<MimeAppsList> Parse(const QByteArray& bytes);

  QByteArray Bytes() const;
  bool IsEmpty() const { return lines_.isEmpty(); }

  // The entry for `mimeType` in the first [Default Applications] group,
  // without its line end; nothing when there is none.
  std::optional<QByteArray> DefaultEntry(const QByteArray& mimeType) const;

  // What SetDefaultEntry added besides the entry itself, so that removing
  // the entry can give the list back byte for byte.
  struct Added {
    bool group = false;  // the group was added at the end of the list
    int lineEnds = 0;    // line ends put before that group, or after a header that had none
  };

  // Replaces that entry with `entry` (the line keeps its line end), or adds
  // `entry` right below the group's header; a missing group is added at the
  // end, after a blank line when the list is not empty.
  Added SetDefaultEntry(const QByteArray& mimeType, const QByteArray& entry);

  // Removes the entry for `mimeType`. `added` is what setting it added;
  // `addedGroupLineEnds`, when Zefo added the group, the line ends it put
  // before it: the group and those line ends go once it is empty and last.
  // Returns true when the group went.
  bool RemoveDefaultEntry(const QByteArray& mimeType, const Added& added, std::optional<int> addedGroupLineEnds);

 private:
  // The range [header, end) of the first group called `name`; header is -1
  // when there is none.
  std::pair<qsizetype, qsizetype> Group(const QByteArray& name) const;
  qsizetype EntryIndex(const QByteArray& mimeType) const;

  QList<QByteArray> lines_;  // each with its own line end; the last may have none
};

// The group name of a header line ("[Default Applications]"), else nothing.
std::optional<QByteArray> GroupHeaderName(const QByteArray& line);
// The key of a "key=value" line, blanks around it left out, else nothing.
std::optional<QByteArray> EntryKey(const QByteArray& line);
// The value of a "key=value" line, blanks around it left out.
QByteArray EntryValue(const QByteArray& line);
// The first desktop ID of a list value ("vlc.desktop;mpv.desktop;"),
// blanks around it left out.
QByteArray FirstListedApp(const QByteArray& value);

}  // namespace zefo
