// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

// Runs the linked GoogleTest cases under a QCoreApplication, after the environment has been
// isolated.
int main(int argc, char** argv) {
  zefo::test::IsolateEnvironment();
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
