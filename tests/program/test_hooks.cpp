// SPDX-License-Identifier: GPL-3.0-or-later
// The test hooks of the test build of zefo-player, installed before main
// runs, from the environment the test gives the process.

#include "message_log.h"

namespace {

const bool kMessageLog = zefo::test::InstallMessageLogFromEnvironment();

}  // namespace
