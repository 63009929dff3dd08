// The one seam between the console runtime and the system: every read and write call goes here.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace console {

// Plain function pointers, so that a test can put its own in their place to deliver input in
// pieces, fail a read or shorten a write. On failure read and write give -1 and set errno,
// exactly like the system's calls.
struct system_calls {
  ssize_t (*read)(int handle, void* buffer, std::size_t size);
  ssize_t (*write)(int handle, const void* buffer, std::size_t size);
  // Whether the handle is a character device, such as a console, rather than a file.
  bool (*is_character_device)(int handle);
};

extern system_calls system;

// The calls of the system itself.
system_calls native_system_calls();

}  // namespace console
