// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the player window, with and without its list, and the tray menu to
// PNG files in the folder given as the first argument (scripts/screenshots.sh).

#include "playlist/playlist_model.h"
#include "screenshot_file.h"
#include "settings/keys.h"
#include "settings/registry.h"
#include "dialogs/opt_window.h"
#include "player/player_window.h"
#include "tray/tray_icon.h"

#include <QApplication>
#include <QMenu>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::optional<QString> folder = zefo::test::ScreenshotFolder(argc, argv, "zefo_player_screenshots");
  if (!folder) return 2;
  const QString& dir = *folder;

  // The settings of a first start.
  zefo::MakeRegKey(zefo::RegKey);
  const char* values[][2] = {{"L", "100"}, {"T", "100"}, {"H", "238"}, {"W", "320"}, {"PL", "1"}, {"V", "20"}};
  for (const auto& v : values) zefo::WriteRegStr(zefo::RegKey, QString::fromLatin1(v[0]), QString::fromLatin1(v[1]));

  zefo::PlayerCore core;
  zefo::TOpt opt;
  zefo::TDarvPlayer player(core, opt);
  if (!player.FormCreate()) return 1;
  // Entries labelled as a tagged collection would be; the files need not exist.
  const char* labels[] = {"Кино - Группа крови, 04:45", "Аквариум - Город золотой, 03:12",
                          "Земфира - Искала, 04:02", "Ленинград - WWW, 03:30",
                          "Сплин - Выхода нет, 04:02 (очень длинное название, шире окна)"};
  QList<zefo::PlaylistEntry> entries;
  for (const char* label : labels) entries.append({QString::fromUtf8(label), QByteArray("/music/x.mp3")});
  player.Playlist().AppendEntries(entries);
  player.Playlist().Select(1);
  player.show();
  bool ok = zefo::test::SaveScreenshot(player, dir, QStringLiteral("player.png"));

  opt.TogglePlaylist();
  ok = zefo::test::SaveScreenshot(player, dir, QStringLiteral("player-without-list.png")) && ok;
  opt.TogglePlaylist();

  player.Tray().SetWindowShown(true);
  QMenu* menu = player.Tray().Popup();
  menu->popup(QPoint(0, 0));
  ok = zefo::test::SaveScreenshot(*menu, dir, QStringLiteral("tray-menu.png")) && ok;
  menu->hide();
  player.FormDestroy();
  return ok ? 0 : 1;
}
