// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The press patterns, the trial of one combination, and the search over all 512 in order.
#pragma once

#include <cstdint>

#include "solver/board.hpp"

namespace solver {

// The cells one button toggles, in the order it toggles them: its own cell and its
// orthogonal neighbours, ascending. Nothing wraps around the edges of the grid.
struct press_pattern {
  int count;
  int cells[5];
};

inline constexpr press_pattern kPressPatterns[kButtons] = {
    {3, {1, 2, 4}},    {4, {1, 2, 3, 5}}, {3, {2, 3, 6}},
    {4, {1, 4, 5, 7}}, {5, {2, 4, 5, 6, 8}}, {4, {3, 5, 6, 9}},
    {3, {4, 7, 8}},    {4, {5, 7, 8, 9}}, {3, {6, 8, 9}},
};

// Tries the current combination J1 to J9 on a fresh copy of HA: copies all eleven slots into
// HA2, applies the presses in button order, runs the goal test into LABEL2 and I.
// Gives whether all nine cells of HA2 are on.
bool try_combination();

// Finds the first combination, in ascending order of 256*J1 + 128*J2 + ... + J9 from 0, that
// solves the board: tries them one by one on the board's on/off bits, stops at the first whose
// presses leave all nine cells on, leaves J1 to J9 at its values, and tries it in full, so that
// HA2, LABEL2 and I hold what its trial gives.
void search();

// The number of combinations the last search tried: the solving combination's number plus one.
extern int trials_made;

}  // namespace solver
