// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// A failed read is numbered by its errno, with the conditions that have numbers of their own
// given those.
#include <cerrno>

#include "tests/console/read_error_numbers.hpp"

namespace test {

std::vector<read_error_numbering> read_error_numberings() {
  return {
      {EIO, 5}, {EISDIR, 21}, {EROFS, 150}, {ENOMEDIUM, 152},
      // Only a fake can fail with no code at all; the number is never 0.
      {0, EIO},
  };
}

}  // namespace test
