// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The stop keys on every system: the one pending key, a key recognised where it arrives, and its stop taken.
#pragma once

#include "console/frame.hpp"
#include "console/system.hpp"

namespace console {

// Records the key unless one is already pending, so that two quick presses give one report.
// Safe in a signal handler and on another thread.
void record_stop_key(stop_key key);
// Called by the system's file where a key arrives: records it, then makes a read that waits for
// input come back, where the key alone would not. Safe in a signal handler and on another thread.
void recognise_stop_key(stop_key key);
// The key that is pending, or no_stop_key.
stop_key pending_stop_key();
// Gives the pending key and leaves none pending.
stop_key remove_pending_stop_key();

// Whether a key is pending whose stop is still to be taken: none is, once a stop has been made.
bool stop_key_pending();
// Takes the pending key: the run stops with report 0 at the point and frame given, and then ends
// as the key ends a program on this system.
[[noreturn]] void stop_for_key(code_address point, const frame* stopped_frame);
// Takes a pending key, if there is one, at the caller's own point and frame: the read and write
// statements call it at each step where a key may have come.
[[gnu::noinline]] void take_pending_stop();

}  // namespace console
