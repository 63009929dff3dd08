// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show where a pending stop key is taken: after a write under way has completed, before anything
// of a read under way is used, before a read or the next statement begins, once only, and never
// during the report of a stop already made; and that taking it, or the reset, leaves none pending.
#include <gtest/gtest.h>
#include <unistd.h>

#include "console/error_numbers.hpp"
#include "console/input.hpp"
#include "console/output.hpp"
#include "console/run.hpp"
#include "console/start.hpp"
#include "console/stop_keys.hpp"
#include "solver/board.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/death_test.hpp"
#include "tests/support/dialogue_texts.hpp"
#include "tests/support/report.hpp"
#include "tests/support/stop_exit.hpp"

namespace {

using test::is_report_after;

TEST(StopKeyDeathTest, LetsAWriteUnderWayCompleteFirstAndStopsInsideIt) {
  // The walk starts in the hand-over and passes end_write_line on its way to the test: three
  // lines after the point, where a stop reported at the caller's point would give one.
  test::expect_child_end(
      [](test::console_fake& fake) {
        fake.output.accept_at_most = 3;
        fake.output.key_during_call = 0;
        console::write_text(test::kAnswerHeading);
        console::end_write_line();
        console::write_text("never");
        console::end_write_line();
      },
      test::ended_by_stop_key(console::interrupt_key), is_report_after(test::lines({test::kAnswerHeading}), 0, 3));
}

TEST(StopKeyDeathTest, UsesNothingOfAReadUnderWay) {
  struct moment {
    const char* name;
    bool can_wait;
    int key_during_call;
    int key_as_wait_ends;
  };
  const moment moments[] = {
      {"during the read of a file", false, 0, -1},
      {"during the read of a console", true, 0, -1},
      // The wait has said that input is ready; the read that follows must not be used.
      {"as the wait for a console ends with input ready", true, -1, 0},
  };
  // Each of these would end the run another way if it were used: the value written, a range
  // stop with 201, or an I/O stop with 106.
  for (const moment& m : moments) {
    for (const char* line : {"7\n", "40000\n", "abc\n"}) {
      SCOPED_TRACE(std::string("a key ") + m.name + ", the line " + line);
      const test::scripted_input script = {.bytes = line,
                                           .key_during_call = m.key_during_call,
                                           .key_as_wait_ends = m.key_as_wait_ends,
                                           .can_wait = m.can_wait};
      test::expect_child_end(
          [&script](test::console_fake& fake) {
            fake.input = script;
            const std::int32_t value = console::read_integer();
            console::range_check(value, solver::kCellLow, solver::kCellHigh);
            console::skip_line();
            console::io_check();
            console::write_integer(value);
            console::end_write_line();
          },
          test::ended_by_stop_key(console::interrupt_key), is_report_after("", 0));
    }
  }
}

TEST(StopKeyDeathTest, KeepsAReadFromBeginningWhenPendingBeforeIt) {
  // Pending before the read, coming during the wait for input, or coming as that wait ends:
  // either way no read is made.
  struct key_case {
    const char* name;
    bool can_wait;
    bool pending_before;
    int key_during_wait;
    int key_as_wait_ends;
    const char* calls_before_report;
  };
  const key_case cases[] = {
      {"pending before the read of a file", false, true, -1, -1, ""},
      {"pending before the wait for a console", true, true, -1, -1, ""},
      {"coming during the wait for a console", true, false, 0, -1, "<wait>"},
      {"coming as the wait for a console ends with input ready", true, false, -1, 0, "<wait>"},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::scripted_input script = {.bytes = "7\n",
                                         .key_during_wait = c.key_during_wait,
                                         .key_as_wait_ends = c.key_as_wait_ends,
                                         .can_wait = c.can_wait};
    test::expect_child_end(
        [&](test::console_fake& fake) {
          fake.input = script;
          if (c.pending_before) console::record_stop_key(console::interrupt_key);
          console::read_integer();
        },
        test::ended_by_stop_key(console::interrupt_key),
        testing::StartsWith(std::string(c.calls_before_report) + "[Runtime error 0 at 0x"), {.shows = test::child_shows::calls});
  }
}

TEST(PendingStop, IsEmptiedByTheReset) {
  test::console_fake fake;
  console::record_stop_key(console::interrupt_key);
  console::reset_state();
  EXPECT_EQ(console::pending_stop_key(), console::no_stop_key);
  // Empty again, it records the next key.
  console::record_stop_key(console::quit_key);
  EXPECT_EQ(console::pending_stop_key(), console::quit_key);
}

void say_whether_a_key_is_still_pending(std::size_t) {
  if (console::pending_stop_key() != console::no_stop_key && write(STDERR_FILENO, "<still pending>", 15) < 0) _exit(3);
}

TEST(StopKeyDeathTest, IsEmptiedWhenItsStopIsTaken) {
  // Looked at as each line of the report is handed over, after the stop was taken.
  test::expect_child_end(
      [](test::console_fake& fake) {
        fake.output.during_call = say_whether_a_key_is_still_pending;
        console::record_stop_key(console::interrupt_key);
        console::io_check();
      },
      test::ended_by_stop_key(console::interrupt_key), is_report_after("", 0, 1));
}

void write_a_prompt() {
  console::write_text(test::prompt(1));
  console::end_write_line();
}

TEST(StopKeyDeathTest, PendingBeforeAStepIsTakenThereOnce) {
  struct step_case {
    const char* name;
    console::stop_key first, second;
    void (*step)();
    console::stop_key ending;
    // Backtrace lines after the repeated point; any number when negative.
    int lines_after_point;
  };
  const step_case cases[] = {
      // Taken before the statement's text is handed over, so none of it is written.
      {"before the next statement is written", console::quit_key, console::no_stop_key, write_a_prompt,
       console::quit_key, -1},
      // Taken by the check, the stop's point is the check's return point, as for a failed check.
      {"at the end of a statement, at that statement", console::interrupt_key, console::no_stop_key, console::io_check,
       console::interrupt_key, 1},
      {"a second key before the first is taken is ignored", console::interrupt_key, console::quit_key,
       console::io_check, console::interrupt_key, 1},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.name);
    test::expect_child_end(
        [&c](test::console_fake&) {
          console::record_stop_key(c.first);
          if (c.second != console::no_stop_key) console::record_stop_key(c.second);
          c.step();
        },
        test::ended_by_stop_key(c.ending), is_report_after("", 0, c.lines_after_point));
  }
}

void fail_a_read_check() {
  console::state.pending_io_error = console::kNumberUnreadable;
  console::io_check();
}

void fail_a_range_check() { console::range_check(40000, solver::kCellLow, solver::kCellHigh); }

TEST(StopKeyDeathTest, ThatComesDuringTheReportOfAFailedCheckIsNotTaken) {
  // The key comes while a report line is handed over; the stop already made is the check's.
  struct check_case {
    const char* name;
    void (*check)();
    int number;
    int key_during_line;
  };
  const check_case cases[] = {
      {"an I/O check, the key during the first line", fail_a_read_check, 106, 0},
      {"an I/O check, the key during the repeated point", fail_a_read_check, 106, 1},
      {"a range check, the key during the first line", fail_a_range_check, 201, 0},
  };
  for (const check_case& c : cases) {
    SCOPED_TRACE(c.name);
    test::expect_child_end(
        [&c](test::console_fake& fake) {
          fake.output.key_during_call = c.key_during_line;
          c.check();
        },
        testing::ExitedWithCode(c.number), is_report_after("", c.number));
  }
}

}  // namespace
