// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that a stop key taken while an I/O error is pending still writes its report: the key's
// stop clears the error first, as the I/O check does for its own stop.
#include <gtest/gtest.h>

#include "console/input.hpp"
#include "console/output.hpp"
#include "console/run.hpp"
#include "console/stop_keys.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/death_test.hpp"
#include "tests/support/dialogue_texts.hpp"
#include "tests/support/report.hpp"
#include "tests/support/stop_exit.hpp"

namespace {

struct pending_case {
  const char* name;
  test::scripted_input input;
  test::captured_output output;
  // Whether the key comes between the read statement and its check, rather than during the write.
  bool key_before_check;
  // Backtrace lines after the repeated point: one when the check takes the key.
  int lines_after_point;
};

TEST(StopKeyDeathTest, WritesItsReportWhileAnIOErrorIsPending) {
  const pending_case cases[] = {
      {"a token that fails its conversion, then a key before the check", {.bytes = "abc\n"}, {}, true, 1},
      {"a line skip whose read fails, then a key before the check",
       {.bytes = "7\n", .fail_after = 1, .fail_code = test::kFailureCode}, {}, true, 1},
      {"a write that fails, with a key during it", {}, {.fail_from_call = 0, .fail_until = 1, .key_during_call = 0},
       false, -1},
  };
  for (const pending_case& c : cases) {
    SCOPED_TRACE(c.name);
    test::expect_child_end(
        [&c](test::console_fake& fake) {
          fake.input = c.input;
          // The failing write is the dialogue's first; the report's go through, still copied.
          const int mirror_to = fake.output.mirror_to;
          fake.output = c.output;
          fake.output.mirror_to = mirror_to;
          if (c.input.bytes.empty()) {
            console::write_text(test::prompt(1));
            console::end_write_line();
          } else {
            console::read_integer();
            console::skip_line();
          }
          if (c.key_before_check) console::record_stop_key(console::interrupt_key);
          console::io_check();
        },
        test::ended_by_stop_key(console::interrupt_key), test::is_report_after("", 0, c.lines_after_point));
  }
}

}  // namespace
