// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The board as entered, the trial board and the press switches: the program-wide state of the puzzle.
// The names HA, HA2, J1 to J9, LABEL2 and I, and the search's full trial on HA2, are the model's own.
#pragma once

#include <cstdint>
#include <limits>

namespace solver {

using cell = std::int16_t;

// The values a cell can hold; a value read outside them stops the run.
inline constexpr std::int32_t kCellLow = std::numeric_limits<cell>::min();
inline constexpr std::int32_t kCellHigh = std::numeric_limits<cell>::max();

inline constexpr int kFirstCell = 1;
inline constexpr int kLastCell = 9;
// Slots 0 and 10 belong to the index range but hold no cell.
inline constexpr int kBoardSlots = 11;
inline constexpr int kButtons = 9;

// 0 is off; every other value is on.
inline constexpr cell kOff = 0;
inline constexpr cell kOn = 1;
inline constexpr std::int16_t kPressed = 1;

// The board as the user entered it; the search only reads it.
extern cell HA[kBoardSlots];
// The trial board: a copy of all of HA with a combination's presses tried on it in full.
extern cell HA2[kBoardSlots];
// The press switches, one per button: 0 not pressed, 1 pressed.
extern std::int16_t J1, J2, J3, J4, J5, J6, J7, J8, J9;
// 1 when the trial board has all nine cells on.
extern std::int16_t LABEL2;
// The cell counter, shared by the input loop and the goal test; their uses never overlap.
extern std::int16_t I;

// The switches in button order, so that button k's switch is *switches[k - 1].
inline std::int16_t* const switches[kButtons] = {&J1, &J2, &J3, &J4, &J5, &J6, &J7, &J8, &J9};

}  // namespace solver
