// SPDX-License-Identifier: GPL-3.0-or-later
// The player window's accessible names and descriptions, and the sliders' words.

#include "player/player_control_texts.h"

#include "settings/conversions.h"

namespace zefo {

// Supplies the wording that assistive tools read out for the player's controls: a fixed table of
// names and descriptions, and two functions that put slider readings into words. The table is
// built on the first call and lives until the program ends, so the returned reference can be kept.
// Rows are keyed by object name, and an empty last field means there is no description.
const QList<AccessibleText>& PlayerControlTexts() {
  static const QList<AccessibleText> texts = {
      {QStringLiteral("PL"), QStringLiteral("Список песен"),
       QStringLiteral("Двойной щелчок по песне начинает её воспроизведение")},
      {QStringLiteral("Volu"), QStringLiteral("Громкость"), {}},
      {QStringLiteral("ToolPan"), QStringLiteral("Панель проигрывателя"), {}},
      {QStringLiteral("Toolz"), QStringLiteral("Панель инструментов"), {}},
      {QString::fromLatin1(kToolBarExtension), QStringLiteral("Другие кнопки"),
       QStringLiteral("Кнопки, которым не хватило места на панели")},
      {QStringLiteral("Poz"), QStringLiteral("Позиция"),
       QStringLiteral("Нажатие ставит песню на паузу, перемещение во время паузы переходит к другому месту")},
      {QStringLiteral("InfoView"), QStringLiteral("Информационная строка"),
       QStringLiteral("Двойной щелчок открывает редактор тегов")},
  };
  return texts;
}

// Only %1 is a placeholder; the second per cent sign has no digit after it and stays in the text.
QString VolumeWords(const SliderValue& volume) { return QStringLiteral("%1 %").arg(volume.value); }

// The slider's enabled flag, not a zero position, tells a stopped player from a track at its
// start.
QString PositionWords(const SliderValue& position) {
  if (!position.enabled) return QStringLiteral("Проигрыватель остановлен.");
  return QStringLiteral("%1 из %2").arg(FormatTime(position.value), FormatTime(position.maximum));
}

}  // namespace zefo
