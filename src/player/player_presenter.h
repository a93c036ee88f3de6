// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the player window and the tray icon show of the transport: the play
// state as the Play/Pause button's picture and item caption and the tray
// icon's animation, the window caption and tray tooltip (the playing entry's
// label, else the product title), and where the focus goes when a paused
// track goes on. No widgets: the window binds its controls to it.

#include "playback/transport.h"

#include <QObject>
#include <QString>

#include <functional>

namespace zefo {

class PlayerPresenter : public QObject {
  Q_OBJECT

 public:
  // Where the focus goes when playback resumes: the list PL or the tool bar Toolz.
  enum class FocusTarget { Playlist, ToolBar };
  Q_ENUM(FocusTarget)

  // The window answers these; without them the window counts as hidden and
  // the list as shown.
  struct ViewProbes {
    std::function<bool()> windowVisible;
    std::function<bool()> listVisible;
  };

  static const QString kProductTitle;

  explicit PlayerPresenter(Transport& transport, QObject* parent = nullptr);

  // The image index of xPlayOrPause: 1 playing, 0 not playing.
  int PlayImageIndex() const { return playImageIndex_; }
  // "Пауза" while playing, else "Играть".
  QString PlayOrPauseCaption() const;
  bool TrayAnimated() const { return playImageIndex_ != 0; }
  // The window's caption, which the tray icon's tooltip repeats.
  const QString& Caption() const { return caption_; }

  void SetViewProbes(ViewProbes probes);

 signals:
  void playImageChanged(int imageIndex);
  void captionChanged(const QString& caption);
  void focusRequested(zefo::PlayerPresenter::FocusTarget target);

 private:
  void StateChanged();
  void LabelChanged(const QString& label);
  void Resumed();

  Transport& transport_;
  int playImageIndex_ = 0;
  QString caption_ = kProductTitle;
  ViewProbes probes_;
};

}  // namespace zefo
