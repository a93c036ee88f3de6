// SPDX-License-Identifier: GPL-3.0-or-later
// The list font command with Qt's own font dialog, as the user meets it: in
// the program's language, opened on the list's font and closed with OK.

#include "test_env.h"
#include "dialogs/opt_window.h"

#include "fake_player_window.h"
#include "settings/keys.h"
#include "settings/registry.h"
#include "player/player_list_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>

namespace zefo {
namespace {

using test::FakePlayerWindow;

// Each test puts a font on the fake player's list, clicks the PLFont button of a real TOpt and
// works on the QFontDialog from inside the event loop which that click enters. ChooseFont carries
// the round trip, while SizeEdit and SizeList find the dialog's parts by what they hold. Two of
// the tests then compare the list's font with the values FNTN, FNTS and FNTB in the registry. This
// needs a fresh key and a player already handed to the options window, which SetUp provides.
class OptFontDialog : public testing::Test {
 protected:
  void SetUp() override {
    DeleteRegKey(RegKey);
    ASSERT_TRUE(MakeRegKey(RegKey));
    // The program's own dialogs are translated, style names among them.
    ASSERT_TRUE(translator_.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    // Qt keeps only a pointer to the translator, which belongs to the fixture, so TearDown takes
    // it out again. It must be installed before the dialog is built, since the dialog looks up its
    // texts then.
    QApplication::installTranslator(&translator_);
    opt_.ApplyPlayerSettings(player_);
  }
  void TearDown() override {
    QApplication::removeTranslator(&translator_);
    for (const QString& name : {val::FNTN, val::FNTS, val::FNTB}) DeleteRegValue(RegKey, name);
  }

  // Clicks the list font button; `inDialog` runs while the dialog is open
  // and closes it.
  void ChooseFont(const std::function<void(QFontDialog&)>& inDialog) {
    bool opened = false;
    // The click below returns only after the dialog has closed, so the work is queued first and
    // the zero timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      opened = dialog != nullptr && dialog->isVisible();
      if (dialog == nullptr) return;
      inDialog(*dialog);
      // A failed ASSERT in `inDialog` only leaves that function and the dialog stays open. Without
      // this reject the modal loop would go on and the test would hang.
      if (dialog->isVisible()) dialog->reject();
    });
    QTest::mouseClick(test::Child<QPushButton>(opt_, "PLFont"), Qt::LeftButton);
    EXPECT_TRUE(opened);
  }
  static void ClickOk(QFontDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  }
  // The size list: the one holding the standard sizes up to 72.
  static QListView* SizeList(const QFontDialog& dialog) {
    for (QListView* list : dialog.findChildren<QListView*>()) {
      const QAbstractItemModel* model = list->model();
      // The rows come from the model, so 72 is found even while the view hides it.
      for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == QStringLiteral("72")) return list;
    }
    return nullptr;
  }
  static QLineEdit* SizeEdit(const QFontDialog& dialog) {
    // The dialog has several line edits; the size box is told apart by its validator.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
      if (edit->validator() != nullptr) return edit;
    return nullptr;
  }

  QTranslator translator_;
  TOpt opt_;
  FakePlayerWindow player_;
};

TEST_F(OptFontDialog, OkWithoutAChangeKeepsTheListsFace) {
  QFont regular(QStringLiteral("DejaVu Sans"), 12);
  QFont serifBold(QStringLiteral("DejaVu Serif"), 9);
  serifBold.setBold(true);
  const struct {
    const char* name;
    QFont font;
  } cases[] = {
      {"the design face, missing here", PlayerListView::DesignFont()},
      {"a regular face", regular},
      {"another bold face", serifBold},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player_.list->setFont(c.font);
    // The design face is not installed here, so the comparison goes by the face Qt really uses for
    // the font. The 9 point bold serif, for example, must leave "9" in FNTS and "1" in FNTB.
    const QFontInfo shown(c.font);
    const int points = shown.pointSize();
    QFont inDialog;
    ChooseFont([&](QFontDialog& dialog) {
      // Taken before OK, so that a wrong starting font and a wrong result show up as separate
      // failures.
      inDialog = dialog.currentFont();
      ClickOk(dialog);
    });
    EXPECT_EQ(inDialog.family(), shown.family());
    EXPECT_EQ(inDialog.bold(), shown.bold());
    EXPECT_FALSE(inDialog.italic());
    EXPECT_EQ(inDialog.pointSize(), points);

    const QFontInfo after(player_.list->font());
    EXPECT_EQ(after.family(), shown.family());
    EXPECT_EQ(after.styleName(), shown.styleName());
    EXPECT_FALSE(after.italic());
    EXPECT_EQ(player_.list->font().pointSize(), points);
    EXPECT_EQ(ReadRegStr(RegKey, val::FNTN), shown.family());
    EXPECT_EQ(ReadRegStr(RegKey, val::FNTS), QString::number(points));
    EXPECT_EQ(ReadRegStr(RegKey, val::FNTB), QLatin1String(c.font.bold() ? "1" : "0"));
  }
}

// The limit does not act on the typing: the dialog itself reports 36 before OK, and only
// afterwards do the list and FNTS hold 18.
TEST_F(OptFontDialog, ATypedSizePast18IsHeldTo18) {
  player_.list->setFont(PlayerListView::DesignFont());
  ChooseFont([](QFontDialog& dialog) {
    QLineEdit* typed = SizeEdit(dialog);
    ASSERT_NE(typed, nullptr);
    typed->setFocus();
    // The digits must replace the old size, not be added to it.
    typed->selectAll();
    QTest::keyClicks(typed, QStringLiteral("36"));
    ASSERT_EQ(dialog.currentFont().pointSize(), 36);
    ClickOk(dialog);
  });
  EXPECT_EQ(player_.list->font().pointSize(), 18);
  EXPECT_EQ(ReadRegStr(RegKey, val::FNTS), QStringLiteral("18"));
}

TEST_F(OptFontDialog, OffersTheSizes8To18AndShowsTheSample) {
  player_.list->setFont(PlayerListView::DesignFont());
  // Nothing here closes the dialog; ChooseFont rejects it afterwards.
  ChooseFont([](QFontDialog& dialog) {
    QListView* sizes = SizeList(dialog);
    ASSERT_NE(sizes, nullptr);
    QStringList offered;
    for (int row = 0; row < sizes->model()->rowCount(); ++row)
      if (!sizes->isRowHidden(row)) offered << sizes->model()->index(row, 0).data().toString();
    EXPECT_EQ(offered, (QStringList{"8", "9", "10", "11", "12", "14", "16", "18"}));

    auto* sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->isVisible());
    EXPECT_FALSE(sample->text().isEmpty());
    EXPECT_GE(sample->contentsRect().height(), QFontMetrics(sample->font()).height()) << "the text fits in the box";

    // Another face refills the list: still 8 to 18 only.
    sizes->setRowHidden(0, false);
    // Row 0, a size below 8, was just made visible by hand. The second reading can equal the first
    // only if the change of face hides it again.
    QFont serif(QStringLiteral("DejaVu Serif"), 10);
    dialog.setCurrentFont(serif);
    QStringList again;
    for (int row = 0; row < sizes->model()->rowCount(); ++row)
      if (!sizes->isRowHidden(row)) again << sizes->model()->index(row, 0).data().toString();
    EXPECT_EQ(again, offered);
    EXPECT_EQ(sizes->currentIndex().data().toString(), QStringLiteral("10"));
  });
}

}  // namespace
}  // namespace zefo
