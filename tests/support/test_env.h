// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <initializer_list>

namespace zefo::test {

// Gives this process its own empty HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and
// XDG_DATA_HOME under a fresh temporary folder, no session bus, and SDL's dummy audio driver,
// so a test never touches the real user's files and parallel tests never share
// a store, a lock or a socket. Called by the test mains before anything else.
void IsolateEnvironment();

// The temporary folder that holds this process's isolated folders.
QString TempRoot();

// A new empty folder under TempRoot(), named after `hint`.
QString NewTempDir(const QString& hint);

// The folder of the generated media fixtures (see tests/fixtures).
QString FixtureDir();
QString Fixture(const QString& name);

// Writes `bytes` to `path`, creating or replacing the file; fails the test on error.
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

// A 16-bit mono PCM WAV file of exactly `samples` samples at `rate` Hz (a
// quiet square wave).
QByteArray MonoWav(int rate, int samples);

// Whether every one of `tools` is a program on the PATH.
bool HaveExecutables(std::initializer_list<const char*> tools);

// The child of `parent` (a window's control, action or menu) named `name`;
// fails the test when there is none.
template <typename T>
T* Child(const QObject& parent, const QString& name) {
  T* child = parent.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << "no child named " << qPrintable(name);
  return child;
}

}  // namespace zefo::test
