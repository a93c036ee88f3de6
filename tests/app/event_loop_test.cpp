// SPDX-License-Identifier: GPL-3.0-or-later
// Errors that reach the player's event loop. This test has its own main: the
// application object under test is the player's own.

#include "handoff/handoff_client.h"
#include "app/handoff_server.h"
#include "handoff/instance_paths.h"
#include "app/zefo_application.h"
#include "settings/io_error.h"
#include "settings/message_box.h"
#include "test_env.h"
#include "zefo_process.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <QEvent>
#include <QFile>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

namespace zefo::test {
namespace {

// Throws from its event handler, as a command whose file read fails.
class FailingCommand : public QObject {
 public:
  // Replaced between posts, so one object can both throw and succeed.
  std::function<void()> fail;
  int delivered = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    // Counted before fail() runs, so a delivery that throws is counted too.
    ++delivered;
    fail();
    return true;
  }
};

// Records boxes instead of opening them, as a modal box would hold up the test. The earlier
// presenter must come back: the recorder points into this fixture, and
// ShowsBoxesAsModalMessageBoxes needs real boxes.
class EventLoopErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetMessagePresenter([this](const MessageBoxSpec& box) { boxes_.append(box); });
  }
  void TearDown() override { SetMessagePresenter(previous_); }
  MessagePresenter previous_;
  QList<MessageBoxSpec> boxes_;
};

TEST_F(EventLoopErrors, AreShownCaptionedZefoAndTheProgramGoesOn) {
  struct Case {
    std::function<void()> fail;
    QString text;
  } const cases[] = {
      {[] { throw IoError(28); }, "I/O error 28"},
      {[] { throw std::runtime_error("broken list"); }, "broken list"},
  };
  FailingCommand command;
  for (const Case& c : cases) {
    boxes_.clear();
    command.fail = c.fail;
    QCoreApplication::postEvent(&command, new QEvent(QEvent::User));
    // Delivers at once, through the application object's notify(). An exception not caught there
    // would come out of this call and fail the test.
    QCoreApplication::sendPostedEvents(&command, QEvent::User);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, c.text);
    EXPECT_EQ(boxes_[0].caption, "Zefo");
    EXPECT_EQ(boxes_[0].icon, MessageBoxSpec::Icon::Critical);
  }
  // The boxes are not cleared this time, so the one counted below is still that of "broken list".
  command.fail = [] {};
  QCoreApplication::postEvent(&command, new QEvent(QEvent::User));
  QCoreApplication::sendPostedEvents(&command, QEvent::User);
  EXPECT_EQ(command.delivered, 3);
  EXPECT_EQ(boxes_.size(), 1) << "no box for a command that works";
}

TEST_F(EventLoopErrors, AFailingHandOffStillAnswersTheSecondStart) {
  const QString dir = NewTempDir("run");
  ::chmod(QFile::encodeName(dir).constData(), 0700);
  const QString path = InstancePaths::In(dir).socket;
  HandoffServer server(path);
  int calls = 0;
  QObject::connect(&server, &HandoffServer::handoffRequested, [&] {
    // Only the first round throws; the second shows that the server goes on serving.
    if (++calls == 1) throw IoError(5);
  });
  for (int round = 0; round < 2; ++round) {
    std::atomic<bool> done = false;
    NotifyResult result = NotifyResult::NoReceiver;
    // The call waits for its reply, and the server answers from this thread's event loop, so
    // calling it here would block both.
    std::thread sender([&] {
      result = NotifyRunningInstance(QFile::encodeName(path), 10000);
      done = true;
    });
    WaitUntil([&] { return done.load(); });
    sender.join();
    // Read after join(), so the plain variable needs no lock.
    EXPECT_EQ(result, NotifyResult::Replied) << "round " << round;
  }
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_EQ(boxes_[0].text, "I/O error 5");
}

TEST(ZefoApplication, ShowsBoxesAsModalMessageBoxes) {
  QString text, caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool found = false;
  // Runs inside the box's own event loop and closes it.
  std::function<void()> inspect = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The timer can fire before the box is up, so it looks again 10 ms later.
    if (box == nullptr) {
      QTimer::singleShot(10, inspect);
      return;
    }
    found = true;
    text = box->text();
    caption = box->windowTitle();
    icon = box->icon();
    buttons = box->standardButtons();
    // Ends the box's loop; without it ShowErr would not return.
    box->accept();
  };
  // Must be queued before ShowErr, which returns only once the box is closed.
  QTimer::singleShot(0, inspect);
  ShowErr("Ошибка записи");
  ASSERT_TRUE(found);
  EXPECT_EQ(text, "Ошибка записи");
  EXPECT_EQ(caption, "Ошибка :");
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(buttons, QMessageBox::Ok);
}

TEST(ZefoApplication, IsTitledZefoAndKeepsRunningWithoutWindows) {
  EXPECT_EQ(QCoreApplication::applicationName(), "Zefo");
  // Qt's default is true, which would end the program with its last window.
  EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}

}  // namespace
}  // namespace zefo::test

int main(int argc, char** argv) {
  zefo::test::IsolateEnvironment();
  // Qt reads this when the application object is built, so it must be set before that. A platform
  // already named is kept.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  // Qt allows one application object at a time, so all tests share this one.
  zefo::ZefoApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
