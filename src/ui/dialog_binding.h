// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Binds the tag editor and the segment-loop dialog to the player's core and
// window: the editor works on the core's playlist, info line and transport
// and opens from the window's tag editor command and the info line's double
// click, and the transport's segment loop asks TAudire.

#include "taginfo/tag_editor.h"

namespace zefo {

class InfoLine;
class PlayerCore;
class PlaylistModel;
class TAudire;
class TDarvPlayer;
class TTagEdit;
class Transport;

// What the tag editor needs of `transport`: the playing track's label, its
// length on the position bar, and the label to change.
TagEditor::Player TagEditorPlayer(Transport& transport);

void BindTagEditor(TTagEdit& tagEdit, PlaylistModel& playlist, InfoLine& infoLine, Transport& transport);
// The transport's segment loop opens `audire`; once the dialog is gone it
// answers "off", which changes nothing.
void BindSegmentDialog(Transport& transport, TAudire& audire);

// Both, and the player window's tag editor command opens `tagEdit`.
void ConnectDialogs(PlayerCore& core, TDarvPlayer& player, TTagEdit& tagEdit, TAudire& audire);

}  // namespace zefo
