// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// A thread's or a process's state as Linux's /proc shows it, read in one place for every test.
#pragma once

#include <fstream>
#include <string>

namespace test {

// The state letter of a stat file in /proc, such as "/proc/self/task/TID/stat": 'S' for one
// asleep in the kernel, 'Z' for a process that has ended and not been waited for, '?' for none.
inline char thread_state(const std::string& stat_path) {
  std::ifstream file(stat_path);
  std::string line;
  std::getline(file, line);
  // The command's name, in parentheses, may hold blanks and parentheses of its own.
  const std::size_t name_end = line.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= line.size() ? '?' : line[name_end + 2];
}

}  // namespace test
