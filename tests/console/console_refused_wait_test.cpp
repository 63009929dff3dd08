// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that a wait the system refuses is a failed read or write, numbered as a failed read call
// is or as 101, and is never made again.
#include <gtest/gtest.h>

#include <string>

#include "console/error_numbers.hpp"
#include "console/input.hpp"
#include "console/output.hpp"
#include "console/system.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/dialogue_texts.hpp"

namespace {

// A system code that every system reports as the number itself.
constexpr int kRefusedCode = 22;

TEST(RefusedWait, IsAFailedReadNumberedAsOne) {
  struct refused_case {
    const char* name;
    std::string input;
    int refused_wait;
    std::string operations;
    std::string expected;
  };
  // Every delivery is one byte, so each byte has a wait of its own.
  const refused_case cases[] = {
      {"at the start of a line: the missing number", "7\n", 0, "R", "0/106"},
      {"while skipping separators: the error itself", "  7\n", 1, "R", "0/22"},
      {"after part of a token: the error itself, with the digits read", "12\n", 1, "R", "1/22"},
      {"in the line skip", "7 x\n", 2, "RS", "7/0 -/22"},
      {"after the whole line", "7\n", 2, "RSR", "7/0 -/0 0/106"},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.name);
    test::console_fake fake;
    fake.input = {.bytes = c.input, .chunk = 1, .refused_wait = c.refused_wait, .refused_code = kRefusedCode, .can_wait = true};
    EXPECT_EQ(test::run_script(c.operations), c.expected);
    // Refused once, the wait is not asked for again.
    EXPECT_EQ(fake.input.waits, c.refused_wait + 1);
  }
}

TEST(RefusedWait, IsAFailedWriteAndDropsTheText) {
  test::console_fake fake;
  fake.output.would_block = 1;
  fake.output.refused_wait = 0;
  fake.output.refused_code = kRefusedCode;
  console::write_text(test::prompt(1));
  console::end_write_line();
  EXPECT_EQ(console::state.pending_io_error, console::kWriteFailed);
  EXPECT_EQ(fake.output.waits, 1);
  EXPECT_EQ(fake.output.bytes, "");
  EXPECT_EQ(console::standard_output.length, 0U);
}

}  // namespace
