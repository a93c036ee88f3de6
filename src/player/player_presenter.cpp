// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/player_presenter.h"

namespace zefo {

// Turns the transport's signals into what the window binds to, emitting an image or caption change
// only when the value differs from the one already held.
const QString PlayerPresenter::kProductTitle = QStringLiteral("\"Zefo\"");

PlayerPresenter::PlayerPresenter(Transport& transport, QObject* parent) : QObject(parent), transport_(transport) {
  connect(&transport_, &Transport::stateChanged, this, &PlayerPresenter::StateChanged);
  connect(&transport_, &Transport::playingLabelChanged, this, &PlayerPresenter::LabelChanged);
  connect(&transport_, &Transport::resumed, this, &PlayerPresenter::Resumed);
  // Signals report later changes only, so the present state is read once here; nobody is connected
  // to this object yet, and the getters carry the result.
  StateChanged();
  LabelChanged(transport_.PlayingLabel());
}

QString PlayerPresenter::PlayOrPauseCaption() const {
  return playImageIndex_ != 0 ? QStringLiteral("Пауза") : QStringLiteral("Играть");
}

void PlayerPresenter::SetViewProbes(ViewProbes probes) { probes_ = std::move(probes); }

void PlayerPresenter::StateChanged() {
  const int index = transport_.IsPlaying() ? 1 : 0;
  if (index == playImageIndex_) return;
  playImageIndex_ = index;
  emit playImageChanged(index);
}

void PlayerPresenter::LabelChanged(const QString& label) {
  // Only a null label falls back to the title; an empty label that is not null passes through and
  // gives an empty caption.
  const QString caption = label.isNull() ? kProductTitle : label;
  if (caption == caption_) return;
  caption_ = caption;
  emit captionChanged(caption_);
}

void PlayerPresenter::Resumed() {
  if (!probes_.windowVisible || !probes_.windowVisible()) return;
  const bool listVisible = !probes_.listVisible || probes_.listVisible();
  emit focusRequested(listVisible ? FocusTarget::Playlist : FocusTarget::ToolBar);
}

}  // namespace zefo
