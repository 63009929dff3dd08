// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that every board has one solving press combination, and that the search finds it.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "solver/board.hpp"
#include "solver/search.hpp"

namespace {

using solver::cell;
using board = std::array<cell, 9>;

void enter(const board& cells) {
  for (int k = 0; k < 9; ++k) solver::HA[k + 1] = cells[static_cast<std::size_t>(k)];
}

int combination_number() {
  int number = 0;
  for (int button = 1; button <= 9; ++button) number = 2 * number + *solver::switches[button - 1];
  return number;
}

std::vector<int> pressed_buttons() {
  std::vector<int> pressed;
  for (int button = 1; button <= 9; ++button) {
    if (*solver::switches[button - 1] == 1) pressed.push_back(button);
  }
  return pressed;
}

// An independent model, from the grid's geometry rather than the program's table of patterns:
// the cells that a combination toggles an odd number of times, bit k standing for cell k + 1.
unsigned toggled_cells(int number) {
  unsigned toggled = 0;
  for (int button = 1; button <= 9; ++button) {
    if (((number >> (9 - button)) & 1) == 0) continue;
    const int row = (button - 1) / 3, column = (button - 1) % 3;
    for (int k = 0; k < 9; ++k) {
      const int r = k / 3, c = k % 3;
      const int distance = (r > row ? r - row : row - r) + (c > column ? c - column : column - c);
      if (distance <= 1) toggled ^= 1U << k;
    }
  }
  return toggled;
}

bool presses_turn_all_on(const board& cells, int number) {
  unsigned off = 0;
  for (int k = 0; k < 9; ++k) {
    if (cells[static_cast<std::size_t>(k)] == 0) off |= 1U << k;
  }
  return toggled_cells(number) == off;
}

TEST(PressPatterns, AreTheGridsNeighboursAndGiveEveryBoardExactlyOneSolvingCombination) {
  // The program's table, button by button, against the model's cells of that one button alone:
  // its own cell and the orthogonal neighbours, in ascending order.
  for (int button = 1; button <= 9; ++button) {
    const solver::press_pattern& pattern = solver::kPressPatterns[button - 1];
    const unsigned geometry = toggled_cells(1 << (9 - button));
    std::vector<int> expected;
    for (int k = 0; k < 9; ++k) {
      if ((geometry >> k) & 1U) expected.push_back(k + 1);
    }
    ASSERT_LE(pattern.count, 5) << "button " << button;
    EXPECT_EQ(std::vector<int>(pattern.cells, pattern.cells + pattern.count), expected) << "button " << button;
  }
  // The 512 combinations toggle 512 different sets of cells, so the nine press patterns are
  // independent: each on/off board is solved by one combination only, which is then the first.
  std::vector<bool> seen(512, false);
  for (int number = 0; number < 512; ++number) {
    const unsigned toggled = toggled_cells(number);
    ASSERT_FALSE(seen[toggled]) << "combination " << number << " toggles what an earlier one toggles";
    seen[toggled] = true;
  }
}

TEST(Search, SolvesTheKnownBoardsAfterTryingEveryEarlierCombination) {
  struct row {
    board cells;
    std::vector<int> pressed;
    int number;
  };
  const row rows[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 3, 5, 7, 9}, 341},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, 0},
      {{1, 0, 0, 0, 0, 0, 0, 0, 0}, {5, 6, 8, 9}, 27},
      {{0, 0, 0, 0, 1, 0, 0, 0, 0}, {1, 2, 3, 4, 6, 7, 8, 9}, 495},
      {{1, 1, 1, 1, 0, 1, 1, 1, 1}, {2, 4, 5, 6, 8}, 186},
      {{0, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 3, 6, 7, 8}, 334},
      {{1, 0, 1, 0, 1, 0, 1, 0, 1}, {2, 4, 6, 8}, 170},
      {{0, 1, 0, 1, 0, 1, 0, 1, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 511},
      {{5, 0, -3, 0, 1, 0, 0, 0, 0}, {1, 2, 3, 8}, 450},
      {{1, 0, 1, 0, 1, 0, 0, 0, 0}, {1, 2, 3, 8}, 450},
      {{2, 2, 2, 2, 2, 2, 2, 2, 2}, {}, 0},
      {{32767, -32768, 7, -1, 1, 9, 100, -7, 2}, {}, 0},
  };
  for (const row& r : rows) {
    enter(r.cells);
    solver::search();
    EXPECT_EQ(pressed_buttons(), r.pressed) << "board number " << (&r - rows);
    EXPECT_EQ(combination_number(), r.number) << "board number " << (&r - rows);
    // The combinations are tried one by one from 0, and the first that solves ends the search.
    EXPECT_EQ(solver::trials_made, r.number + 1) << "board number " << (&r - rows);
  }
}

TEST(Search, EveryOnOffBoardGetsTheCombinationThatSolvesIt) {
  for (int bits = 0; bits < 512; ++bits) {
    board cells{};
    for (int k = 0; k < 9; ++k) cells[static_cast<std::size_t>(k)] = static_cast<cell>((bits >> k) & 1);
    enter(cells);
    solver::search();
    const int found = combination_number();
    // Being the only one, it is also the first in the order of the search.
    ASSERT_TRUE(presses_turn_all_on(cells, found)) << "board " << bits << " combination " << found;
    EXPECT_EQ(solver::trials_made, found + 1) << "board " << bits;
    EXPECT_EQ(solver::LABEL2, 1);
    EXPECT_EQ(solver::I, 10);
  }
}

TEST(Search, LeavesTheEnteredBoardAsItWasAndIgnoresTheSpareSlots) {
  const board cells = {7, 0, -3, 0, 0, 0, 0, 0, 0};
  enter(cells);
  solver::HA[0] = 0;
  solver::HA[10] = 0;
  solver::search();
  const int plain = combination_number();

  solver::HA[0] = -123;
  solver::HA[10] = 32767;
  solver::search();
  EXPECT_EQ(combination_number(), plain);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(solver::HA[k + 1], cells[static_cast<std::size_t>(k)]);
  EXPECT_EQ(solver::HA[0], -123);
  EXPECT_EQ(solver::HA[10], 32767);
  // The last trial copied all eleven slots.
  EXPECT_EQ(solver::HA2[0], -123);
  EXPECT_EQ(solver::HA2[10], 32767);
}

TEST(Search, TrialBoardHoldsTheLastTrialWithToggledCellsNormalised) {
  // Presses 1, 2, 3 and 8 toggle cell 1 (entered as 5) and cell 3 (entered as -3) twice each:
  // they end at 1, not at the values entered.
  enter({5, 0, -3, 0, 1, 0, 0, 0, 0});
  solver::search();
  const cell expected[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(solver::HA2[k + 1], expected[k]) << "cell " << k + 1;

  // No presses at all: every cell keeps the value it was entered with.
  enter({2, -5, 3, 4, 5, 6, 7, 8, 9});
  solver::search();
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(solver::HA2[k], solver::HA[k]) << "cell " << k;
}

}  // namespace
