// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/audire_window.h"

#include "dialogs/dialog_control_texts.h"
#include "widgets/design_font.h"
#include "widgets/named.h"
#include "widgets/pictures.h"
#include "widgets/screen_centre.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

#include <limits>

namespace zefo {

namespace {

// 10 pt at 96 dots per inch.
QFont BoldFont() { return DesignFont(QStringLiteral("MS Sans Serif"), 13, true); }

// A maximum equal to the minimum (0) bounds nothing.
void SetSpinMaximum(QSpinBox& spin, int maximum) {
  // Zero and negative maxima both lift the limit: 30 caps the box at 30, while 0 or -1 gives the
  // largest int.
  spin.setMaximum(maximum > spin.minimum() ? maximum : std::numeric_limits<int>::max());
}

}  // namespace

TAudire::TAudire(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("TAudire"));
  setWindowTitle(QStringLiteral("Точное позиционирование:"));
  setWindowIcon(WindowIcon());
  setFont(DialogFont());
  setFixedSize(kClientWidth, kClientHeight);
  setModal(true);

  OnOff = Named(new QCheckBox(QStringLiteral("Включить точное позиционирование:"), this), "OnOff");
  OnOff->setGeometry(5, 5, 296, 17);
  // The font must fit what the check mark leaves of the box: with a 16-pixel mark and 6 pixels of
  // spacing, 296 - 22 - 2 = 272 pixels.
  const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, OnOff) +
                        style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, OnOff);
  OnOff->setFont(FitToWidth(BoldFont(), OnOff->text(), OnOff->width() - indicator - 2));

  StartLabel = Named(BoldLabel(QStringLiteral("начиная с "), 5, 30, 85), "StartLabel");
  First = Named(SecondsEdit(90, 30), "First");
  SecondsAndLabel = Named(BoldLabel(QStringLiteral("секунд(ы),  продол-"), 155, 30, kClientWidth - 155), "SecondsAndLabel");
  DurationLabel = Named(BoldLabel(QStringLiteral("жительностью"), 5, 58, 110), "DurationLabel");
  Life = Named(SecondsEdit(115, 55), "Life");
  SecondsLabel = Named(BoldLabel(QStringLiteral("секунд(ы) !"), 180, 58, kClientWidth - 180), "SecondsLabel");

  OK = Named(new QPushButton(QStringLiteral("Настройка завершена."), this), "OK");
  OK->setGeometry(70, 90, 166, 31);
  connect(OK, &QPushButton::clicked, this, &TAudire::OKClick);
  // The tables refer to controls by object name, so this comes after all of them have been made
  // and named.
  ApplyAccessibleTexts(*this, AudireControlTexts());
  ApplyTabOrder(*this, AudireTabOrder());

  CentreOnScreen(*this);
}

QLabel* TAudire::BoldLabel(const QString& text, int left, int top, int width) {
  auto* label = new QLabel(text, this);
  // The narrowed font goes in before adjustSize, which measures the text in the label's current
  // font.
  label->setFont(FitToWidth(BoldFont(), text, width));
  label->move(left, top);
  label->adjustSize();
  return label;
}

QSpinBox* TAudire::SecondsEdit(int left, int top) {
  auto* spin = new QSpinBox(this);
  spin->setGeometry(left, top, 61, 21);
  spin->setMinimum(0);
  spin->setSingleStep(1);
  // QSpinBox stops at 99 by default; the range stays open until FormShow sets the proposal's
  // maximum.
  spin->setMaximum(std::numeric_limits<int>::max());
  return spin;
}

SegmentChoice TAudire::Ask(const SegmentProposal& proposal) {
  // Kept in a member because showEvent, which exec sets off, fills the controls from it.
  proposal_ = proposal;
  exec();
  return Choice();
}

SegmentChoice TAudire::Choice() const {
  return {OnOff->isChecked(), static_cast<double>(First->value()), static_cast<double>(Life->value())};
}

void TAudire::FormShow(const SegmentProposal& proposal) {
  OnOff->setChecked(proposal.onOff);
  // The maximum goes before the value, since setValue clamps to the current range: with 30 left
  // from the last opening, a proposed 45 would become 30.
  SetSpinMaximum(*First, proposal.firstMaximum);
  First->setValue(proposal.first);
  SetSpinMaximum(*Life, proposal.lifeMaximum);
  Life->setValue(proposal.life);
}

// Closing without accept makes OK and the close box equal; Ask ignores the result of exec and
// reads the controls.
void TAudire::OKClick() { close(); }

void TAudire::showEvent(QShowEvent* event) {
  // Values left from the previous opening are replaced before the dialog appears.
  FormShow(proposal_);
  QDialog::showEvent(event);
}

}  // namespace zefo
