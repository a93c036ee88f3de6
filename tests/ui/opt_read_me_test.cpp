// SPDX-License-Identifier: GPL-3.0-or-later
// The read-me button and the about tab's link, with the real opener: a
// stand-in xdg-open first in PATH answers as the desktop would.

#include "test_env.h"
#include "dialogs/opt_window.h"

#include "settings/message_box.h"
#include "settings/paths.h"
#include "dialogs/credits.h"
#include "dialogs/read_me.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <vector>

namespace zefo {
namespace {

// A shell script named xdg-open records its arguments, which shows what the options window asks
// the desktop to open, while a presenter collects message boxes in `boxes_`. A test sets up PATH
// first, then triggers the button or link, waits for the opener to end or the box to arrive, and
// checks the outcome. PATH and the presenter belong to the whole process, so TearDown restores the
// one and clears the other. The address table at the end needs none of this.
class OptReadMe : public testing::Test {
 protected:
  void SetUp() override {
    path_ = qgetenv("PATH");
    SetMessagePresenter([this](const MessageBoxSpec& box) { boxes_.push_back(box); });
  }
  void TearDown() override {
    qputenv("PATH", path_);
    // The presenter holds a pointer to this fixture; left in place, it would write to a destroyed
    // `boxes_` at the next message.
    SetMessagePresenter({});
  }

  // An xdg-open that writes its arguments, one a line, to `log_`, waits a
  // little (the program it starts runs or fails) and exits with `status`.
  void InstallOpener(int status) {
    const QString dir = test::NewTempDir(QStringLiteral("opener"));
    log_ = dir + QStringLiteral("/arguments");
    const QString script = dir + QStringLiteral("/xdg-open");
    // The arguments go to a ".part" file that is then renamed, so `log_` appears only when it is
    // complete.
    test::WriteFile(script, QStringLiteral("#!/bin/sh\n"
                                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\n"
                                           "mv '%1.part' '%1'\n"
                                           "/bin/sleep 0.2\n"
                                           "exit %2\n")
                                .arg(log_)
                                .arg(status)
                                .toUtf8());
    // Without the execute bit the search through PATH would pass over the script and could find a
    // real xdg-open further on.
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The old PATH stays behind the new directory because the script itself needs mv from it.
    qputenv("PATH", QFile::encodeName(dir) + ":" + path_);
  }
  // Waits until every opener the window started has ended.
  static bool OpenersEnded(const TOpt& opt) {
    // An opener counts as ended once its QProcess is no longer among the window's children. With
    // no process started this is true at once, so the tests also check the arguments.
    return QTest::qWaitFor([&] { return opt.findChildren<QProcess*>().isEmpty(); }, 10000);
  }
  // One entry for each argument: a path broken at a space would show up as two.
  QStringList Arguments() const {
    return QString::fromUtf8(test::ReadFile(log_)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  void ExpectTheWarning() const {
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Не могу найти Блокнот!!!"));
    EXPECT_EQ(boxes_[0].caption, QStringLiteral("Ошибка запуска :"));
    EXPECT_EQ(boxes_[0].icon, MessageBoxSpec::Icon::Warning);
  }

  QByteArray path_;
  QString log_;
  std::vector<MessageBoxSpec> boxes_;
};

TEST_F(OptReadMe, OpensTheFileBesideTheExecutableAsOneArgument) {
  InstallOpener(0);
  TOpt opt;
  test::Child<QPushButton>(opt, "Helper")->click();
  ASSERT_TRUE(OpenersEnded(opt));
  EXPECT_EQ(Arguments(), QStringList{ExeDir() + kReadMeName});
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(OptReadMe, AnOpenerThatStartsAndThenFailsShowsTheWarning) {
  // xdg-open's answer when the desktop has no program for the type.
  InstallOpener(3);
  TOpt opt;
  test::Child<QPushButton>(opt, "Helper")->click();
  // The script is still in its 0.2 second sleep and no events have been handled since the click,
  // so a box here would mean a warning given before the exit status was known.
  EXPECT_TRUE(boxes_.empty()) << "the answer comes once the opener has ended";
  ASSERT_TRUE(OpenersEnded(opt));
  EXPECT_EQ(Arguments(), QStringList{ExeDir() + kReadMeName});
  ExpectTheWarning();
}

TEST_F(OptReadMe, NoOpenerAtAllShowsTheWarning) {
  // PATH is only an empty directory, so no xdg-open can be found. The test waits for the box
  // itself, as there may be no process to wait for.
  qputenv("PATH", QFile::encodeName(test::NewTempDir(QStringLiteral("empty-path"))));
  TOpt opt;
  opt.HelperClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes_.empty(); }, 10000));
  ExpectTheWarning();
}

TEST_F(OptReadMe, WithoutAProjectPageTheAboutLinkOpensTheReadMe) {
  ASSERT_TRUE(credits::HomePageUrl(credits::HomePage()).isEmpty()) << "this build names a page";
  InstallOpener(0);
  TOpt opt;
  auto* link = test::Child<QLabel>(opt, "ToSite");
  EXPECT_TRUE(link->text().contains(kReadMeName));
  EXPECT_FALSE(link->text().contains(QStringLiteral("example."))) << "no placeholder address";
  bool browserAsked = false;
  // Stands in for the browser: a link taken for a web address would set the flag.
  opt.SetUrlOpener([&](const QUrl&) { return browserAsked = true; });
  emit link->linkActivated(kReadMeName);
  ASSERT_TRUE(OpenersEnded(opt));
  EXPECT_FALSE(browserAsked);
  EXPECT_EQ(Arguments(), QStringList{ExeDir() + kReadMeName});
  EXPECT_TRUE(boxes_.empty());
}

TEST(HomePageUrl, OnlyAWebAddressIsAPage) {
  const struct {
    const char* configured;
    const char* url;  // "" for none
  } cases[] = {
      {"https://zefo.example/", "https://zefo.example/"},
      {" http://zefo.example/player ", "http://zefo.example/player"},
      {"", ""},
      {"zefo.example", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"https://", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(credits::HomePageUrl(QString::fromUtf8(c.configured)), QUrl(QString::fromUtf8(c.url))) << c.configured;
}

}  // namespace
}  // namespace zefo
