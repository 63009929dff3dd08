// Frames on IBM Z (s390x), built with -mbackchain: the frame starts with the back chain to the
// caller's frame, and the routine saves r14, its return address, in the register save area of
// that frame, in r14's own slot at 14 words.
#include "console/frame.hpp"

namespace console {

constexpr int kReturnRegister = 14;

const void* link_slot(const frame* routine) { return routine; }

const void* return_address_slot(const frame* routine, const frame*) {
  return reinterpret_cast<const char*>(routine) + kReturnRegister * sizeof(void*);
}

}  // namespace console
