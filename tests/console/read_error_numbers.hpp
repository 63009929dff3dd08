// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// What a failed read with each of a few of the system's own codes is numbered: one table for
// each system, checked by one test.
#pragma once

#include <cstdint>
#include <vector>

namespace test {

struct read_error_numbering {
  int code;
  std::uint16_t number;
};

std::vector<read_error_numbering> read_error_numberings();

}  // namespace test
