// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/player_core.h"

#include "playback/engine_lifecycle.h"
#include "playback/entry_labeller.h"

namespace zefo {

// Members are built in declaration order: the transport keeps references to the playlist and info
// line, so they must come before it and outlive it.
PlayerCore::PlayerCore(QObject* parent)
    : QObject(parent), playlist_(EntryLabeller()), transport_(playlist_, infoLine_), import_(playlist_) {}

PlayerCore::~PlayerCore() = default;

// Unqualified, the call would find this member and recurse.
bool PlayerCore::StartEngine(void* window, int bufferPosition) { return zefo::StartEngine(window, bufferPosition); }

void PlayerCore::ShutdownEngine() { zefo::ShutdownEngine(transport_); }

}  // namespace zefo
