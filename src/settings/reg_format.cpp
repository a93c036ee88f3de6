// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/reg_format.h"

#include <QStringDecoder>

#include <utility>

namespace zefo {
namespace {

// Writes a RegTree as text and reads such text back. Reading goes line by line: a section line
// makes its key through MakeKey, and the value lines after it go there through SetValue. A line
// that cannot be read sets the damaged flag and reading goes on, so one bad line does not cost the
// rest. Quoted and Unquoted must stay exact inverses, and line feeds must stay escaped, because
// the reader splits at every line feed before it looks at quotes.
QString Quoted(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += u'"';
  for (QChar c : text) {
    switch (c.unicode()) {
      case u'\\': out += QLatin1String("\\\\"); break;
      case u'"': out += QLatin1String("\\\""); break;
      case u'\r': out += QLatin1String("\\r"); break;
      case u'\n': out += QLatin1String("\\n"); break;
      case u'\0': out += QLatin1String("\\0"); break;
      default: out += c;
    }
  }
  out += u'"';
  return out;
}

// Reads a quoted text at `pos`, leaving `pos` after its closing quote.
std::optional<QString> Unquoted(QStringView line, qsizetype& pos) {
  if (pos >= line.size() || line[pos] != u'"') return std::nullopt;
  QString out;
  for (++pos; pos < line.size(); ++pos) {
    const QChar c = line[pos];
    if (c == u'"') {
      ++pos;
      return out;
    }
    if (c != u'\\') {
      out += c;
      continue;
    }
    // Steps onto the character after the backslash; a line that ends in a backslash has no closing
    // quote either and is refused.
    if (++pos >= line.size()) return std::nullopt;
    switch (line[pos].unicode()) {
      case u'\\': out += u'\\'; break;
      case u'"': out += u'"'; break;
      case u'r': out += u'\r'; break;
      case u'n': out += u'\n'; break;
      case u'0': out += QChar(u'\0'); break;
      // An unknown escape fails the whole line, so that no altered text is taken for the stored
      // one.
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

void SkipBlanks(QStringView line, qsizetype& pos) {
  while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t')) ++pos;
}

// `name=text` or `@=text`; false when the line is of neither form.
bool ParseValueLine(QStringView line, QString& name, QString& text) {
  qsizetype pos = 0;
  if (line.startsWith(u'@')) {
    name.clear();
    pos = 1;
  } else {
    std::optional<QString> quoted = Unquoted(line, pos);
    if (!quoted) return false;
    name = *std::move(quoted);
  }
  SkipBlanks(line, pos);
  if (pos >= line.size() || line[pos] != u'=') return false;
  ++pos;
  SkipBlanks(line, pos);
  std::optional<QString> value = Unquoted(line, pos);
  // Nothing may follow the closing quote: `"a"="b" x` is refused. `name` may already be
  // overwritten by then, so callers must ignore it on false.
  if (!value || pos != line.size()) return false;
  text = *std::move(value);
  return true;
}

}  // namespace

QByteArray FormatRegTree(const RegTree& tree, const QString& rootName) {
  QString out = QStringLiteral("; Zefo settings: %1\n").arg(rootName);
  for (const auto& [folded, key] : tree.keys()) {
    // The root gets a section only when it has values. Other keys without values are still
    // written, or they would be gone after the next read.
    if (folded.isEmpty() && key.values.isEmpty()) continue;
    out += QStringLiteral("\n[") + key.path + QStringLiteral("]\n");
    for (const RegTree::Value& value : key.values) {
      out += value.name.isEmpty() ? QStringLiteral("@") : Quoted(value.name);
      out += u'=' + Quoted(value.text) + u'\n';
    }
  }
  return out.toUtf8();
}

ParsedRegTree ParseRegTree(const QByteArray& bytes) {
  ParsedRegTree parsed;
  RegTree& tree = parsed.tree;
  // The key the value lines belong to; none before the first section and
  // after a section line that cannot be read, whose values are left out
  // rather than put under another key.
  std::optional<QString> section;
  bool first = true;
  for (const QByteArray& raw : bytes.split('\n')) {
    // A new decoder for each line keeps an error in one line from marking the next. Splitting the
    // raw bytes first cuts no character, as UTF-8 never has the line feed byte inside a longer
    // sequence.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Decoding happens on conversion to QString, so this must stay a QString and come before
    // hasError() is asked.
    const QString text = decoder.decode(raw);
    QStringView line = QStringView(text).trimmed();
    // The mark is dropped from the first line only; left in, it would hide a leading ";" or "["
    // from the tests below.
    if (std::exchange(first, false) && line.startsWith(QChar(0xFEFF))) line = line.sliced(1).trimmed();
    if (decoder.hasError()) {
      parsed.damaged = true;
      if (line.startsWith(u'[')) section.reset();
      continue;
    }
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      section.reset();
      // A null path stands for a malformed line, while "[]" gives an empty path that is not null
      // and names the root.
      const QString path = line.size() >= 2 && line.endsWith(u']') ? line.sliced(1, line.size() - 2).toString()
                                                                   : QString();
      if (path.isNull() || tree.MakeKey(path) == RegTree::Change::Refused) {
        parsed.damaged = true;
        continue;
      }
      section = path;
      continue;
    }
    QString name;
    QString value;
    if (!section || !ParseValueLine(line, name, value)) {
      parsed.damaged = true;
      continue;
    }
    // The key exists, since the section line made it. A repeated name overwrites: `"A"="1"` and
    // then `"a"="2"` leaves one value, named "A", with the text "2".
    tree.SetValue(*section, name, value);
  }
  return parsed;
}

}  // namespace zefo
