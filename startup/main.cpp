// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The program's entry: binds the standard channels, sets up the stop keys and runs the dialogue.
#include "console/frame.hpp"
#include "console/start.hpp"
#include "console/state.hpp"
#include "console/system.hpp"
#include "dialogue/dialogue.hpp"

// Arguments and environment are accepted and ignored.
int main() {
  console::bind_standard_channels();
  console::let_failed_writes_be_reported();
  console::install_stop_keys();
  // The backtrace of an error report ends at the dialogue's frame, which links to this one.
  console::state.outermost_frame = console::current_frame();
  dialogue::main();
}
