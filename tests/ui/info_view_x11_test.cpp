// SPDX-License-Identifier: GPL-3.0-or-later
// The info line's strip on a real X server (a private Xvfb): the scroller's
// steps reach the strip's own window without painting through the player
// window's backing store, and what the window then shows is what the plain
// drawing of the rotated text would show, also after it was covered.

#include "player_x_session.h"
#include "taginfo/info_line.h"
#include "taginfo/info_view_paint.h"
#include "test_env.h"
#include "widgets/info_view.h"
#include "x11/x11_connection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace zefo {
namespace {

constexpr int kElapsed = 83;

// A file whose ID3v1 tag has a title and an artist (Windows-1251 bytes).
QByteArray TaggedFile() {
  const auto field = [](QByteArray text, int size) { return text.leftJustified(size, '\0', true); };
  const QByteArray tag = "TAG" + field("\xC3\xF0\xF3\xEF\xEF\xE0 To Scroll Along", 30) +
                         field("\xCA\xE8\xED\xEE AVAWAY", 30) + field({}, 30 + 4 + 30) + QByteArray(1, '\x7e');
  const QString path = test::NewTempDir("x11") + "/track.mp3";
  test::WriteFile(path, QByteArray(1000, 'x') + tag);
  return QFile::encodeName(path);
}

// What the strip went through, watching the strip and its QWindow: the X
// server asking the window for its pixels again (an exposure, which may come
// more than once after showing), and the strip's paints, each either the
// answer to an exposure or one that nobody asked for.
class StripEvents : public QObject {
 public:
  void Watch(QWidget& strip) {
    strip.installEventFilter(this);
    strip.windowHandle()->installEventFilter(this);
  }

  int exposures = 0;
  int unaskedPaints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose) {
      ++exposures;
      exposureAnswered_ = false;
    } else if (event->type() == QEvent::Paint && watched->isWidgetType()) {
      if (exposures > 0 && !exposureAnswered_)
        exposureAnswered_ = true;
      else
        ++unaskedPaints;
    }
    return false;
  }

 private:
  bool exposureAnswered_ = false;  // painted since the last exposure
};

class InfoViewX11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = std::make_unique<test::XSession>();
    ASSERT_TRUE(session_->StartPrivateDisplay(800));
    ::setenv("DISPLAY", session_->Display().toLatin1().constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "ui_info_view_x11_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() {
    app_.reset();
    session_.reset();
  }

  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    sibling_ = new QLabel(QStringLiteral("beside the strip"), window_.get());
    view_ = new InfoView(line_, [] { return kElapsed; }, window_.get());
    layout->addWidget(sibling_);
    layout->addWidget(view_);
    window_->resize(340, 80);
    window_->move(0, 0);
    line_.BuildInfoText(TaggedFile(), 225);
    window_->show();
    events_.Watch(*view_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // The tests begin once the strip's own window is shown and shows the text.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return events_.exposures > 0 && Differences(WindowPixels(), PlainDrawing()) == 0; }, 10000))
        << "the strip never showed its text";
  }

  // The strip's window as the X server holds it.
  QImage WindowPixels() {
    xcb_connection_t* c = QtX11Connection();
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(view_->internalWinId()), 0, 0,
                      static_cast<std::uint16_t>(view_->width()), static_cast<std::uint16_t>(view_->height()),
                      ~0u),
        nullptr);
    if (reply == nullptr) return {};
    const QImage image(xcb_get_image_data(reply), view_->width(), view_->height(), QImage::Format_RGB32);
    QImage copy = image.copy();
    std::free(reply);
    return copy;
  }

  // The line drawn the plain way on the strip's background, as the player
  // window would show it.
  QImage PlainDrawing() {
    QImage image(view_->size(), QImage::Format_RGB32);
    image.fill(view_->Background());
    QPainter painter(&image);
    painter.setFont(view_->font());
    painter.setPen(view_->palette().color(QPalette::ButtonText));
    PaintInfoView(painter, view_->size(), line_.InfoText(), kElapsed, view_->Background());
    return image;
  }

  // Pixels that differ, apart from the cut where the first character shows
  // the kerning against the one before it.
  int Differences(const QImage& shown, const QImage& plain) {
    const int seamRight = 50 + QFontMetrics(view_->font()).horizontalAdvance(line_.InfoText().left(1));
    int count = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x)
        if ((x < 50 || x >= seamRight) && shown.pixel(x, y) != plain.pixel(x, y)) ++count;
    return count;
  }

  static std::unique_ptr<test::XSession> session_;
  static std::unique_ptr<QApplication> app_;
  InfoLine line_;
  std::unique_ptr<QWidget> window_;
  QLabel* sibling_ = nullptr;
  InfoView* view_ = nullptr;
  StripEvents events_;
};

std::unique_ptr<test::XSession> InfoViewX11Test::session_;
std::unique_ptr<QApplication> InfoViewX11Test::app_;

TEST_F(InfoViewX11Test, StepsGoStraightToTheStripsOwnWindow) {
  EXPECT_NE(view_->internalWinId(), 0u);
  EXPECT_EQ(sibling_->internalWinId(), 0u) << "the widgets beside the strip keep the window's backing store";
  const int unaskedBefore = events_.unaskedPaints;
  for (int step = 0; step < 12; ++step) {
    line_.IsPlayingScrollerTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(Differences(WindowPixels(), PlainDrawing()), 0) << "step " << step;
  }
  EXPECT_EQ(events_.unaskedPaints, unaskedBefore) << "a step painted the strip";
}

TEST_F(InfoViewX11Test, ACoveredStripShowsTheCurrentTextAgain) {
  for (int step = 0; step < 5; ++step) line_.IsPlayingScrollerTimer();
  QCoreApplication::processEvents();
  // A window over the strip and gone again: the server asks the strip to
  // show its pixels anew, which the backing store alone would give as they
  // were at the last paint.
  QWidget cover(nullptr, Qt::ToolTip);
  cover.setGeometry(window_->geometry());
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  const int exposures = events_.exposures;
  cover.hide();
  ASSERT_TRUE(QTest::qWaitFor([&] { return events_.exposures > exposures; }, 10000))
      << "the strip was not asked to show again";
  int differences = -1;
  EXPECT_TRUE(QTest::qWaitFor([&] { return (differences = Differences(WindowPixels(), PlainDrawing())) == 0; }, 5000))
      << differences << " pixels differ";
}

}  // namespace
}  // namespace zefo

int main(int argc, char** argv) {
  zefo::test::IsolateEnvironment();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
