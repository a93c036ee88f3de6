// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

namespace zefo::test {

// Runs Debian's python3 (the one python3-mutagen is installed for) on
// `script` with `args`; fails the test when it does not exit with 0.
QByteArray RunPython(const QByteArray& script, const QStringList& args = {});

}  // namespace zefo::test
