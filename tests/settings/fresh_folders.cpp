// SPDX-License-Identifier: GPL-3.0-or-later
// Every test of this suite starts with its own empty HOME, XDG_CONFIG_HOME,
// XDG_RUNTIME_DIR and TMPDIR. Several tests point them elsewhere or leave
// the store in a state the next test must not inherit (a folder where the
// file belongs), and the whole suite may run in one process.

#include "test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

namespace zefo::test {
namespace {

class FreshFolders : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& /*test*/) override {
    const QString root = NewTempDir(QStringLiteral("test"));
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
      const QByteArray folder = QFile::encodeName(root) + '/' + variable;
      ::mkdir(folder.constData(), 0700);
      qputenv(variable, folder);
    }
  }
};

[[maybe_unused]] const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);
  return true;
}();

}  // namespace
}  // namespace zefo::test
