// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Frames on 64-bit ARM: the frame pointer (x29) points at the frame record that the prologue
// stores, the caller's x29 and then the link register x30.
#include "console/frame.hpp"

namespace console {

const void* link_slot(const frame* routine) { return routine; }

const void* return_address_slot(const frame* routine, const frame*) {
  return reinterpret_cast<const char*>(routine) + sizeof(void*);
}

}  // namespace console
