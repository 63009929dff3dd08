// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Frames on x86-64 and 32-bit x86: the frame pointer points at the saved frame pointer of the
// caller, with the return address that the call pushed just above it.
#include "console/frame.hpp"

namespace console {

const void* link_slot(const frame* routine) { return routine; }

const void* return_address_slot(const frame* routine, const frame*) {
  return reinterpret_cast<const char*>(routine) + sizeof(void*);
}

}  // namespace console
