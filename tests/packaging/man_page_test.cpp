// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page against the program: its KEYS section lists exactly the
// shortcuts of the player window's menus, and it names this version.

#include "player/player_menu_table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

namespace zefo {
namespace {

// Parses the manual page's roff source line by line and compares it with the menu table and
// version the program is built with. ManPageLines loads the page, Section cuts out one part of it,
// and the tests check the result.
QStringList ManPageLines() {
  QFile page(QStringLiteral(ZEFO_SOURCE_DIR "/data/zefo.1"));
  EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << "data/zefo.1";
  return QString::fromUtf8(page.readAll()).split(QLatin1Char('\n'));
}

// The lines of the section `name`, up to the next section.
QStringList Section(const QStringList& lines, const QString& name) {
  // The whole line has to match; a missing section gives an empty list, which the caller must
  // check.
  const qsizetype start = lines.indexOf(QStringLiteral(".SH ") + name);
  if (start < 0) return {};
  QStringList section;
  for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith(QLatin1String(".SH ")); ++i)
    section.append(lines[i]);
  return section;
}

TEST(ManPage, TheKeysSectionListsEveryShortcutOfThePlayerWindow) {
  QStringList listed;
  const QStringList keys = Section(ManPageLines(), QStringLiteral("KEYS"));
  ASSERT_FALSE(keys.isEmpty()) << "no KEYS section";
  // A key counts only where a .TP line is directly followed by a .B line; mid(3) then drops the
  // ".B ". Stopping one short keeps keys[i + 1] in range.
  for (qsizetype i = 0; i + 1 < keys.size(); ++i)
    if (keys[i] == QLatin1String(".TP") && keys[i + 1].startsWith(QLatin1String(".B ")))
      listed.append(keys[i + 1].mid(3).trimmed());
  QStringList shortcuts;
  QStringList menus;
  for (const MenuRow& menu : MainBarTable()) {
    menus.append(menu.caption);
    for (const MenuItemRow& item : menu.items)
      if (!item.shortcut.isEmpty()) shortcuts.append(item.shortcut);
  }
  EXPECT_EQ(listed, shortcuts) << "the page lists the menus' keys in the menus' order";
  QStringList headings;
  // Only the first word after ".SS " is kept, so ".SS File menu" would give "File".
  for (const QString& line : keys)
    if (line.startsWith(QLatin1String(".SS "))) headings.append(line.mid(4).section(QLatin1Char(' '), 0, 0));
  EXPECT_EQ(headings, menus) << "one heading per menu, named as the menu";
}

TEST(ManPage, TheHeaderNamesThisVersion) {
  const QStringList lines = ManPageLines();
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.first().startsWith(QStringLiteral(".TH ZEFO 1 ")));
  // The quotes are part of the match, so a version 1.2 is not found in "zefo 1.20".
  EXPECT_TRUE(lines.first().contains(QStringLiteral("\"zefo " ZEFO_VERSION "\""))) << lines.first().toStdString();
}

}  // namespace
}  // namespace zefo
