// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tag editor's behaviour, without its window: which entry it edits, the
// fields it opens with, and what saving does to the file, the playlist label
// and, for the playing entry, the info line and the label it is shown by.
//
// The editor is not modal, so the playlist may change while it is open. The
// entry is remembered by its index and its path; a label is written back only
// while the playlist still holds the edited path at that index.

#include "tags/id3v1.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace zefo {

class InfoLine;
class PlaylistModel;

// What the editor's fields hold.
struct TagForm {
  QString title;
  QString artist;
  QString album;
  QString comment;
  std::int32_t year = 0;
  int genre = kUnknownGenre;  // the selected index of the genre list; -1 none
};

// "Жанр : (N)".
QString GenreLabelText(int genre);

class TagEditor {
 public:
  // What the editor needs of the player's transport.
  struct Player {
    // The label the playing track is shown by.
    std::function<QString()> playingLabel;
    // The playing track's length in whole seconds, for the info line.
    std::function<int()> trackSeconds;
    // The playing track is shown by the label from now on.
    std::function<void(const QString&)> showPlayingLabel;
  };

  TagEditor(PlaylistModel& playlist, InfoLine& infoLine, Player player);

  const QByteArray& EditPath() const { return editPath_; }
  int EditIndex() const { return editIndex_; }

  // The editor's opening steps: remembers the selected entry.
  // False, with nothing changed, when no entry is selected.
  bool OpenSelected();
  // ShowTag's reading: the fields for EditPath. For a file without a tag the
  // warning box is shown first (it is modal) and the fields are blank.
  // Throws IoError when the tag cannot be read after the file was opened.
  TagForm ShowTag() const;
  // Saving, after the window has hidden: writes the tag, then updates the
  // info line, the entry's label and the playing track's label. A file that cannot be
  // opened for writing, or is too short to hold a tag, keeps its old tag,
  // with a warning box naming the reason, and the later steps still run.
  // Throws IoError from a write or read that fails after the file was
  // opened; the later steps are then skipped.
  void Agree(const TagForm& form);

 private:
  bool StillAtEditIndex() const;
  bool EditedEntryPlays() const;

  PlaylistModel& playlist_;
  InfoLine& infoLine_;
  Player player_;
  QByteArray editPath_;
  int editIndex_ = -1;
};

// The warning when WriteTag wrote nothing to `path`: too short to hold a tag
// (under 128 bytes), or not open for writing.
QString TagNotWrittenText(const QByteArray& path);

// The record a save writes: BlankTag, then the fields of `form`.
ID3v1Tag TagFromForm(const TagForm& form);

}  // namespace zefo
