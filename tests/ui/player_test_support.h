// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the player window's tests: a settings key holding the first-run
// values, recorded message boxes and dialogs answered by the test.

#include "settings/message_box.h"
#include "player/player_dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zefo::test {

// Replaces the settings key by the values a first run writes.
void WriteFirstRunSettings();

// Records every message box while it lives.
class RecordedBoxes {
 public:
  RecordedBoxes();
  ~RecordedBoxes();
  const QList<MessageBoxSpec>& Boxes() const { return boxes_; }

 private:
  QList<MessageBoxSpec> boxes_;
};

// Dialogs whose answers the test sets; each call is logged with its argument.
class AnsweredDialogs : public PlayerDialogs {
 public:
  std::optional<QString> openPlaylist, savePlaylist, addFile, browseFolder;
  QStringList calls;

  std::optional<QString> OpenPlaylist(const QString& initialFolder) override {
    calls << "OpenPlaylist:" + initialFolder;
    return openPlaylist;
  }
  std::optional<QString> SavePlaylist(const QString& initialFolder) override {
    calls << "SavePlaylist:" + initialFolder;
    return savePlaylist;
  }
  std::optional<QString> AddFile() override {
    calls << QStringLiteral("AddFile");
    return addFile;
  }
  std::optional<QString> BrowseFolder(const QString& start) override {
    calls << "BrowseFolder:" + start;
    return browseFolder;
  }
};

}  // namespace zefo::test
