// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The trial of one press combination, and the search that tries all 512 in ascending order.
#include "solver/search.hpp"

namespace solver {

int trials_made = 0;

namespace {

// Toggling a cell also normalises it: any on value becomes 0, and 0 becomes 1.
inline void toggle(int index) { HA2[index] = HA2[index] == kOff ? kOn : kOff; }

// A set of cells as nine bits, bit k-1 standing for cell k.
using cell_set = std::uint16_t;

constexpr cell_set cell_bit(int index) { return static_cast<cell_set>(1U << (index - 1)); }

// The combination number is 256*J1 + ... + J9: button b's switch is bit 9 - b.
constexpr int kCombinations = 512;
constexpr bool pressed_in(int number, int button) { return ((number >> (kButtons - button)) & 1) != 0; }

// For each combination, the cells its presses toggle an odd number of times. Only a cell's
// parity decides whether it ends on, so these are the cells that a trial turns over.
struct toggled_cells {
  cell_set by_combination[kCombinations] = {};
};

constexpr toggled_cells make_toggled_cells() {
  toggled_cells toggled;
  for (int number = 0; number < kCombinations; ++number) {
    for (int button = 1; button <= kButtons; ++button) {
      if (!pressed_in(number, button)) continue;
      const press_pattern& pattern = kPressPatterns[button - 1];
      for (int k = 0; k < pattern.count; ++k) toggled.by_combination[number] ^= cell_bit(pattern.cells[k]);
    }
  }
  return toggled;
}

inline constexpr toggled_cells kToggled = make_toggled_cells();

// No two combinations toggle the same cells, so each of the 512 sets of cells is toggled by
// exactly one: every on/off board has one solving combination, and the search always meets it.
constexpr bool toggle_distinct_cells() {
  bool seen[kCombinations] = {};
  for (const cell_set cells : kToggled.by_combination) {
    if (seen[cells]) return false;
    seen[cells] = true;
  }
  return true;
}
static_assert(toggle_distinct_cells());

cell_set off_cells() {
  cell_set off = 0;
  for (int index = kFirstCell; index <= kLastCell; ++index) {
    if (HA[index] == kOff) off |= cell_bit(index);
  }
  return off;
}

}  // namespace

bool try_combination() {
  for (int slot = 0; slot < kBoardSlots; ++slot) HA2[slot] = HA[slot];
  for (int button = 0; button < kButtons; ++button) {
    if (*switches[button] != kPressed) continue;
    const press_pattern& pattern = kPressPatterns[button];
    for (int k = 0; k < pattern.count; ++k) toggle(pattern.cells[k]);
  }
  // Every cell is examined; an off cell does not end the test early.
  LABEL2 = 1;
  for (I = kFirstCell; I <= kLastCell; ++I) {
    if (HA2[I] == kOff) LABEL2 = 0;
  }
  return LABEL2 == 1;
}

void search() {
  // Each trial works on the board's nine on/off bits: a combination leaves all nine cells on
  // when the cells its presses toggle are exactly those that are off. The first one ends it.
  const cell_set off = off_cells();
  int number = 0;
  trials_made = 1;
  while (kToggled.by_combination[number] != off) {
    ++number;
    ++trials_made;
  }
  for (int button = 1; button <= kButtons; ++button) {
    *switches[button - 1] = pressed_in(number, button) ? kPressed : std::int16_t{0};
  }
  // The combination found, tried in full, so that HA2, LABEL2 and I hold what its trial gives.
  try_combination();
}

}  // namespace solver
