// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Coverage-guided fuzzing of the input operations: arbitrary bytes, cut into deliveries where the
// fuzzer chooses, read as a dialogue reads them. Traps unless the values and errors are the same
// as for the bytes in one delivery, and every value given without error reads back from its
// decimal form.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/error_numbers.hpp"
#include "console/input.hpp"
#include "solver/board.hpp"
#include "tests/support/console_fake.hpp"

namespace {

constexpr std::size_t kMostCuts = 32;
constexpr std::size_t kLongestCut = 300;

struct outcome {
  std::int32_t value;
  std::uint16_t error;
  bool operator==(const outcome&) const = default;
};

// A dialogue's worth of reads: nine values, each with one retry for a value other than 0 or 1,
// each followed by the line skip, then the two waits. Stops at the first error, as the program does.
std::vector<outcome> read_dialogue(const test::scripted_input& script) {
  test::console_fake fake;
  fake.input = script;
  std::vector<outcome> outcomes;
  auto value_read = [&]() {
    const std::int32_t value = console::read_integer();
    outcomes.push_back({value, console::state.pending_io_error});
    console::skip_line();
    outcomes.push_back({0, console::state.pending_io_error});
    return value;
  };
  // A value out of a cell's range, or an error, ends the dialogue there.
  auto goes_on = [](std::int32_t value) {
    return console::state.pending_io_error == console::kNoError && value >= solver::kCellLow &&
           value <= solver::kCellHigh;
  };
  bool going = true;
  for (int cell = 1; cell <= 9 && going; ++cell) {
    const std::int32_t value = value_read();
    going = goes_on(value);
    if (going && value != 0 && value != 1) going = goes_on(value_read());
  }
  for (int wait = 0; wait < 2 && going && console::state.pending_io_error == console::kNoError; ++wait) {
    console::skip_line();
    outcomes.push_back({0, console::state.pending_io_error});
  }
  return outcomes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  test::scripted_input cut;
  const std::size_t cuts = provider.ConsumeIntegralInRange<std::size_t>(0, kMostCuts);
  for (std::size_t k = 0; k < cuts; ++k) cut.cuts.push_back(provider.ConsumeIntegralInRange<std::size_t>(1, kLongestCut));
  cut.chunk = provider.ConsumeIntegralInRange<std::size_t>(1, kLongestCut);
  cut.bytes = provider.ConsumeRemainingBytesAsString();

  test::scripted_input whole;
  whole.bytes = cut.bytes;
  const std::vector<outcome> expected = read_dialogue(whole);
  if (read_dialogue(cut) != expected) __builtin_trap();

  for (const outcome& o : expected) {
    if (o.error != console::kNoError) continue;
    const console::converted_token again = console::convert_token(std::to_string(o.value));
    if (!again.ok || again.value != o.value) __builtin_trap();
  }
  return 0;
}
