// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that the host asks for Enter, after the whole report, only where the run's console is its
// alone (a window that closes as the run ends), and only after an error stop: not on a console
// shared with a shell, not where input or output is no console, not after a key's stop, and not
// at the normal end; and that the exit status stays the stop's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/end.hpp"
#include "console/error_numbers.hpp"
#include "console/run.hpp"
#include "console/stop_keys.hpp"
#include "solver/board.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/death_test.hpp"
#include "tests/support/stop_exit.hpp"

namespace {

void fail_a_range_check() { console::range_check(40000, solver::kCellLow, solver::kCellHigh); }

void fail_a_read_check() {
  console::state.pending_io_error = console::kNumberUnreadable;
  console::io_check();
}

void take_a_stop_key() {
  console::record_stop_key(console::interrupt_key);
  console::io_check();
}

void end_normally() { console::normal_end(); }

TEST(OwnConsoleWindowDeathTest, AsksForEnterAfterAnErrorReportOnlyWhereTheWindowWouldCloseWithTheRun) {
  struct window_case {
    const char* name;
    int console_processes;
    void (*run)();
    std::function<bool(int)> status;
    // Whether the calls end with the whole report and then the wait for Enter.
    bool waits;
  };
  const window_case cases[] = {
      {"a window of its own, a failed range check", 1, fail_a_range_check, testing::ExitedWithCode(201), true},
      {"a window of its own, a failed read", 1, fail_a_read_check, testing::ExitedWithCode(106), true},
      {"a console shared with a shell", 2, fail_a_range_check, testing::ExitedWithCode(201), false},
      {"a console shared with a shell and its host", 3, fail_a_read_check, testing::ExitedWithCode(106), false},
      {"input or output no console", 0, fail_a_range_check, testing::ExitedWithCode(201), false},
      {"a window of its own, a stop key", 1, take_a_stop_key, test::ended_by_stop_key(console::interrupt_key), false},
      {"a window of its own, the normal end", 1, end_normally, testing::ExitedWithCode(0), false},
  };
  for (const window_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The report's last line is empty: the wait comes after its CR LF, and nothing after the wait.
    const testing::Matcher<const std::string&> ending =
        c.waits ? testing::Matcher<const std::string&>(testing::EndsWith("\r\n]<enter>"))
                : testing::Not(testing::HasSubstr("<enter>"));
    test::expect_child_end(
        [&c](test::console_fake& fake) {
          fake.console_processes = c.console_processes;
          c.run();
        },
        c.status, ending, {.shows = test::child_shows::calls});
  }
}

}  // namespace
