// The system's own calls behind the seam.
#include "console/system.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace console {
namespace {

bool handle_is_character_device(int handle) {
  struct stat status;
  return fstat(handle, &status) == 0 && S_ISCHR(status.st_mode);
}

constexpr system_calls kNativeCalls = {::read, ::write, handle_is_character_device};

}  // namespace

system_calls native_system_calls() { return kNativeCalls; }

system_calls system = kNativeCalls;

}  // namespace console
