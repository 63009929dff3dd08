// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The console runtime's program-wide state in one place.
#pragma once

#include <cstdint>

#include "console/frame.hpp"
#include "console/system.hpp"

namespace console {

struct runtime_state {
  // 0 while no I/O error is pending. While it is set, the read and write operations do nothing.
  std::uint16_t pending_io_error = 0;
  std::uint16_t error_number = 0;
  // Where the run was stopped; 0 while no error stop has been made.
  code_address error_address = 0;
  const frame* error_frame = nullptr;
  std::uint16_t exit_code = 0;
  // Set once an error stop or the normal end has begun; there is no way back.
  bool run_ending = false;
  // The start-up's own frame, the top of the stack that the walk may read: a link at or above it
  // ends the walk, so it ends at main's frame.
  const frame* outermost_frame = nullptr;
};

inline runtime_state state;

}  // namespace console
