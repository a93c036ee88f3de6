// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/message_box.h"

#include <gtest/gtest.h>

#include <string>

namespace zefo {
namespace {

// With no presenter and no window, ShowErr writes the caption, a blank and the text as one line to
// standard error.
TEST(MessageBox, WithoutAnyWindowTheBoxIsALineOnStandardError) {
  ::testing::internal::CaptureStderr();
  ShowErr("Файл не найден");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Ошибка : Файл не найден\n");
}

}  // namespace
}  // namespace zefo
