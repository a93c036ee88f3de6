// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers are told of the player window's controls beside the
// menus and the tool bar's buttons (player_menu_table.h): their names and
// descriptions, and the words for the two sliders' values.

#pragma once

#include "widgets/accessible_texts.h"
#include "widgets/slider_reading.h"

#include <QList>
#include <QString>

namespace zefo {

// PL, Volu, ToolPan, Toolz, Poz, InfoView and the tool bar's button for the
// buttons that do not fit.
const QList<AccessibleText>& PlayerControlTexts();

// The object name Qt gives a tool bar's button for the buttons that do not fit.
inline constexpr char kToolBarExtension[] = "qt_toolbar_ext_button";

// Volu's value: the volume in per cent ("80 %").
QString VolumeWords(const SliderValue& volume);
// Poz's value: the elapsed time of the track's length ("01:15 из 03:20"); the
// stopped message while no track is open.
QString PositionWords(const SliderValue& position);

}  // namespace zefo
