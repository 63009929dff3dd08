// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// How a process ends after a stop key, as each system shows it to whoever waits for it, and how a
// test's child is made ready to meet the keys.
#pragma once

#include <functional>

#include "console/system.hpp"

namespace test {

// For a death test: whether the child ended as the program ends after the given key's stop.
std::function<bool(int)> ended_by_stop_key(console::stop_key key);

// In a child that is to meet the stop keys: they act as for a job in a terminal's foreground,
// whatever the test's own caller left them at (a shell ignores them for a job it starts in the
// background, and the ignoring is inherited).
void give_stop_keys_their_defaults();

// In a child whose caller is to ignore the stop keys, as a shell does for a background job.
void ignore_stop_keys();

// In such a child: a core image would be written if the program let one be, so that a test can
// show that none is.
void allow_core_images();

}  // namespace test
