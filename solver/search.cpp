// The trial of one press combination and the nested enumeration of all 512.
#include "solver/search.hpp"

namespace solver {
namespace {

// Toggling a cell also normalises it: any on value becomes 0, and 0 becomes 1.
inline void toggle(int index) { HA2[index] = HA2[index] == kOff ? kOn : kOff; }

// A set of cells as nine bits, bit k-1 standing for cell k.
using cell_set = std::uint16_t;

constexpr cell_set cell_bit(int index) { return static_cast<cell_set>(1U << (index - 1)); }

struct toggle_sets {
  cell_set of_button[kButtons] = {};
};

constexpr toggle_sets make_toggle_sets() {
  toggle_sets sets;
  for (int button = 0; button < kButtons; ++button) {
    const press_pattern& pattern = kPressPatterns[button];
    for (int k = 0; k < pattern.count; ++k) sets.of_button[button] ^= cell_bit(pattern.cells[k]);
  }
  return sets;
}

inline constexpr toggle_sets kToggleSets = make_toggle_sets();

// The cells that button toggles when its switch is pressed, else none.
inline cell_set toggled_by(std::int16_t button_switch, int button) {
  return button_switch == kPressed ? kToggleSets.of_button[button - 1] : 0;
}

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
  // Only the on/off parity of each cell decides a trial, so a combination whose parity cannot
  // turn every cell on is passed over without rebuilding HA2; the one that can is tried in full.
  const cell_set must_toggle = off_cells();
  // The loops run on register copies of the switches, and J1 to J9 receive them for a trial:
  // stores to them on every step would cost more than all the rest of the search.
  // j1 is the outermost loop and so the most significant bit of the combination number. Each
  // loop carries the cells toggled an odd number of times by the buttons up to its own.
  // clang-format off
  for (std::int16_t j1 = 0; j1 <= 1; ++j1) { const cell_set to1 = toggled_by(j1, 1);
  for (std::int16_t j2 = 0; j2 <= 1; ++j2) { const cell_set to2 = to1 ^ toggled_by(j2, 2);
  for (std::int16_t j3 = 0; j3 <= 1; ++j3) { const cell_set to3 = to2 ^ toggled_by(j3, 3);
  for (std::int16_t j4 = 0; j4 <= 1; ++j4) { const cell_set to4 = to3 ^ toggled_by(j4, 4);
  for (std::int16_t j5 = 0; j5 <= 1; ++j5) { const cell_set to5 = to4 ^ toggled_by(j5, 5);
  for (std::int16_t j6 = 0; j6 <= 1; ++j6) { const cell_set to6 = to5 ^ toggled_by(j6, 6);
  for (std::int16_t j7 = 0; j7 <= 1; ++j7) { const cell_set to7 = to6 ^ toggled_by(j7, 7);
  for (std::int16_t j8 = 0; j8 <= 1; ++j8) { const cell_set to8 = to7 ^ toggled_by(j8, 8);
  for (std::int16_t j9 = 0; j9 <= 1; ++j9) { const cell_set to9 = to8 ^ toggled_by(j9, 9);
    if (to9 != must_toggle) continue;
    J1 = j1; J2 = j2; J3 = j3; J4 = j4; J5 = j5; J6 = j6; J7 = j7; J8 = j8; J9 = j9;
    if (try_combination()) return;
  }}}}}}}}}
  // clang-format on
}

}  // namespace solver
