// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Frames on RISC-V: the frame pointer (s0) points just above the pair that the prologue saves,
// so the caller's s0 lies two words below it and the return address ra one word below.
#include "console/frame.hpp"

namespace console {

const void* link_slot(const frame* routine) { return reinterpret_cast<const char*>(routine) - 2 * sizeof(void*); }

const void* return_address_slot(const frame* routine, const frame*) {
  return reinterpret_cast<const char*>(routine) - sizeof(void*);
}

}  // namespace console
