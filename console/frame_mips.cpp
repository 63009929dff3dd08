// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Frames on 64-bit MIPS: the frame pointer equals the stack pointer once the frame is made, and
// the prologue saves the caller's frame pointer and the return address at the top of the frame,
// two words and one word below the caller's frame. How big a frame is, only the unwind tables
// tell: they find the caller's frame of a frame that is live on the stack, and of no other.
#include <unwind.h>

#include "console/frame.hpp"

namespace console {
namespace {

struct caller_search {
  const frame* routine = nullptr;
  bool routine_found = false;
  const frame* caller = nullptr;
};

// Each step gives a routine's point and the frame of the routine it called, which on MIPS is
// that routine's stack pointer and so its frame: the step after the frame sought gives its caller.
_Unwind_Reason_Code look_for_caller(_Unwind_Context* context, void* argument) {
  auto* search = static_cast<caller_search*>(argument);
  const auto* stack_pointer = reinterpret_cast<const frame*>(_Unwind_GetCFA(context));
  if (search->routine_found) {
    search->caller = stack_pointer;
    return _URC_END_OF_STACK;
  }
  search->routine_found = stack_pointer == search->routine;
  return _URC_NO_REASON;
}

const char* bytes_of(const frame* routine) { return reinterpret_cast<const char*>(routine); }

}  // namespace

const void* link_slot(const frame* routine) {
  caller_search search = {.routine = routine};
  _Unwind_Backtrace(look_for_caller, &search);
  if (search.caller == nullptr) return nullptr;
  return bytes_of(search.caller) - 2 * sizeof(void*);
}

const void* return_address_slot(const frame*, const frame* caller) {
  if (caller == nullptr) return nullptr;
  return bytes_of(caller) - sizeof(void*);
}

}  // namespace console
