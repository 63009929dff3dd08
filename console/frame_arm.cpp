// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Frames on 32-bit ARM in the ARM instruction set (built with -marm): GCC points the frame
// pointer (r11) at the saved link register lr, with the caller's r11 in the word below it. In
// Thumb code r7 points at the bottom of the locals instead, with no fixed record.
#include "console/frame.hpp"

namespace console {

const void* link_slot(const frame* routine) { return reinterpret_cast<const char*>(routine) - sizeof(void*); }

const void* return_address_slot(const frame* routine, const frame*) { return routine; }

}  // namespace console
