#include "file_types/mimeapps_list.h"

#include <QStringDecoder>

namespace zefo {
namespace {

QByteArray WithoutLineEnd(const QByteArray& line) {
  QByteArray text = line;
  if (text.endsWith('\n')) text.chop(1);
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
    end = end < 0 ? bytes.size() : end + 1;
    lines.append(bytes.mid(start, end - start));
    start = end;
  }
  return lines;
}

}  // namespace

std::optional<QByteArray> GroupHeaderName(const QByteArray& line) {
  const QByteArray text = WithoutLineEnd(line);
  if (!text.startsWith('[') || !text.endsWith(']') || text.size() < 2) return std::nullopt;
  return text.mid(1, text.size() - 2);
}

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
  return text.mid(text.indexOf('=') + 1).trimmed();
}

QByteArray FirstListedApp(const QByteArray& value) {
  const qsizetype end = value.indexOf(';');
  return value.left(end < 0 ? value.size() : end).trimmed();
}

std::optional<MimeAppsList> MimeAppsList::Parse(const QByteArray& bytes) {
  if (bytes.contains('\0')) return std::nullopt;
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
    if (header >= 0) return {header, i};
    if (*group == name) header = i;
  }
  return {header, lines_.size()};
}

qsizetype MimeAppsList::EntryIndex(const QByteArray& mimeType) const {
  const auto [header, end] = Group(kDefaultGroup);
  if (header < 0) return -1;
  for (qsizetype i = header + 1; i < end; ++i) {
    if (EntryKey(lines_[i]) == mimeType) return i;
  }
  return -1;
}

std::optional<QByteArray> MimeAppsList::DefaultEntry(const QByteArray& mimeType) const {
  const qsizetype i = EntryIndex(mimeType);
  if (i < 0) return std::nullopt;
  return WithoutLineEnd(lines_[i]);
}

MimeAppsList::Added MimeAppsList::SetDefaultEntry(const QByteArray& mimeType, const QByteArray& entry) {
  if (const qsizetype i = EntryIndex(mimeType); i >= 0) {
    lines_[i] = entry + lines_[i].mid(WithoutLineEnd(lines_[i]).size());
    return {};
  }
  Added added;
  const auto [header, end] = Group(kDefaultGroup);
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
    added.lineEnds = lines_.last().endsWith('\n') ? 1 : 2;
    lines_.last() += QByteArray(added.lineEnds, '\n');
  }
  lines_.append('[' + kDefaultGroup + "]\n");
  lines_.append(entry + '\n');
  return added;
}

bool MimeAppsList::RemoveDefaultEntry(const QByteArray& mimeType, const Added& added,
                                      std::optional<int> addedGroupLineEnds) {
  const qsizetype i = EntryIndex(mimeType);
  if (i < 0) return false;
  const bool wasLast = i == lines_.size() - 1;
  lines_.removeAt(i);
  int lineEnds = 0;
  bool groupGone = false;
  const auto [header, end] = Group(kDefaultGroup);
  if (addedGroupLineEnds && header >= 0 && header == lines_.size() - 1 && end == lines_.size()) {
    lines_.removeLast();
    lineEnds = *addedGroupLineEnds;
    groupGone = true;
  } else if (wasLast && !added.group) {
    lineEnds = added.lineEnds;
  }
  if (lineEnds > 0) {
    QByteArray rest = Bytes();
    if (rest.endsWith(QByteArray(lineEnds, '\n'))) rest.chop(lineEnds);
    lines_ = SplitLines(rest);
  }
  return groupGone;
}

}  // namespace zefo
