// SPDX-License-Identifier: GPL-3.0-or-later
#include "taginfo/info_line.h"

#include "settings/conversions.h"
#include "tags/id3v1.h"

#include <algorithm>

namespace zefo {
namespace {

// Builds the text of the playing track and moves it on by one character per timer tick.
// BuildInfoText keeps the text once in composed_ and three times in infoText_, and each tick
// rotates infoText_ and counts the step in rotation_. These fields must change together, as
// rotation_ tells where in the composed text infoText_ now starts. BuildInfoText neither starts
// the scroller nor asks for a repaint.
constexpr int kScrollIntervalMs = 100;
const QString kGap = QStringLiteral("    ");

// Counted as RotateByOneCharacter steps: a surrogate pair is one.
qsizetype CodePointCount(const QString& text) {
  qsizetype count = 0;
  // "a" and one emoji advance by 1 and 2 units, so the count is 2; a lone surrogate counts as one.
  for (qsizetype i = 0; i < text.size(); ++count)
    i += i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate() ? 2 : 1;
  return count;
}

}  // namespace

InfoLine::InfoLine(QObject* parent) : QObject(parent) {
  scroller_.setInterval(kScrollIntervalMs);
  connect(&scroller_, &QTimer::timeout, this, &InfoLine::IsPlayingScrollerTimer);
}

QString InfoLine::ComposeInfoText(const std::optional<TrackTags>& tags, int durationSeconds) {
  if (!tags) return QStringLiteral("Тег не найден - информация недоступна. :-( ");

  QString text = QStringLiteral("Исполнитель - ") + tags->artist + QStringLiteral("    Композиция - ") + tags->title;
  if (tags->album) text += QStringLiteral(", из альбома ") + *tags->album;
  text += kGap;
  text += QStringLiteral("Время - ") + FormatTime(durationSeconds) + kGap;
  if (tags->genre) text += QStringLiteral("Жанр - ") + *tags->genre + kGap;
  if (tags->year > 0) text += QStringLiteral("Год выпуска - ") + IntToStrS(tags->year) + kGap;
  if (tags->comment) text += *tags->comment + kGap;
  return text;
}

QString InfoLine::ComposeInfoText(const ID3v1Tag* tag, int durationSeconds) {
  return ComposeInfoText(tag ? std::optional(TagsOfId3v1(*tag)) : std::nullopt, durationSeconds);
}

void InfoLine::BuildInfoText(const QByteArray& path, int durationSeconds) {
  // If reading the tags throws, nothing has been assigned yet and the previous text stays whole.
  composed_ = ComposeInfoText(ReadTrackTags(path), durationSeconds);
  composedCodePoints_ = CodePointCount(composed_);
  rotation_ = 0;
  infoText_ = composed_.repeated(3);
}

void InfoLine::ClearText() {
  infoText_.clear();
  composed_.clear();
  rotation_ = 0;
  composedCodePoints_ = 0;
  emit repaintRequested();
}

void InfoLine::ClearInfoView() { emit clearRequested(); }

void InfoLine::StartScroller() {
  // Starting a running QTimer begins its interval again, so repeated calls would put off the next
  // step.
  if (!scroller_.isActive()) scroller_.start();
}

void InfoLine::StopScroller() { scroller_.stop(); }

void InfoLine::IsPlayingScrollerTimer() {
  if (visible_ && !visible_()) {
    // The box showing again does not resume the scroll; StartScroller has to be called.
    scroller_.stop();
    return;
  }
  RotateByOneCharacter(infoText_);
  // The copies are equal, so after one copy's worth of steps the text is back where it began: with
  // 40 code points, 39 is followed by 0. The check avoids dividing by zero after ClearText.
  if (composedCodePoints_ > 0) rotation_ = (rotation_ + 1) % composedCodePoints_;
  emit repaintRequested();
}

void InfoLine::SetVisibilityProbe(std::function<bool()> probe) { visible_ = std::move(probe); }

void RotateByOneCharacter(QString& text) {
  if (text.isEmpty()) return;
  const bool pair = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate();
  QChar* chars = text.data();
  std::rotate(chars, chars + (pair ? 2 : 1), chars + text.size());
}

}  // namespace zefo
