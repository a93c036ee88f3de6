// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TTagEdit, the tag editor window: the ID3v1 fields of one playlist entry's
// file. Not modal; Cancel, Esc and the close box hide it without writing.
// The behaviour is TagEditor's; the window shows its form and hands the
// fields back when "Сохранить тег" is pressed.

#include "taginfo/tag_editor.h"

#include <QWidget>

#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zefo {

class DropDownList;

class TTagEdit : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 296;
  static constexpr int kClientHeight = 255;

  // FormCreate: the controls, with the 127 genres in idGenre.
  explicit TTagEdit(QWidget* parent = nullptr);
  ~TTagEdit() override;

  // The playlist, info line and player the editor works on; until then the
  // commands do nothing.
  void Bind(PlaylistModel& playlist, InfoLine& infoLine, TagEditor::Player player);
  TagEditor* Editor() const { return editor_.get(); }

  // Opens the editor for the selected playlist entry; nothing opens (and
  // nothing is said) when no entry is selected.
  void xTagEdShowClick();
  // Fills the fields from EditPath's tag, after the no-tag warning when it
  // has none, and shows or raises the window.
  void ShowTag();
  void idGenreChange();
  void CancelEditClick();
  // Hides the window, then saves.
  void AgreeClick();

  // The fields as they stand, and filling them.
  TagForm Form() const;
  void SetForm(const TagForm& form);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The controls, named as the window's design names them (their objectName too).
  QLabel* idTitleLabel = nullptr;
  QLineEdit* idTitle = nullptr;
  QLabel* idArtistLabel = nullptr;
  QLineEdit* idArtist = nullptr;
  QLabel* idAlbumLabel = nullptr;
  QLineEdit* idAlbum = nullptr;
  QLabel* idYearLabel = nullptr;
  QSpinBox* idYear = nullptr;
  QLabel* idGenreLabel = nullptr;
  DropDownList* idGenre = nullptr;
  QLabel* idCommentLabel = nullptr;
  QLineEdit* idComment = nullptr;
  QPushButton* Agree = nullptr;
  QPushButton* CancelEdit = nullptr;

  // A field named `name` with its label above it, named `name` + "Label".
  QLineEdit* LabelledEdit(QLabel*& label, const char* name, const QString& caption, int top);

  std::unique_ptr<TagEditor> editor_;
};

}  // namespace zefo
