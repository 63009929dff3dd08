// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Storage for the program-wide puzzle state.
#include "solver/board.hpp"

namespace solver {

cell HA[kBoardSlots];
cell HA2[kBoardSlots];
std::int16_t J1, J2, J3, J4, J5, J6, J7, J8, J9;
std::int16_t LABEL2;
std::int16_t I;

}  // namespace solver
