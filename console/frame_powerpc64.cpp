// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Frames on 64-bit POWER (ELFv2): the frame is the stack pointer, where the back chain to the
// caller's frame lies; a routine saves its link register in its caller's frame, two words up.
#include "console/frame.hpp"

namespace console {

const void* link_slot(const frame* routine) { return routine; }

const void* return_address_slot(const frame*, const frame* caller) {
  if (caller == nullptr) return nullptr;
  return reinterpret_cast<const char*>(caller) + 2 * sizeof(void*);
}

}  // namespace console
