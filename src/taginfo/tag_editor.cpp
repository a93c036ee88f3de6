// SPDX-License-Identifier: GPL-3.0-or-later
#include "taginfo/tag_editor.h"

#include "playlist/playlist_model.h"
#include "settings/conversions.h"
#include "settings/message_box.h"
#include "taginfo/info_line.h"

#include <QFile>
#include <QFileInfo>

namespace zefo {

QString GenreLabelText(int genre) { return QStringLiteral("Жанр : (") + IntToStrS(genre) + QStringLiteral(")"); }

ID3v1Tag TagFromForm(const TagForm& form) {
  ID3v1Tag tag;
  BlankTag(tag);
  PutTagText(form.title, tag.Title);
  PutTagText(form.artist, tag.Artist);
  PutTagText(form.album, tag.Album);
  PutTagYear(form.year, tag.Year);
  PutTagText(form.comment, tag.Comment);
  // No selection is 255, the ID3v1 value for no genre.
  tag.Genre = form.genre >= 0 && form.genre < kGenreCount ? static_cast<std::uint8_t>(form.genre) : 255;
  return tag;
}

TagEditor::TagEditor(PlaylistModel& playlist, InfoLine& infoLine, Player player)
    : playlist_(playlist), infoLine_(infoLine), player_(std::move(player)) {}

bool TagEditor::OpenSelected() {
  const int selected = playlist_.SelectedIndex();
  if (selected < 0 || selected >= playlist_.Count()) return false;
  editPath_ = playlist_.Path(selected);
  editIndex_ = selected;
  return true;
}

TagForm TagEditor::ShowTag() const {
  ID3v1Tag tag;
  TagForm form;
  if (!ReadTag(editPath_, tag)) {
    ShowErr(QStringLiteral("Тег отсутствует, но Вы можете создать свой!"));
    return form;
  }
  form.title = TagText(tag.Title);
  form.artist = TagText(tag.Artist);
  form.album = TagText(tag.Album);
  form.comment = TagText(tag.Comment);
  form.genre = tag.Genre;
  form.year = TagYear(tag.Year);
  return form;
}

bool TagEditor::StillAtEditIndex() const {
  return editIndex_ >= 0 && editIndex_ < playlist_.Count() && playlist_.Path(editIndex_) == editPath_;
}

bool TagEditor::EditedEntryPlays() const {
  // The path is checked too: with another file at EditIndex, the info line
  // must not take the edited file's text.
  return playlist_.SelectedIndex() == editIndex_ && StillAtEditIndex() && infoLine_.ScrollerRunning() &&
         player_.playingLabel && player_.playingLabel() == playlist_.Label(editIndex_);
}

QString TagNotWrittenText(const QByteArray& path) {
  const QString name = QFile::decodeName(path);
  const QFileInfo file(name);
  if (file.isFile() && file.size() < qint64{sizeof(ID3v1Tag)})
    return QStringLiteral("Не могу записать тег: файл \"%1\" слишком короткий, в нём нет места для тега "
                          "(меньше %2 байт)!")
        .arg(name)
        .arg(sizeof(ID3v1Tag));
  return QStringLiteral("Не могу записать тег: файл \"%1\" недоступен для записи!").arg(name);
}

void TagEditor::Agree(const TagForm& form) {
  // A file that cannot take the tag keeps its old one; the user is told so
  // instead of being left to think the tag was saved.
  if (!WriteTag(editPath_, TagFromForm(form))) ShowErr(TagNotWrittenText(editPath_));

  const bool plays = EditedEntryPlays();
  if (plays) infoLine_.BuildInfoText(editPath_, player_.trackSeconds ? player_.trackSeconds() : 0);

  if (!StillAtEditIndex()) return;
  const QString label = playlist_.CurrentLabeller()(editPath_);
  playlist_.SetLabel(editIndex_, label);
  if (plays && player_.showPlayingLabel) player_.showPlayingLabel(label);
}

}  // namespace zefo
