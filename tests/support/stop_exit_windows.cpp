// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// On Windows the run ends with the status of a console program stopped by Ctrl-C, whichever key.
#include <gtest/gtest.h>

#include "tests/support/stop_exit.hpp"

namespace test {

std::function<bool(int)> ended_by_stop_key(console::stop_key) {
  return testing::ExitedWithCode(static_cast<int>(0xC000013AU));
}

// The keys come as console events, which no signal disposition of the caller's can hold back.
void give_stop_keys_their_defaults() {}
void ignore_stop_keys() {}

// Windows writes no core image of its own.
void allow_core_images() {}

}  // namespace test
