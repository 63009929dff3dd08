// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Whether a pseudo-terminal can be opened here: a build daemon may run the tests without one.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace test {

// Empty if a pseudo-terminal can be opened now, both its ends; otherwise why not, for a test's skip.
inline std::string why_no_pseudo_terminal() {
  int leader = -1;
  int follower = -1;
  if (openpty(&leader, &follower, nullptr, nullptr, nullptr) != 0) {
    return std::string("no pseudo-terminal can be opened here (openpty: ") + std::strerror(errno) + ")";
  }
  close(leader);
  close(follower);
  return {};
}

}  // namespace test
