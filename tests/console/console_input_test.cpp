// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that numbers and lines are read by the token and line-end rules, however the input is cut.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "console/error_numbers.hpp"
#include "console/input.hpp"
#include "tests/console/read_error_numbers.hpp"
#include "tests/support/console_fake.hpp"

namespace {

// Every delivery size from one byte to the whole input must give the same trace.
void expect_trace_for_every_cut(const test::scripted_input& script, const std::string& operations,
                                const std::string& expected) {
  for (std::size_t chunk = 1; chunk <= script.bytes.size() + 1; ++chunk) {
    test::console_fake fake;
    fake.input = script;
    fake.input.chunk = chunk;
    EXPECT_EQ(test::run_script(operations), expected)
        << "input \"" << script.bytes << "\" in deliveries of " << chunk << " bytes";
  }
}

struct token_case {
  std::string line;
  std::int32_t value;
  std::uint16_t error;
};

TEST(ReadInteger, ConvertsTokensByTheirSignBaseAndLimits) {
  const std::string zeros(255, '0');
  const token_case cases[] = {
      {"7", 7, 0},
      {"+7", 7, 0},
      {" \t 7", 7, 0},
      {"7  ", 7, 0},
      {"3 4", 3, 0},
      {"-0", 0, 0},
      {"5x", 0, 106},
      {"abc", 0, 106},
      {"1e3", 0, 106},
      {"0x10", 0, 106},
      {"+", 0, 106},
      {"-", 0, 106},
      {"- 5", 0, 106},
      {"+-1", 0, 106},
      {"$1F", 31, 0},
      {"$1f", 31, 0},
      {"-$10", -16, 0},
      {"%101", 5, 0},
      {"%0", 0, 0},
      {"%", 0, 106},
      {"%2", 0, 106},
      {"&17", 15, 0},
      {"&8", 0, 106},
      {"$01", 1, 0},
      {"$0", 0, 106},
      {"$000", 0, 106},
      {"&0", 0, 106},
      {"$", 0, 106},
      {"$G", 0, 106},
      {"$-1", 0, 106},
      {"$FFFFFFFF", -1, 0},
      {"-$FFFFFFFF", 1, 0},
      {"$000000000FFFFFFFF", -1, 0},
      {"$100000000", 0, 106},
      {"&37777777777", -1, 0},
      {"&40000000000", 0, 106},
      {"%11111111111111111111111111111111", -1, 0},
      {"%100000000000000000000000000000000", 0, 106},
      {"-%1", -1, 0},
      {"2147483647", INT_MAX, 0},
      {"-2147483648", INT_MIN, 0},
      {"2147483648", 0, 106},
      {"-2147483649", 0, 106},
      {"4294967295", 0, 106},
      {"99999999999", 0, 106},
      {"000000000000000000000042", 42, 0},
      {"40000", 40000, 0},
      // Only tab, line feed, carriage return and space separate; other bytes belong to the token.
      {"\x1a", 0, 106},
      {"7\x1a", 0, 106},
      {"7 \x1a", 7, 0},
      {"\f7", 0, 106},
      {"7\f", 0, 106},
      {"\v1", 0, 106},
      {"1\v", 0, 106},
      {std::string("7\0", 2), 0, 106},
      {"7\xff", 0, 106},
      // A token may hold 255 characters; a longer run is no number at all.
      {zeros, 0, 0},
      {zeros.substr(1) + "5", 5, 0},
      {zeros + "5", 0, 106},
      {zeros + "0", 0, 106},
  };
  for (const token_case& c : cases) {
    expect_trace_for_every_cut({.bytes = c.line + "\n"}, "R",
                               std::to_string(c.value) + "/" + std::to_string(c.error));
  }
}

struct script_case {
  std::string input;
  std::string operations;
  std::string expected;
};

TEST(ReadIntegerAndSkipLine, FollowLineEndsAndTheEndOfInput) {
  const script_case cases[] = {
      // Each of CR LF, LF and CR ends one line.
      {"7\r\n8\r\n", "RSRS", "7/0 -/0 8/0 -/0"},
      {"7\n8\n", "RSRS", "7/0 -/0 8/0 -/0"},
      {"7\r8\r", "RSRS", "7/0 -/0 8/0 -/0"},
      // CR LF is one line end: two skips after the 7 leave the 6, not the 5, to be read.
      {"7\r\n5\r\n6\n", "RSSR", "7/0 -/0 -/0 6/0"},
      // LF CR is two line ends, so the third skip takes the whole line of the 9.
      {"7\n\r9\n", "RSSSR", "7/0 -/0 -/0 -/0 0/106"},
      // Only the first token of a line counts.
      {"3 4\n5\n", "RSRS", "3/0 -/0 5/0 -/0"},
      // Empty lines and separators before a number are skipped, across lines.
      {"\n\n \t\r\n  7\n", "RS", "7/0 -/0"},
      // A token may end the input without a line end.
      {"12", "RSR", "12/0 -/0 0/106"},
      {"7\r", "RSR", "7/0 -/0 0/106"},
      // Nothing left, or only separators left: no number is made up.
      {"", "R", "0/106"},
      {"\n", "R", "0/106"},
      {" \t\r\n\n", "R", "0/106"},
      {"1\n\n", "RSR", "1/0 -/0 0/106"},
      // The skip is no error at the end of input, however often it comes.
      {"", "SS", "-/0 -/0"},
      {"0\n", "RSSS", "0/0 -/0 -/0 -/0"},
      {"0\nignored\n\n", "RSSS", "0/0 -/0 -/0 -/0"},
      // After the separator that ends the token, anything goes with the rest of the line.
      {"7 \x1a zz\n8\n", "RSR", "7/0 -/0 8/0"},
      // While an error is pending, neither operation consumes anything.
      {"abc\n5\n", "RSR", "0/106 -/106 0/106"},
  };
  for (const script_case& c : cases) expect_trace_for_every_cut({.bytes = c.input}, c.operations, c.expected);
}

TEST(ReadIntegerAndSkipLine, RecordTheSystemsCodeForAFailedRead) {
  struct failure_case {
    std::string input;
    std::size_t fail_after;
    std::string operations;
    std::string expected;
  };
  const failure_case cases[] = {
      // Nothing was read at all: the missing number is what is reported.
      {"", 0, "R", "0/106"},
      // While skipping separators the failure keeps its own number.
      {"\n\n", 1, "R", "0/5"},
      // Digits read before the failure still make the value.
      {"12", 2, "R", "12/5"},
      {"40000", 3, "R", "400/5"},
      {"abc", 3, "R", "0/106"},
      // In the line skip.
      {"7\n", 1, "RS", "7/5 -/5"},
      {"7\nxyz\n", 4, "RSS", "7/0 -/0 -/5"},
  };
  for (const failure_case& c : cases) {
    expect_trace_for_every_cut({.bytes = c.input, .fail_after = c.fail_after, .fail_code = test::kFailureCode},
                               c.operations, c.expected);
  }
}

TEST(FailedRead, IsNumberedByTheSystemsCode) {
  for (const test::read_error_numbering& numbering : test::read_error_numberings()) {
    test::console_fake fake;
    fake.input = {.bytes = "7\n", .fail_after = 2, .fail_code = numbering.code};
    EXPECT_EQ(console::read_integer(), 7);
    console::skip_line();
    console::skip_line();
    EXPECT_EQ(console::state.pending_io_error, numbering.number) << "code " << numbering.code;
  }
}

TEST(ReadIntegerAndSkipLine, MakeAnInterruptedReadAgainAndWaitWhenItWouldBlock) {
  test::console_fake fake;
  fake.input = {.bytes = "5\n6\n", .chunk = 1, .interruptions = 3, .would_block = 2};
  EXPECT_EQ(test::run_script("RSRS"), "5/0 -/0 6/0 -/0");
  EXPECT_EQ(fake.input.interruptions, 0);
  // A handle left non-blocking is waited on each time a read would block.
  EXPECT_EQ(fake.input.would_block, 0);
  EXPECT_EQ(fake.input.waits, 2);
}

}  // namespace
