// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/player_menu_table.h"

namespace zefo {

namespace {

using C = PlayerCommand;

// Captions go through UTF-8 because they are Cyrillic; shortcuts are plain ASCII key names. An
// empty shortcut makes MakeAction leave the action without one. The check and default flags keep
// their initial values, which Check and Default then change.
MenuItemRow Item(const char* name, const char* caption, const char* shortcut, int picture, C command) {
  return {QString::fromUtf8(name), QString::fromUtf8(caption), QString::fromLatin1(shortcut), picture, command};
}

// Check items carry no picture. The command decides who owns the mark: with None the click toggles
// it, with another command MakeAction undoes the toggle and leaves the mark to the handler.
MenuItemRow Check(const char* name, const char* caption, const char* shortcut, C command) {
  MenuItemRow item = Item(name, caption, shortcut, kNoPicture, command);
  item.checkable = true;
  return item;
}

// Takes the row by value, so it can wrap an Item call inside a table.
MenuItemRow Default(MenuItemRow item) {
  item.isDefault = true;
  return item;
}

// A row left at its initial values is what the builders turn into a separator line.
MenuItemRow Separator() { return {}; }

// The caption is not written here but taken from the main menu row with the same command, so the
// stop button is announced as "Стоп", like its menu item. A command absent from the main menu
// would leave the button without a name.
ToolButtonRow Button(const char* name, int picture, C command, const char* description = "") {
  return {QString::fromUtf8(name), picture, command, MainBarCaption(command), QString::fromUtf8(description)};
}

}  // namespace

// Built on the first call and kept for the whole run. Rows here must not use MainBarCaption or
// Button: both lead back into this function, and entering it again while its static is being
// initialised is undefined. PlayOrPause is also looked up by name in PlayerActions, so renaming it
// here alone would stop its icon and caption from following the play state.
const QList<MenuRow>& MainBarTable() {
  static const QList<MenuRow> menus = {
      {QStringLiteral("N1"), QStringLiteral("Плейер"),
       {Item("Options", "Настройки", "", kPicSettings, C::xOptShowClick),
        Item("ShowPL", "Список вкл/выкл.", "Ctrl+Alt+L", kPicPlaylist, C::xShowPLClick),
        Separator(),
        Item("ExitZefo", "Выход", "F12", kPicExit, C::ExitZefoClick)}},
      {QStringLiteral("N7"), QStringLiteral("Список"),
       {Item("ClearPL", "Очистить", "Ctrl+Del", kNoPicture, C::ClearPLClick),
        Item("SavePL", "Сохранить...", "F2", kNoPicture, C::SavePLClick),
        Default(Item("LoadPL", "Загрузить...", "F3", kNoPicture, C::LoadPLClick)),
        Item("SortPL", "Сортировать", "Ctrl+L", kNoPicture, C::SortPLClick),
        Separator(),
        Item("AddFile", "Добавить файл", "Ins", kPicAddFile, C::xAddFileClick),
        Item("AddFolder", "Добавить папку", "Shift+Ins", kPicAddFolder, C::xAddFolderClick),
        Separator(),
        Item("DelSelected", "Удалить выделенное", "Del", kNoPicture, C::DelSelectedClick),
        Item("DelOther", "Удалить остальное", "Shift+Del", kNoPicture, C::DelOtherClick),
        Item("ShaToUp", "Сдвинуть вверх", "Ctrl+A", kNoPicture, C::ShaToUpClick),
        Item("ShaToDown", "Сдвинуть вниз", "Ctrl+Z", kNoPicture, C::ShaToDownClick),
        Separator(),
        Item("TagEdShow", "Редактор тегов", "Ctrl+Q", kPicTagEditor, C::xTagEdShowClick)}},
      {QStringLiteral("N3"), QStringLiteral("Аудио"),
       {Item("PlayOrPause", "Играть", "F5", kPicPlay, C::xPlayOrPauseClick),
        Item("StopMusic", "Стоп", "F4", kPicStop, C::xStopClick),
        Separator(),
        Item("GoNext", "Вперёд", "Ctrl+S", kPicNext, C::xGoNextClick),
        Item("GoBack", "Назад", "Ctrl+X", kPicPrevious, C::xGoBackClick),
        Separator(),
        Check("AutoRepeat", "Автоповтор", "Ctrl+R", C::None),
        Check("MixPL", "Случайно", "Ctrl+M", C::None),
        Separator(),
        Check("AudireOn", "Точное позиционирование", "F8", C::AudireOnClick)}},
  };
  return menus;
}

// Several rows repeat main menu commands under names of their own, such as tOptShow beside
// Options, because PlayerActions keeps the actions of both menus in one hash. Captions are written
// out here, since some differ from the main menu's: xStopClick reads "Музыка - стоп" in this menu.
const QList<MenuItemRow>& PopupMenuTable() {
  static const QList<MenuItemRow> items = {
      Default(Item("ShowApp", "Показать", "", kNoPicture, C::ShowAppClick)),
      Item("HideApp", "Скрыть", "", kNoPicture, C::HideAppClick),
      Separator(),
      Item("PlayPLMu", "Играть список...", "", kNoPicture, C::PlayPLMuClick),
      Item("PlayFld", "Играть папку...", "", kNoPicture, C::PlayFldClick),
      Item("PrevIs", "Предыдущая песня", "", kPicPrevious, C::xGoBackClick),
      Item("NextIs", "Следующая песня", "", kPicNext, C::xGoNextClick),
      Item("StopMu", "Музыка - стоп", "", kPicStop, C::xStopClick),
      Item("tPlayPause", "Музыка - играть/пауза", "", kNoPicture, C::xPlayOrPauseClick),
      Separator(),
      Item("tOptShow", "Настройки", "", kPicSettings, C::xOptShowClick),
      Item("popUpExit", "Выход", "", kPicExit, C::ExitZefoClick),
  };
  return items;
}

// Returns the first row with that command, in table order. None is excluded because AutoRepeat and
// MixPL share it, and a lookup would otherwise answer with the first of them. The caption is the
// table's own, so for xPlayOrPauseClick it stays "Играть" even after SetPlayCaption has changed
// the shown text.
QString MainBarCaption(PlayerCommand command) {
  for (const MenuRow& menu : MainBarTable())
    for (const MenuItemRow& item : menu.items)
      if (!item.IsSeparator() && item.command != PlayerCommand::None && item.command == command) return item.caption;
  // A command used only in the tray menu, such as ShowAppClick, ends here with an empty string.
  return {};
}

// The first call also builds the main menu table, through Button's caption lookup. Row order is
// the order on the bar, and the empty rows are its separators. The name xPlayOrPause is the key
// SetPlayImage and SetPlayCaption search for, so it must change together with them.
const QList<ToolButtonRow>& ToolBarTable() {
  static const QList<ToolButtonRow> buttons = {
      Button("xPlayOrPause", kPicPlay, C::xPlayOrPauseClick),
      Button("xStop", kPicStop, C::xStopClick),
      Button("xGoBack", kPicPrevious, C::xGoBackClick, "Предыдущая песня"),
      Button("xGoNext", kPicNext, C::xGoNextClick, "Следующая песня"),
      {},
      Button("xAddFile", kPicAddFile, C::xAddFileClick),
      Button("xAddFolder", kPicAddFolder, C::xAddFolderClick),
      {},
      Button("xShowPL", kPicPlaylist, C::xShowPLClick, "Показывает или скрывает список песен"),
      {},
      Button("xTagEdShow", kPicTagEditor, C::xTagEdShowClick, "Открывает тег выбранной песни"),
      Button("xOptShow", kPicSettings, C::xOptShowClick),
      {},
      Button("xExitMe", kPicExit, C::ExitZefoClick, "Завершает работу проигрывателя"),
  };
  return buttons;
}

}  // namespace zefo
