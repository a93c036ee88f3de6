// SPDX-License-Identifier: GPL-3.0-or-later
// TAudire on the offscreen platform: its controls, the proposal applied when
// it opens, and the state it hands back.

#include "test_env.h"
#include "dialogs/audire_window.h"

#include "control_places.h"
#include "widgets/screen_centre.h"
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace zefo {
namespace {

// Opens `dialog` modally with `proposal`, runs `whileOpen` inside its event
// loop and returns what the dialog answered.
SegmentChoice AskWhile(TAudire& dialog, const SegmentProposal& proposal, const std::function<void()>& whileOpen) {
  // Ask does not return until the dialog closes, so the callback is queued beforehand and the
  // dialog's own event loop runs it. A callback that leaves the dialog open would hang the test.
  QTimer::singleShot(0, &dialog, whileOpen);
  return dialog.Ask(proposal);
}

TEST(AudireDialog, IsAFixedModalDialogWithItsCaption) {
  TAudire dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Точное позиционирование:"));
  EXPECT_TRUE(dialog.isModal());
  // Equal minimum and maximum sizes are what make the dialog impossible to resize.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  // The outer 314 × 153 less a classic dialog frame.
  EXPECT_EQ(dialog.size(), QSize(308, 128));
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  // Centring uses the frame's size and the available area, so the title bar counts and space
  // reserved by panels does not.
  EXPECT_EQ(dialog.pos(), CentredTopLeft(dialog.frameGeometry().size(),
                                         QGuiApplication::primaryScreen()->availableGeometry()));
  EXPECT_FALSE(dialog.isVisible());
}

TEST(AudireDialog, ControlsSitAtTheirPlacesWithTheirTextsInBold) {
  TAudire dialog;
  // A width of -1 leaves the size unchecked, as it follows the font. A null text skips the text
  // check for the spin boxes, which ExpectPlaces cannot read.
  test::ExpectPlaces(dialog, {
      {"OnOff", test::Child<QCheckBox>(dialog, "OnOff"), {5, 5, 296, 17}, "Включить точное позиционирование:"},
      {"StartLabel", test::Child<QLabel>(dialog, "StartLabel"), {5, 30, -1, -1}, "начиная с "},
      {"First", test::Child<QSpinBox>(dialog, "First"), {90, 30, 61, 21}, nullptr},
      {"SecondsAndLabel", test::Child<QLabel>(dialog, "SecondsAndLabel"), {155, 30, -1, -1}, "секунд(ы),  продол-"},
      {"DurationLabel", test::Child<QLabel>(dialog, "DurationLabel"), {5, 58, -1, -1}, "жительностью"},
      {"Life", test::Child<QSpinBox>(dialog, "Life"), {115, 55, 61, 21}, nullptr},
      {"SecondsLabel", test::Child<QLabel>(dialog, "SecondsLabel"), {180, 58, -1, -1}, "секунд(ы) !"},
      {"OK", test::Child<QPushButton>(dialog, "OK"), {70, 90, 166, 31}, "Настройка завершена."},
  });
  for (QLabel* label : {test::Child<QLabel>(dialog, "StartLabel"), test::Child<QLabel>(dialog, "SecondsAndLabel"), test::Child<QLabel>(dialog, "DurationLabel"), test::Child<QLabel>(dialog, "SecondsLabel")})
    EXPECT_TRUE(label->font().bold()) << label->text().toStdString();
  EXPECT_TRUE(test::Child<QCheckBox>(dialog, "OnOff")->font().bold());
  // The button is the one control with text that keeps the normal weight.
  EXPECT_FALSE(test::Child<QPushButton>(dialog, "OK")->font().bold());
  // Labels on one line do not run into the next control.
  EXPECT_LE(test::Child<QLabel>(dialog, "StartLabel")->geometry().right(), test::Child<QSpinBox>(dialog, "First")->x());
  EXPECT_LE(test::Child<QLabel>(dialog, "DurationLabel")->geometry().right(), test::Child<QSpinBox>(dialog, "Life")->x());
  EXPECT_LE(test::Child<QLabel>(dialog, "SecondsAndLabel")->geometry().right(), dialog.width());
}

TEST(AudireDialog, OpensWithTheProposalAndOKHandsBackWhatWasChosen) {
  TAudire dialog;
  // Cleared first, so that a checked box seen later must come from Ask applying the proposal.
  test::Child<QCheckBox>(dialog, "OnOff")->setChecked(false);
  // The values are OnOff, First's maximum and value, then Life's maximum and value. From second 70
  // of 200, 200 - 70 = 130 seconds remain, which gives both Life numbers.
  const SegmentProposal proposal{true, 200, 70, 130, 130};
  SegmentProposal seen;
  bool visible = false;
  const SegmentChoice choice = AskWhile(dialog, proposal, [&] {
    visible = dialog.isVisible();
    // The state is copied before the edits below, because once they are made the proposed values
    // are gone from the controls.
    seen = {test::Child<QCheckBox>(dialog, "OnOff")->isChecked(), test::Child<QSpinBox>(dialog, "First")->maximum(), test::Child<QSpinBox>(dialog, "First")->value(), test::Child<QSpinBox>(dialog, "Life")->maximum(),
            test::Child<QSpinBox>(dialog, "Life")->value()};
    test::Child<QSpinBox>(dialog, "First")->setValue(10);
    test::Child<QSpinBox>(dialog, "Life")->setValue(5);
    // The click ends Ask's event loop, and the choice it returns must hold the edited 10 and 5
    // rather than the proposed 70 and 130.
    QTest::mouseClick(test::Child<QPushButton>(dialog, "OK"), Qt::LeftButton);
  });
  EXPECT_TRUE(visible);
  EXPECT_TRUE(seen.onOff);
  EXPECT_EQ(seen.firstMaximum, 200);
  EXPECT_EQ(seen.first, 70);
  EXPECT_EQ(seen.lifeMaximum, 130);
  EXPECT_EQ(seen.life, 130);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(choice.onOff);
  EXPECT_EQ(choice.first, 10);
  EXPECT_EQ(choice.life, 5);
}

TEST(AudireDialog, TheMaximaStayAsOpenedAndBoundTypedAndSteppedValues) {
  TAudire dialog;
  // Starting at 40 of 100 leaves 60 seconds for Life.
  AskWhile(dialog, {true, 100, 40, 60, 60}, [&] {
    test::Child<QSpinBox>(dialog, "First")->setValue(0);
    EXPECT_EQ(test::Child<QSpinBox>(dialog, "Life")->maximum(), 60);  // not 100 - 0
    // Stepping from 60 by 5 would give 65, but the value stops at the maximum of 60.
    test::Child<QSpinBox>(dialog, "Life")->stepBy(5);
    EXPECT_EQ(test::Child<QSpinBox>(dialog, "Life")->value(), 60);
    // First is already 0, so three steps down leave it at the minimum.
    test::Child<QSpinBox>(dialog, "First")->stepBy(-3);
    EXPECT_EQ(test::Child<QSpinBox>(dialog, "First")->value(), 0);
    // Typing goes to the line edit inside the spin box. All is selected first so that the digits
    // replace the old value instead of extending it.
    QLineEdit* edit = test::Child<QSpinBox>(dialog, "First")->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("999"));
    // Takes over the typed text at once, without waiting for Enter or a loss of focus. The check
    // allows any value up to 100, because the spin box may refuse a digit or correct the whole
    // number.
    test::Child<QSpinBox>(dialog, "First")->interpretText();
    EXPECT_LE(test::Child<QSpinBox>(dialog, "First")->value(), 100);
    dialog.close();
  });
}

TEST(AudireDialog, AMaximumOfZeroBoundsNothing) {
  // Paused at the very end: Life's maximum is 0, the minimum; a track of
  // unknown length gives 0 for both.
  TAudire dialog;
  // With an ordinary range of 0 to 0 both values set here would be forced back to 0; that they
  // survive shows that a zero maximum means no upper limit.
  AskWhile(dialog, {true, 0, 0, 0, 0}, [&] {
    test::Child<QSpinBox>(dialog, "First")->setValue(5000);
    test::Child<QSpinBox>(dialog, "Life")->setValue(7);
    dialog.close();
  });
  // Choice is read after the dialog has closed, so the controls must keep their values while
  // hidden.
  const SegmentChoice choice = dialog.Choice();
  EXPECT_EQ(choice.first, 5000);
  EXPECT_EQ(choice.life, 7);
}

TEST(AudireDialog, TheCloseBoxHandsBackTheStateAsItStands) {
  TAudire dialog;
  // Closing works as an answer, not a cancel: the cleared OnOff comes back together with the
  // untouched 3 and 30 - 3 = 27.
  const SegmentChoice choice = AskWhile(dialog, {true, 30, 3, 27, 27}, [&] {
    test::Child<QCheckBox>(dialog, "OnOff")->setChecked(false);
    dialog.close();
  });
  EXPECT_FALSE(choice.onOff);
  EXPECT_EQ(choice.first, 3);
  EXPECT_EQ(choice.life, 27);
  // Every opening checks OnOff again.
  const SegmentChoice again = AskWhile(dialog, {true, 30, 4, 26, 26}, [&] { test::Child<QPushButton>(dialog, "OK")->click(); });
  EXPECT_TRUE(again.onOff);
  EXPECT_EQ(again.first, 4);
}

}  // namespace
}  // namespace zefo
