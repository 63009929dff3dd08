// The exhaustive search over the 512 press combinations.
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

// Finds the first combination, in ascending order of 256*J1 + 128*J2 + ... + J9, that solves the
// board, leaving J1 to J9 at its values and HA2, LABEL2 and I at those of its trial. The press
// patterns are linearly independent, so every board has exactly one, which is looked up by the
// cells that are off and then tried in full.
void search();

}  // namespace solver
