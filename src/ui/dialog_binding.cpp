#include "ui/dialog_binding.h"

#include "playback/transport.h"
#include "dialogs/audire_window.h"
#include "player/player_window.h"
#include "dialogs/tag_edit_window.h"

#include <QPointer>

namespace zefo {

TagEditor::Player TagEditorPlayer(Transport& transport) {
  return {
      [&transport] { return transport.TrayHint(); },
      [&transport] { return transport.Poz().Maximum(); },
      [&transport](const QString& label) { transport.ShowPlayingLabel(label); },
  };
}

void BindTagEditor(TTagEdit& tagEdit, PlaylistModel& playlist, InfoLine& infoLine, Transport& transport) {
  tagEdit.Bind(playlist, infoLine, TagEditorPlayer(transport));
}

void BindSegmentDialog(Transport& transport, TAudire& audire) {
  transport.SetSegmentDialog([dialog = QPointer<TAudire>(&audire)](const SegmentProposal& proposal) {
    return dialog ? dialog->Ask(proposal) : SegmentChoice{};
  });
}

void ConnectDialogs(TDarvPlayer& player, TTagEdit& tagEdit, TAudire& audire) {
  BindTagEditor(tagEdit, player.Playlist(), player.Info(), player.Player());
  BindSegmentDialog(player.Player(), audire);
  player.SetTagEditorHook([editor = QPointer<TTagEdit>(&tagEdit)] {
    if (editor) editor->xTagEdShowClick();
  });
}

}  // namespace zefo
