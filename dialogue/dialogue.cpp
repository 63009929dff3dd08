// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Nine prompts with one retry each for a value other than 0 or 1, the answer and the credit line.
#include "dialogue/dialogue.hpp"

#include <cstdint>
#include <string_view>

#include "console/input.hpp"
#include "console/output.hpp"
#include "console/run.hpp"
#include "solver/board.hpp"
#include "solver/search.hpp"

namespace dialogue {
namespace {

constexpr std::string_view kPrompt = "please write down the ";
constexpr std::string_view kAgain = "again";
constexpr std::string_view kAnswerHeading = "the answer is";
constexpr std::string_view kCredit = "Vendrix chu pin";

}  // namespace

void main() {
  using namespace console;
  using namespace solver;

  // The first pass and the retry are statements of their own, so that each failed check returns
  // to a place, and names a line, of its own.
  for (I = kFirstCell; I <= kLastCell; ++I) {
    write_text(kPrompt);
    write_integer(I);
    end_write_line();
    io_check();

    const std::int32_t value = read_integer();
    // The cell keeps the low 16 bits even when the range check is about to stop the run.
    HA[I] = static_cast<cell>(value);
    range_check(value, kCellLow, kCellHigh);
    skip_line();
    io_check();

    if (HA[I] == kOff || HA[I] == kOn) continue;

    write_text(kPrompt);
    write_integer(I);
    write_char(' ');
    write_text(kAgain);
    end_write_line();
    io_check();

    // A retry value stands whatever it is.
    const std::int32_t retry_value = read_integer();
    HA[I] = static_cast<cell>(retry_value);
    range_check(retry_value, kCellLow, kCellHigh);
    skip_line();
    io_check();
  }

  search();

  write_text(kAnswerHeading);
  end_write_line();
  io_check();
  for (int button = 1; button <= kButtons; ++button) {
    if (*switches[button - 1] != kPressed) continue;
    write_integer(button);
    write_char(' ');
    end_write();
    io_check();
  }
  end_write_line();
  io_check();
  write_text(kCredit);
  end_write_line();
  io_check();

  // Each value read has discarded the rest of its line, so each wait is one more whole line.
  skip_line();
  io_check();
  skip_line();
  io_check();

  normal_end();
}

}  // namespace dialogue
