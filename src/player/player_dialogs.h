// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player window's file dialogs OpenPLDlg, SavePLDlg, AddFDlg and the
// folder browser, behind an interface so tests can answer them.

#include <QString>

#include <optional>

class QWidget;

namespace zefo {

class PlayerDialogs {
 public:
  virtual ~PlayerDialogs() = default;
  // Each gives the chosen path, or nothing when the user cancels. An empty
  // `initialFolder` opens where the dialog was last.
  virtual std::optional<QString> OpenPlaylist(const QString& initialFolder) = 0;
  virtual std::optional<QString> SavePlaylist(const QString& initialFolder) = 0;
  virtual std::optional<QString> AddFile() = 0;
  // An existing folder, starting at `start`.
  virtual std::optional<QString> BrowseFolder(const QString& start) = 0;
};

inline const QString kPlaylistFilter = QStringLiteral("Файлы списков (*.plf)");
// Beside it when a list is opened: the lists other players write.
inline const QString kOtherPlaylistFilter = QStringLiteral("Списки других проигрывателей (*.m3u *.m3u8 *.pls)");
// "Потоковые файлы (*.mp3 ...)", with every audio extension Zefo plays.
QString StreamFilter();
inline const QString kBrowseFolderText = QStringLiteral("Выберите папку для поиска файлов:");

// The dialogs of the desktop. Each keeps its folder and last file for the run.
class QtPlayerDialogs : public PlayerDialogs {
 public:
  explicit QtPlayerDialogs(QWidget* parent) : parent_(parent) {}

  std::optional<QString> OpenPlaylist(const QString& initialFolder) override;
  std::optional<QString> SavePlaylist(const QString& initialFolder) override;
  std::optional<QString> AddFile() override;
  std::optional<QString> BrowseFolder(const QString& start) override;

 private:
  struct Memory {
    QString folder;
    QString file;
  };

  QWidget* parent_;
  Memory openPL_;
  Memory savePL_;
  Memory addF_;
};

}  // namespace zefo
