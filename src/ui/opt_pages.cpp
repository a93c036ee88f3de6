// The controls of the options window's three tabs, at their places.

#include "ui/bevel.h"
#include "ui/credits.h"
#include "ui/design_font.h"
#include "ui/opt_window.h"
#include "ui/pictures.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <algorithm>

namespace zefo {

namespace {

// A label that takes the size of its text, as the form's labels do.
QLabel* AutoLabel(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  // No layout manages these labels, so the label is sized by hand once its text is in; without
  // this it would keep Qt's default widget size and could cut a longer caption.
  label->adjustSize();
  return label;
}

// Like AutoLabel, but with its own font and text colour. The colour is changed in a copy of the
// label's palette, so the other colour roles stay as they were. The font must be set before
// adjustSize, or the label would be measured in the inherited font and come out the wrong size.
QLabel* StyledLabel(QWidget* parent, const QString& text, int x, int y, const QFont& font,
                    const QColor& color) {
  auto* label = new QLabel(text, parent);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QPushButton* Button(QWidget* parent, const QString& text, const QRect& rect) {
  auto* button = new QPushButton(text, parent);
  button->setGeometry(rect);
  // Push buttons inside a QDialog are auto-default, so Enter pressed elsewhere in the window could
  // click one of them. Switching this off leaves Enter without that side effect.
  button->setAutoDefault(false);
  return button;
}

// A check box at its place; wider than designed when its caption needs it,
// but never reaching `rightLimit`, where its neighbour begins.
QCheckBox* CheckBox(QWidget* parent, const QString& text, const QRect& rect, int rightLimit) {
  auto* box = new QCheckBox(text, parent);
  // With the playlist box at left 190 and limit 290 the room is 100: a caption needing 120 gets
  // 100, one needing 95 gets 95, and one needing 80 keeps the designed 91 through the max below.
  const int fitted = std::min(box->sizeHint().width(), rightLimit - rect.left());
  box->setGeometry(rect.left(), rect.top(), std::max(rect.width(), fitted), rect.height());
  return box;
}

QSlider* TrackBar(QWidget* parent, int min, int max, int position, const QRect& rect) {
  auto* bar = new QSlider(Qt::Horizontal, parent);
  // The range comes before the value, because QSlider clamps a value to the range it has at that
  // moment. With the default range of 0 to 99, a position such as 200 would be cut to 99.
  bar->setRange(min, max);
  bar->setValue(position);
  bar->setPageStep(2);
  bar->setTickPosition(QSlider::NoTicks);
  bar->setGeometry(rect);
  return bar;
}

QString Verdana() { return QStringLiteral("Verdana"); }

}  // namespace

// Needs Pager to exist. The page is created without a parent, and addTab then hands it to the tab
// widget, which owns it from there on; the controls below belong to the page and go with it.
void TOpt::BuildInfoSheet() {
  InfoSheet = new QWidget;
  InfoSheet->setObjectName(QStringLiteral("InfoSheet"));
  Pager->addTab(InfoSheet, QStringLiteral("О программе"));

  SheIcon = new QLabel(InfoSheet);
  SheIcon->setGeometry(15, 10, 32, 32);
  SheIcon->setPixmap(WindowIcon().pixmap(32, 32));

  Label1 = StyledLabel(InfoSheet, QStringLiteral("Музыкальный проигрыватель \"Zefo\""), 60, 20,
                       DesignFont(Verdana(), 15, true), QColor(0x00, 0x00, 0xff));
  // The version is put in by arg() before the program line is appended, so a percent sign followed
  // by a digit in that line is not taken for a placeholder.
  Label4 = AutoLabel(InfoSheet,
                     QStringLiteral("Версия %1 для Linux\n").arg(credits::Version()) + credits::ProgramLine(),
                     60, 45);

  const QString site = credits::HomePage();
  ToSite = new QLabel(InfoSheet);
  ToSite->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 13));
  ToSite->setTextFormat(Qt::RichText);
  // One arg() call fills both places of %1, the link target and the visible text. The address is
  // escaped first, since a quote or an ampersand in it would otherwise break the markup.
  ToSite->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff\">%1</a>").arg(site.toHtmlEscaped()));
  ToSite->setOpenExternalLinks(false);
  ToSite->setCursor(Qt::PointingHandCursor);
  ToSite->move(60, 100);
  ToSite->adjustSize();

  Label2 = StyledLabel(InfoSheet, QStringLiteral("Используем Qt !"), 10, 130, DesignFont(Verdana(), 15, true),
                       QColor(0x00, 0x00, 0x80));
  Label3 = StyledLabel(InfoSheet, QStringLiteral("SDL2 inside !"), 280, 130, DesignFont(Verdana(), 15, true),
                       QColor(0x00, 0x80, 0x00));
  Label6 = AutoLabel(InfoSheet,
                     QStringLiteral("Декодеры: libmpg123 (mpg123.de), libvorbis (xiph.org), libsndfile\n"
                                    "Звук и окна: SDL2 (libsdl.org), Qt 6 (qt.io)"),
                     5, 160);
}

void TOpt::BuildAssocFiles() {
  AssocFiles = new QWidget;
  AssocFiles->setObjectName(QStringLiteral("AssocFiles"));
  Pager->addTab(AssocFiles, QStringLiteral("Ассоциации файлов"));

  PlaylistTypes = new QGroupBox(QStringLiteral("Типы списков :"), AssocFiles);
  PlaylistTypes->setGeometry(15, 15, 271, 56);
  PLF = new QCheckBox(QStringLiteral("Списки имён файлов .PLF"), PlaylistTypes);
  PLF->move(10, 25);
  PLF->adjustSize();

  FileTypes = new QGroupBox(QStringLiteral("Типы файлов :"), AssocFiles);
  FileTypes->setGeometry(300, 15, 91, 166);
  MyExts = new QListWidget(FileTypes);
  MyExts->setGeometry(15, 20, 61, 131);
  MyExts->setSelectionMode(QAbstractItemView::MultiSelection);
  MyExts->setFont(DesignFont(Verdana(), 15, true));
  MyExts->setUniformItemSizes(true);
  // Constructing an item with the list as its parent appends it, so the rows follow the order
  // written here. Five rows of 18 pixels take 90 of the list's 131, which leaves room without
  // scrolling.
  for (const char* ext : {".mp3", ".mp2", ".mp1", ".ogg", ".wav"}) {
    auto* item = new QListWidgetItem(QString::fromLatin1(ext), MyExts);
    item->setSizeHint(QSize(55, 18));
  }

  UnselAll = Button(AssocFiles, QStringLiteral("Отменить всё"), QRect(30, 80, 246, 31));
  SelAll = Button(AssocFiles, QStringLiteral("Выделить всё"), QRect(30, 115, 246, 31));
  AgreeToAssociate = Button(AssocFiles, QStringLiteral("Зарегистрировать"), QRect(30, 150, 246, 31));
}

void TOpt::BuildOptAll() {
  OptAll = new QWidget;
  OptAll->setObjectName(QStringLiteral("OptAll"));
  Pager->addTab(OptAll, QStringLiteral("Настройки"));

  Label9 = AutoLabel(OptAll, QStringLiteral("Настройки движка :"), 15, 5);
  Label10 = AutoLabel(OptAll, QStringLiteral("Настройки окна проигрывателя :"), 180, 5);
  Bevel2 = new Bevel(Bevel::Shape::TopLine, OptAll);
  Bevel2->setGeometry(5, 20, 391, 6);
  Bevel1 = new Bevel(Bevel::Shape::LeftLine, OptAll);
  Bevel1->setGeometry(180, 30, 6, 121);

  Label11 = AutoLabel(OptAll, QStringLiteral("+ Размер буфера потока:"), 10, 30);
  BASSBuf = TrackBar(OptAll, 1, 10, 4, QRect(15, 45, 106, 18));
  // The text belongs to the bar's starting position 4. The two have to be changed together,
  // because the bar emits no valueChanged when it is later set to the position it already has.
  BASSBufInd = AutoLabel(OptAll, QStringLiteral("2000 мс"), 125, 48);

  PLOn = CheckBox(OptAll, QStringLiteral("Список песен"), QRect(190, 50, 91, 17), 290);
  PLOn->setChecked(true);
  PLFont = Button(OptAll, QStringLiteral("Шрифт списка"), QRect(290, 40, 106, 36));
  PLFont->setIcon(FontPicture());

  Alph = new QGroupBox(QStringLiteral(" Прозрачность окон : (Win'2000/XP) "), OptAll);
  Alph->setGeometry(190, 85, 206, 46);
  IPAlph = CheckBox(Alph, QStringLiteral("Плейер"), QRect(15, 20, 56, 17), 80);
  IPAlphVal = TrackBar(Alph, 0, 255, 0, QRect(80, 20, 116, 16));
  // Disabled to match IPAlph, which starts unchecked.
  IPAlphVal->setEnabled(false);

  Label8 = AutoLabel(OptAll,
                     QStringLiteral("Внимание! Значок + означает, что данная настройка учитывается только\n"
                                    "после полного перезапуска проигрывателя!"),
                     15, 160);
}

}  // namespace zefo
