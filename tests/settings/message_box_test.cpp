// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/message_box.h"

#include <gtest/gtest.h>

#include <vector>

namespace zefo {
namespace {

// Checks that an installed presenter receives the boxes of both ShowErr and ShowMessage, and that
// long error texts are cut. Each test installs its own presenter and takes it out again, since the
// first one expects to find none installed.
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
  // Taken out while `text` still exists, because the presenter holds a reference to it.
  SetMessagePresenter({});
  EXPECT_EQ(text, QString(4095, u'я'));
}

}  // namespace
}  // namespace zefo
