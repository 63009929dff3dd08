// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The frames of the active routines, as the error report's backtrace walks them. What lies in a
// frame differs between CPUs: each CPU's own unit, console/frame_<cpu>.cpp, says where a frame
// keeps its link and its return address, and nothing else asks which CPU it is.
#pragma once

#include "console/system.hpp"

namespace console {

// A routine's frame: the address that __builtin_frame_address(0) gives inside the routine.
struct frame;

// The frame of the routine this is inlined into.
[[gnu::always_inline]] inline const frame* current_frame() {
  return static_cast<const frame*>(__builtin_frame_address(0));
}

// Where the frame keeps its link: the frame of its caller, or null for none. Gives null where
// the CPU cannot find it, as for a frame that is not live on a CPU whose frames vary in layout.
const void* link_slot(const frame* routine);
// Where the frame keeps its return address, the point in its caller to which it returns. Some
// CPUs keep it in the caller's frame, so the caller's frame is given too, or null where its link
// cannot be followed; such a CPU then gives null.
const void* return_address_slot(const frame* routine, const frame* caller);

// The caller's frame of a frame that is live on the stack, such as the current one.
inline const frame* caller_frame(const frame* routine) {
  const void* slot = link_slot(routine);
  return slot == nullptr ? nullptr : *static_cast<const frame* const*>(slot);
}

}  // namespace console
