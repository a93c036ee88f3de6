// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/player_dialogs.h"

#include "playlist/audio_extensions.h"

#include <QFileDialog>
#include <QFileInfo>

namespace zefo {

// Asks the user for playlists, audio files and folders. The three file dialogs share Run, to which
// each passes its mode, filters, suffix and its own Memory, so opening, saving and adding keep
// separate folders and last files. The folder browser keeps no memory and starts where the caller
// says. StreamFilter makes the audio filter by putting a star before each extension from MyExts
// and joining them with spaces: ".mp3" and ".ogg" would give "*.mp3 *.ogg".
QString StreamFilter() {
  QStringList patterns;
  for (const QString& ext : MyExts()) patterns.append(u'*' + ext);
  return QStringLiteral("Потоковые файлы (%1)").arg(patterns.join(u' '));
}

namespace {

struct DialogSetup {
  QFileDialog::AcceptMode mode;
  QStringList filters;
  QString suffix;
};

// The folder and file arguments refer to the caller's Memory and are both read and updated. A
// given initialFolder replaces the remembered folder even if the user then cancels; the file
// changes only on acceptance.
std::optional<QString> Run(QWidget* parent, const DialogSetup& setup, const QString& initialFolder, QString& folder,
                           QString& file) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(setup.mode);
  dialog.setNameFilters(setup.filters);
  // Added to a typed name that has no suffix: "list" becomes "list.plf" when the suffix is "plf".
  dialog.setDefaultSuffix(setup.suffix);
  if (setup.mode == QFileDialog::AcceptOpen) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing list is replaced without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  }
  if (!initialFolder.isEmpty()) folder = initialFolder;
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  // Only the bare name is selected, after the directory is set; a full path would pull the dialog
  // back to the file's old folder.
  if (!file.isEmpty()) dialog.selectFile(QFileInfo(file).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  file = dialog.selectedFiles().front();
  folder = dialog.directory().absolutePath();
  return file;
}

}  // namespace

std::optional<QString> QtPlayerDialogs::OpenPlaylist(const QString& initialFolder) {
  return Run(parent_, {QFileDialog::AcceptOpen, {kPlaylistFilter, kOtherPlaylistFilter}, QStringLiteral("plf")},
             initialFolder, openPL_.folder, openPL_.file);
}

std::optional<QString> QtPlayerDialogs::SavePlaylist(const QString& initialFolder) {
  return Run(parent_, {QFileDialog::AcceptSave, {kPlaylistFilter}, QStringLiteral("plf")}, initialFolder,
             savePL_.folder, savePL_.file);
}

// The empty initial folder makes Run fall back on the folder remembered from the last added file.
std::optional<QString> QtPlayerDialogs::AddFile() {
  return Run(parent_, {QFileDialog::AcceptOpen, {StreamFilter()}, QStringLiteral("mp3")}, QString(), addF_.folder,
             addF_.file);
}

std::optional<QString> QtPlayerDialogs::BrowseFolder(const QString& start) {
  const QString folder = QFileDialog::getExistingDirectory(parent_, kBrowseFolderText, start);
  // Qt reports a cancelled browser as an empty string, which becomes "nothing" here.
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

}  // namespace zefo
