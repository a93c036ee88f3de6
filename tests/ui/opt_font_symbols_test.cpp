// SPDX-License-Identifier: GPL-3.0-or-later
// The list font dialog, Qt's own with the fonts of this machine, offers no
// symbol fonts: they are not listed, and nothing the user does selects one.

#include "dialogs/playlist_font.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>

namespace zefo {
namespace {

// The installed symbol fonts, as the font database names them.
QStringList InstalledSymbolFonts() {
  QStringList symbols;
  // A family counts as soon as Symbol is among its writing systems, whatever else it supports.
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol)) symbols << family;
  return symbols;
}

// The family list: the list holding a family that every test machine has.
QListView* Families(const QFontDialog& dialog) {
  for (QListView* list : dialog.findChildren<QListView*>()) {
    if (!list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("DejaVu Sans"), 1,
                              Qt::MatchExactly).isEmpty())
      return list;
  }
  return nullptr;
}

// Reads the list as the user sees it: hidden rows remain in the model and have to be skipped here.
QStringList Offered(const QListView& families) {
  QStringList offered;
  for (int row = 0; row < families.model()->rowCount(); ++row)
    if (!families.isRowHidden(row)) offered << families.model()->index(row, 0).data().toString();
  return offered;
}

// The dialog is shown without a modal loop, so the tests drive it directly. It opens on a text
// face, so a symbol font found selected later must come from a test's own step.
class FontSymbols : public testing::Test {
 protected:
  void SetUp() override {
    symbols_ = InstalledSymbolFonts();
    // Skipping here also keeps the test bodies from running, and they rely on `symbols_` having a
    // first entry.
    if (symbols_.isEmpty()) GTEST_SKIP() << "no symbol font installed";
    SetUpPlaylistFontDialog(dialog_);
    dialog_.setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    dialog_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    families_ = Families(dialog_);
    ASSERT_NE(families_, nullptr);
  }
  void TearDown() override { dialog_.hide(); }
  bool CurrentIsSymbol() const { return IsSymbolFont(dialog_.currentFont().family()); }

  QStringList symbols_;
  QFontDialog dialog_;
  QListView* families_ = nullptr;
};

TEST_F(FontSymbols, AreNotListedWhileTheTextFacesAre) {
  const QStringList offered = Offered(*families_);
  EXPECT_TRUE(offered.contains(QStringLiteral("DejaVu Sans"))) << offered.join(", ").toStdString();
  // IsSymbolFont is the program's own judgement; the next loop asks the font database instead, so
  // the two can disagree and be noticed. The last loop compares only the beginnings of names,
  // which also catches a family with something added after the name.
  for (const QString& family : offered) EXPECT_FALSE(IsSymbolFont(family)) << family.toStdString();
  for (const QString& symbol : symbols_) EXPECT_FALSE(offered.contains(symbol)) << symbol.toStdString();
  for (const char* named : {"D050000L", "Standard Symbols PS"})
    for (const QString& family : offered) EXPECT_FALSE(family.startsWith(QLatin1String(named))) << named;
}

TEST_F(FontSymbols, NeitherTheStartingFontNorTypingNorTheWritingSystemSelectsOne) {
  // Asks for a symbol font outright: the dialog has to settle on another face and still have
  // families to offer.
  dialog_.setCurrentFont(QFont(symbols_.front(), 10));
  EXPECT_FALSE(CurrentIsSymbol()) << "opened on " << dialog_.currentFont().family().toStdString();
  EXPECT_FALSE(Offered(*families_).isEmpty());

  // Typing a name in the list jumps to the face it begins.
  for (const QString& symbol : symbols_) {
    families_->setFocus();
    // An empty string resets the view's search, so the letters of the previous name are not put in
    // front of this one. Six letters are typed, "Standa" for "Standard Symbols PS".
    families_->keyboardSearch(QString());
    QTest::keyClicks(families_, symbol.left(6));
    EXPECT_FALSE(CurrentIsSymbol()) << "typing " << symbol.left(6).toStdString() << " selected "
                                    << dialog_.currentFont().family().toStdString();
    // Waits past the interval in which Qt joins keystrokes into one search.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
  }

  auto* systems = dialog_.findChild<QComboBox*>();
  ASSERT_NE(systems, nullptr);
  const auto* items = qobject_cast<const QStandardItemModel*>(systems->model());
  ASSERT_NE(items, nullptr);
  // The combo box is indexed by the enum's value; the check of the item's text below confirms that
  // this holds for Symbol.
  const int symbol = static_cast<int>(QFontDatabase::Symbol);
  EXPECT_EQ(systems->itemText(symbol), QFontDatabase::writingSystemName(QFontDatabase::Symbol));
  EXPECT_FALSE(items->item(symbol)->isEnabled()) << "the writing system Symbol lists only symbol fonts";
  const int cyrillic = static_cast<int>(QFontDatabase::Cyrillic);
  EXPECT_TRUE(items->item(cyrillic)->isEnabled());
  systems->setCurrentIndex(cyrillic);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
  // signal is sent by hand.
  emit systems->activated(cyrillic);
  EXPECT_TRUE(Offered(*families_).contains(QStringLiteral("DejaVu Sans")));
  EXPECT_FALSE(CurrentIsSymbol());
}

}  // namespace
}  // namespace zefo
