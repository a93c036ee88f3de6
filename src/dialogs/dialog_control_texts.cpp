// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible names, descriptions and tab orders of the options window,
// the tag editor and the segment-loop dialog.

#include "dialogs/dialog_control_texts.h"

#include "dialogs/buffer_setting.h"

namespace zefo {

namespace {

// Object names are plain Latin-1 identifiers, while the spoken texts are Russian and need UTF-8.
// An empty string means the table supplies no name or no description for that control.
AccessibleText Text(const char* object, const char* name, const char* description = "") {
  return {QString::fromLatin1(object), QString::fromUtf8(name), QString::fromUtf8(description)};
}

// Each string has to equal the object name its window gives the control through Named; renaming a
// control there means changing it here too.
QStringList Names(std::initializer_list<const char*> objects) {
  QStringList names;
  for (const char* object : objects) names.append(QString::fromLatin1(object));
  return names;
}

}  // namespace

const QList<AccessibleText>& OptControlTexts() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers.
  static const QList<AccessibleText> texts = {
      Text("Pager", "Разделы настроек"),
      Text("Helper", "", "Открывает описание программы, файл ReadMe.txt"),
      Text("PLF", "", "Открывать файлы списков этим проигрывателем; действует после нажатия «Зарегистрировать»"),
      Text("MyExts", "Типы файлов",
           "Выделенные типы файлов открываются этим проигрывателем после нажатия «Зарегистрировать»"),
      Text("AgreeToAssociate", "",
           "Отмеченные типы файлов открываются этим проигрывателем, остальные возвращаются прежним программам"),
      Text("BASSBuf", "Размер буфера потока", "Учитывается только после полного перезапуска проигрывателя"),
      Text("IPAlph", "", "Прозрачность окна проигрывателя"),
      Text("IPAlphVal", "Прозрачность окна проигрывателя", "0 — окно полностью прозрачно, 255 — непрозрачно"),
  };
  return texts;
}

const QStringList& OptTabOrder() {
  // "UnselAll" precedes "SelAll" because the buttons stand in that order on the tab, at heights 80
  // and 115.
  static const QStringList order = Names({"Pager", "PLF", "MyExts", "UnselAll", "SelAll",
                                          "AgreeToAssociate", "BASSBuf", "PLOn", "PLFont", "IPAlph", "IPAlphVal",
                                          "CloseOpt", "Helper"});
  return order;
}

// Uses the same text as the indicator label beside the bar, so what is read aloud and what is
// shown agree: position 4 gives "2000 мс" in both.
QString BufferWords(const SliderValue& position) { return BufferIndicatorText(position.value); }

const QList<AccessibleText>& TagEditControlTexts() {
  static const QList<AccessibleText> texts = {
      Text("idYear", "", "Год выпуска"),
      // The genres' list, which drops down from idGenre.
      Text("idGenreList", "Жанр"),
      Text("Agree", "", "Записывает тег в файл и закрывает редактор"),
      Text("CancelEdit", "", "Закрывает редактор, ничего не записывая"),
  };
  return texts;
}

const QStringList& TagEditTabOrder() {
  static const QStringList order =
      Names({"idTitle", "idArtist", "idAlbum", "idGenre", "idComment", "CancelEdit", "Agree", "idYear"});
  return order;
}

const QList<AccessibleText>& AudireControlTexts() {
  // The two number boxes have no caption of their own, since the words around them are separate
  // labels; OnOff and OK carry their captions themselves.
  static const QList<AccessibleText> texts = {
      Text("First", "Начиная с", "Секунда, с которой начинается повтор"),
      Text("Life", "Продолжительностью", "Сколько секунд длится повтор"),
  };
  return texts;
}

const QStringList& AudireTabOrder() {
  // Follows the dialog from top to bottom, as TAudire lays it out.
  static const QStringList order = Names({"OnOff", "First", "Life", "OK"});
  return order;
}

}  // namespace zefo
