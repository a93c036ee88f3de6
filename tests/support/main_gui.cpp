// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_env.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

// Runs the linked tests under a QApplication; the offscreen fallback must be set before that
// object picks its platform.
int main(int argc, char** argv) {
  zefo::test::IsolateEnvironment();
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
