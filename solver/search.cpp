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

// The combination number is 256*J1 + ... + J9: button b's switch is bit 9 - b.
constexpr int kCombinations = 512;
constexpr bool pressed_in(int number, int button) { return ((number >> (kButtons - button)) & 1) != 0; }

// For every set of cells to toggle, the combination that toggles exactly those. The nine press
// patterns are independent, so each set has one such combination; going through them in the
// search's order keeps the first even if a set had more.
struct solution_table {
  std::int16_t combination_for[kCombinations] = {};
  bool found[kCombinations] = {};
};

constexpr solution_table make_solution_table() {
  solution_table table;
  for (int number = 0; number < kCombinations; ++number) {
    cell_set toggled = 0;
    for (int button = 1; button <= kButtons; ++button) {
      if (pressed_in(number, button)) toggled ^= kToggleSets.of_button[button - 1];
    }
    if (table.found[toggled]) continue;
    table.found[toggled] = true;
    table.combination_for[toggled] = static_cast<std::int16_t>(number);
  }
  return table;
}

inline constexpr solution_table kSolutions = make_solution_table();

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
  // Only the on/off parity of each cell decides a trial, so of the 512 combinations the only one
  // that can turn every cell on is the one that toggles exactly the cells that are off: it is
  // looked up, and then tried in full as the search would have tried it.
  const int number = kSolutions.combination_for[off_cells()];
  for (int button = 1; button <= kButtons; ++button) {
    *switches[button - 1] = pressed_in(number, button) ? kPressed : std::int16_t{0};
  }
  try_combination();
}

}  // namespace solver
