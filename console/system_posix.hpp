// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Which signal each stop key comes as on POSIX systems, said once for the seam and its tests.
#pragma once

#include <csignal>

#include "console/system.hpp"

namespace console {

struct key_signal {
  stop_key key;
  int signal_number;
};

// The terminal's interrupt and quit keys; a terminal has no break key.
inline constexpr key_signal kStopKeySignals[] = {{interrupt_key, SIGINT}, {quit_key, SIGQUIT}};

// The signal that the key comes as.
int signal_of(stop_key key);

// Every stop key's signal, to hold the keys back or let them through together.
sigset_t stop_key_signals();

}  // namespace console
