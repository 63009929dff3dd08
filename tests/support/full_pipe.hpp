// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Filling a pipe to the brim, for a test whose next write to it must wait or find no room.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace test {

// Every filler byte, so that a test can tell them from what the program wrote after them.
inline constexpr char kFiller = 'x';

// Fills the pipe through the given write end until it takes no more, and gives how many bytes it
// took; the handle is left blocking or not as it was.
inline std::size_t fill_pipe(int handle) {
  const int flags = fcntl(handle, F_GETFL);
  fcntl(handle, F_SETFL, flags | O_NONBLOCK);
  const std::string filler(4096, kFiller);
  std::size_t size = 0;
  for (ssize_t taken; (taken = write(handle, filler.data(), filler.size())) > 0;) size += static_cast<std::size_t>(taken);
  fcntl(handle, F_SETFL, flags);
  return size;
}

}  // namespace test
