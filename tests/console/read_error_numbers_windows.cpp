// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// A failed read is numbered by GetLastError(), with the three conditions that have numbers of
// their own given those: 19, 21 and 32 become 150, 152 and 5.
#include <windows.h>

#include "tests/console/read_error_numbers.hpp"

namespace test {

std::vector<read_error_numbering> read_error_numberings() {
  return {
      {ERROR_WRITE_PROTECT, 150}, {ERROR_NOT_READY, 152}, {ERROR_SHARING_VIOLATION, 5},
      {ERROR_ACCESS_DENIED, 5}, {ERROR_INVALID_HANDLE, 6}, {ERROR_CRC, 23},
      // Only a fake can fail with no code at all; the number is never 0.
      {ERROR_SUCCESS, ERROR_READ_FAULT},
  };
}

}  // namespace test
