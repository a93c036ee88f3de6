// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers are told of the options window, the tag editor and the
// segment-loop dialog: the names and descriptions their captions leave out,
// and the order the Tab key takes through each window.

#pragma once

#include "widgets/accessible_texts.h"
#include "widgets/slider_reading.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zefo {

const QList<AccessibleText>& OptControlTexts();
// The tabs' bar, each tab's controls in tab order, then "Закрыть" and
// "Прочитай меня..."; the Tab key skips the controls of the tabs behind.
const QStringList& OptTabOrder();
// BASSBuf's value: the buffer length it stands for ("2000 мс").
QString BufferWords(const SliderValue& position);

const QList<AccessibleText>& TagEditControlTexts();
// The year field comes last.
const QStringList& TagEditTabOrder();

const QList<AccessibleText>& AudireControlTexts();
const QStringList& AudireTabOrder();

}  // namespace zefo
