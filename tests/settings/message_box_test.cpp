#include "message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <vector>

namespace zefo {
namespace {

TEST(MessageBox, AnInstalledPresenterGetsEveryBox) {
  std::vector<MessageBoxSpec> shown;
  const MessagePresenter previous =
      SetMessagePresenter([&](const MessageBoxSpec& box) { shown.push_back(box); });
  EXPECT_FALSE(previous);
  ShowErr("Не могу записать тег");
  ShowMessage({"text", "Zefo", MessageBoxSpec::Icon::Information});
  EXPECT_TRUE(SetMessagePresenter({}));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Не могу записать тег");
  EXPECT_EQ(shown[0].caption, "Ошибка :");
  EXPECT_EQ(shown[0].icon, MessageBoxSpec::Icon::Warning);
  EXPECT_EQ(shown[1].caption, "Zefo");
}

TEST(MessageBox, ShowErrCarriesAtMost4095Characters) {
  QString text;
  SetMessagePresenter([&](const MessageBoxSpec& box) { text = box.text; });
  ShowErr(QString(5000, u'я'));
  SetMessagePresenter({});
  EXPECT_EQ(text, QString(4095, u'я'));
}

TEST(MessageBox, WithoutAPresenterAQMessageBoxIsShown) {
  QString text, caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool found = false;
  // Runs inside the box's own event loop and closes it.
  std::function<void()> inspect = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      QTimer::singleShot(10, inspect);
      return;
    }
    found = true;
    text = box->text();
    caption = box->windowTitle();
    icon = box->icon();
    buttons = box->standardButtons();
    box->accept();
  };
  QTimer::singleShot(0, inspect);
  ShowErr("Ошибка записи");
  ASSERT_TRUE(found);
  EXPECT_EQ(text, "Ошибка записи");
  EXPECT_EQ(caption, "Ошибка :");
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(buttons, QMessageBox::Ok);
}

}  // namespace
}  // namespace zefo
