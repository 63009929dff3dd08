// The trial of one press combination and the nested enumeration of all 512.
#include "solver/search.hpp"

namespace solver {
namespace {

// Toggling a cell also normalises it: any on value becomes 0, and 0 becomes 1.
inline void toggle(int index) { HA2[index] = HA2[index] == kOff ? kOn : kOff; }

// A set of cells as nine bits, bit k-1 standing for cell k.
using cell_set = std::uint16_t;
inline constexpr cell_set kAllCells = 0x1FF;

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
  // J1 is the outermost loop and so the most significant bit of the combination number. Each
  // loop carries the cells toggled an odd number of times by the buttons up to its own.
  // clang-format off
  for (J1 = 0; J1 <= 1; ++J1) { const cell_set to1 = toggled_by(J1, 1);
  for (J2 = 0; J2 <= 1; ++J2) { const cell_set to2 = to1 ^ toggled_by(J2, 2);
  for (J3 = 0; J3 <= 1; ++J3) { const cell_set to3 = to2 ^ toggled_by(J3, 3);
  for (J4 = 0; J4 <= 1; ++J4) { const cell_set to4 = to3 ^ toggled_by(J4, 4);
  for (J5 = 0; J5 <= 1; ++J5) { const cell_set to5 = to4 ^ toggled_by(J5, 5);
  for (J6 = 0; J6 <= 1; ++J6) { const cell_set to6 = to5 ^ toggled_by(J6, 6);
  for (J7 = 0; J7 <= 1; ++J7) { const cell_set to7 = to6 ^ toggled_by(J7, 7);
  for (J8 = 0; J8 <= 1; ++J8) { const cell_set to8 = to7 ^ toggled_by(J8, 8);
  for (J9 = 0; J9 <= 1; ++J9) { const cell_set to9 = to8 ^ toggled_by(J9, 9);
    if (to9 == must_toggle && try_combination()) return;
  }}}}}}}}}
  // clang-format on
}

}  // namespace solver
