// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Frames on IBM Z (s390x), built with -mbackchain: a routine's frame is the stack pointer it was
// called with, at the bottom of its caller's frame, where the caller keeps the back chain to its
// own frame; the routine saves r14, its return address, in the register save area there, in
// r14's own slot 14 words up.
#include "console/frame.hpp"

namespace console {

constexpr int kReturnRegister = 14;

const void* link_slot(const frame* routine) { return routine; }

const void* return_address_slot(const frame* routine, const frame*) {
  return reinterpret_cast<const char*>(routine) + kReturnRegister * sizeof(void*);
}

}  // namespace console
