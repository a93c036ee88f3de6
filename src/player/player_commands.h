// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands behind the player window's menus, tool bar and tray menu,
// named after the handlers they run.

namespace zefo {

enum class PlayerCommand {
  None,  // the item only toggles its own check mark
  xOptShowClick,
  xShowPLClick,
  ExitZefoClick,
  ClearPLClick,
  SavePLClick,
  LoadPLClick,
  SortPLClick,
  xAddFileClick,
  xAddFolderClick,
  DelSelectedClick,
  DelOtherClick,
  ShaToUpClick,
  ShaToDownClick,
  xTagEdShowClick,
  xPlayOrPauseClick,
  xStopClick,
  xGoNextClick,
  xGoBackClick,
  AudireOnClick,
  ShowAppClick,
  HideAppClick,
  PlayPLMuClick,
  PlayFldClick,
};

}  // namespace zefo
