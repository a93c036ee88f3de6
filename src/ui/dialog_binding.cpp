// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog_binding.h"

#include "dialogs/audire_window.h"
#include "dialogs/tag_edit_window.h"
#include "playback/player_core.h"
#include "player/player_window.h"

#include <QPointer>

namespace zefo {

// The three functions hold the transport by reference, so it must outlive whatever keeps the
// returned Player.
TagEditor::Player TagEditorPlayer(Transport& transport) {
  return {
      [&transport] { return transport.PlayingLabel(); },
      [&transport] { return transport.Length(); },
      [&transport](const QString& label) { transport.SetPlayingLabel(label); },
  };
}

void BindTagEditor(TTagEdit& tagEdit, PlaylistModel& playlist, InfoLine& infoLine, Transport& transport) {
  tagEdit.Bind(playlist, infoLine, TagEditorPlayer(transport));
}

void BindSegmentDialog(Transport& transport, TAudire& audire) {
  // The transport may keep this function longer than the dialog lives; QPointer turns null when
  // the dialog is destroyed, and the default SegmentChoice is returned instead.
  transport.SetSegmentDialog([dialog = QPointer<TAudire>(&audire)](const SegmentProposal& proposal) {
    return dialog ? dialog->Ask(proposal) : SegmentChoice{};
  });
}

void ConnectDialogs(PlayerCore& core, TDarvPlayer& player, TTagEdit& tagEdit, TAudire& audire) {
  BindTagEditor(tagEdit, core.Playlist(), core.Info(), core.Playback());
  BindSegmentDialog(core.Playback(), audire);
  // The window's hook likewise tracks the editor through a QPointer, so the command does nothing
  // once the editor is destroyed.
  player.SetTagEditorHook([editor = QPointer<TTagEdit>(&tagEdit)] {
    if (editor) editor->xTagEdShowClick();
  });
}

}  // namespace zefo
