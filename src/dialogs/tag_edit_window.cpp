// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/tag_edit_window.h"

#include "dialogs/dialog_control_texts.h"
#include "settings/conversions.h"
#include "settings/message_box.h"
#include "widgets/design_font.h"
#include "widgets/drop_down_list.h"
#include "widgets/named.h"
#include "widgets/pictures.h"
#include "widgets/screen_centre.h"
#include "widgets/show_in_front.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

namespace zefo {

namespace {

// Left edge and size shared by the four text fields; the genre label's width is derived from them
// too.
constexpr int kFieldLeft = 10;
constexpr int kFieldWidth = 276;
constexpr int kFieldHeight = 21;
// A labelled edit's label sits this far above the field.
constexpr int kLabelAbove = 15;

}  // namespace

TTagEdit::TTagEdit(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("TTagEdit"));
  setWindowTitle(QStringLiteral("Редактор тегов"));
  setWindowIcon(WindowIcon());
  setFont(DialogFont());
  setFixedSize(kClientWidth, kClientHeight);

  idTitle = LabelledEdit(idTitleLabel, "idTitle", QStringLiteral("Название композиции :"), 25);
  idArtist = LabelledEdit(idArtistLabel, "idArtist", QStringLiteral("Артист или группа :"), 65);
  idAlbum = LabelledEdit(idAlbumLabel, "idAlbum", QStringLiteral("Название альбома :"), 105);

  idYearLabel = Named(new QLabel(QStringLiteral("Год :"), this), "idYearLabel");
  idYearLabel->move(10, 130);
  idYearLabel->adjustSize();
  idYear = Named(new QSpinBox(this), "idYear");
  idYear->setGeometry(10, 145, 56, kFieldHeight);
  // The full int range lets SetForm show whatever year the form holds without the box clamping it.
  idYear->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  idYear->setSingleStep(1);
  // Text that is no whole number (a lone sign, nothing) becomes 0.
  idYear->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);

  idGenreLabel = Named(new QLabel(QStringLiteral("Жанр :"), this), "idGenreLabel");
  idGenreLabel->move(70, 130);
  // The width is 10 + 276 - 70 = 216, the same as the genre list below. It is fixed instead of
  // fitted because the text changes with the chosen genre.
  idGenreLabel->resize(kFieldLeft + kFieldWidth - 70, idGenreLabel->sizeHint().height());
  idGenre = Named(new DropDownList(this), "idGenre");
  idGenre->setGeometry(70, 145, 216, kFieldHeight);
  // The items keep the order of Genres, so a list index and a form's genre number are the same
  // value.
  for (const QString& genre : Genres) idGenre->addItem(genre);
  idGenre->setMaxVisibleItems(8);

  idComment = LabelledEdit(idCommentLabel, "idComment", QStringLiteral("Комментарий :"), 185);

  Agree = Named(new QPushButton(QStringLiteral("Сохранить тег"), this), "Agree");
  Agree->setGeometry(10, 220, 116, 26);
  CancelEdit = Named(new QPushButton(QStringLiteral("Отменить"), this), "CancelEdit");
  CancelEdit->setGeometry(170, 220, 116, 26);

  idYearLabel->setBuddy(idYear);
  idGenreLabel->setBuddy(idGenre);
  Named(idGenre->view(), "idGenreList");
  ApplyAccessibleTexts(*this, TagEditControlTexts());
  ApplyTabOrder(*this, TagEditTabOrder());

  connect(Agree, &QPushButton::clicked, this, [this] { RunGuarded([this] { AgreeClick(); }); });
  connect(CancelEdit, &QPushButton::clicked, this, &TTagEdit::CancelEditClick);
  // Connected only after the list is filled: the first addItem moves the index from -1 to 0, which
  // would otherwise already call idGenreChange.
  connect(idGenre, &QComboBox::currentIndexChanged, this, &TTagEdit::idGenreChange);

  CentreOnScreen(*this);
}

TTagEdit::~TTagEdit() = default;

// Builds one field and its label, handing the label back through `label` and the field as the
// result. For "idTitle" at top 25 the label is named "idTitleLabel" and sits at 25 - 15 = 10. Both
// are children of the window, which deletes them.
QLineEdit* TTagEdit::LabelledEdit(QLabel*& label, const char* name, const QString& caption, int top) {
  auto* edit = Named(new QLineEdit(this), name);
  edit->setGeometry(kFieldLeft, top, kFieldWidth, kFieldHeight);
  // The field takes any length; the tag keeps its first 30 bytes.
  edit->setMaxLength(std::numeric_limits<int>::max());
  label = new QLabel(caption, this);
  label->setObjectName(edit->objectName() + QStringLiteral("Label"));
  label->move(kFieldLeft, top - kLabelAbove);
  label->adjustSize();
  label->setBuddy(edit);
  return edit;
}

// Binding again destroys the former editor, so a pointer taken earlier from Editor() is dangling
// afterwards.
void TTagEdit::Bind(PlaylistModel& playlist, InfoLine& infoLine, TagEditor::Player player) {
  editor_ = std::make_unique<TagEditor>(playlist, infoLine, std::move(player));
}

void TTagEdit::xTagEdShowClick() {
  // OpenSelected must succeed before ShowTag runs; otherwise the window and its fields stay as
  // they were.
  if (editor_ && editor_->OpenSelected()) ShowTag();
}

void TTagEdit::ShowTag() {
  if (!editor_) return;
  SetForm(editor_->ShowTag());
  ShowInFront(*this);
}

TagForm TTagEdit::Form() const {
  TagForm form;
  form.title = idTitle->text();
  form.artist = idArtist->text();
  form.album = idAlbum->text();
  form.comment = idComment->text();
  // Read from the text and not from value(), which keeps the previous number while the text, such
  // as a lone sign, is not yet a valid one.
  form.year = StrToIntZ(idYear->cleanText());
  // This is -1 when no genre is chosen.
  form.genre = idGenre->currentIndex();
  return form;
}

void TTagEdit::SetForm(const TagForm& form) {
  idTitle->setText(form.title);
  idArtist->setText(form.artist);
  idAlbum->setText(form.album);
  idComment->setText(form.comment);
  idGenre->setCurrentIndex(form.genre);
  // Set here as well because setCurrentIndex sends no signal when the index stays the same. The
  // index is read back from the list since a number outside it, such as 255, leaves -1 selected.
  idGenreLabel->setText(GenreLabelText(idGenre->currentIndex()));
  idYear->setValue(form.year);
}

// Esc presses Cancel as a dialog's Esc does: as a key that no control took,
// so the open genre list closes on it first without closing the editor.
void TTagEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Going through the button keeps Esc and a mouse click on one path.
    CancelEdit->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TTagEdit::idGenreChange() { idGenreLabel->setText(GenreLabelText(idGenre->currentIndex())); }

// The edited texts stay in the hidden fields until the next ShowTag overwrites them.
void TTagEdit::CancelEditClick() { hide(); }

void TTagEdit::AgreeClick() {
  hide();
  // Hiding does not clear the controls, so Form() still reads what the user entered.
  if (editor_) editor_->Agree(Form());
}

}  // namespace zefo
