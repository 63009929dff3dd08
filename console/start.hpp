// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The console runtime at program start: its channels bound, and the reset that puts all of it back so.
#pragma once

namespace console {

// Binds the input channel to handle 0 and both output channels to handle 1, all empty.
void bind_standard_channels();

// Puts the whole runtime back as it is at program start: its state and the pending stop key
// emptied, the channels bound anew and empty.
void reset_state();

}  // namespace console
