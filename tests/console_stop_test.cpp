// Show where a pending stop key is taken: after a write under way has completed, before anything
// of a read under way is used, before a read or the next statement begins, and once only.
#include <gtest/gtest.h>
#include <unistd.h>

#include "console/input.hpp"
#include "console/output.hpp"
#include "console/run.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/report.hpp"
#include "tests/support/stop_exit.hpp"

namespace {

// The death test's child writes the report through the fake, which copies it to standard error
// where the test can see it.
// The walk of the report ends at the test's own frame, as the program's ends at the dialogue's:
// the frames of the test framework may keep no frame links to follow.
#define END_BACKTRACE_HERE() \
  (console::outermost_frame = test::walk_top_above(console::current_frame()))

using test::is_report_after;

TEST(StopKeyDeathTest, LetsAWriteUnderWayCompleteFirstAndStopsInsideIt) {
  // The walk starts in the hand-over and passes end_write_line on its way to the test: three
  // lines after the point, where a stop reported at the caller's point would give one.
  EXPECT_EXIT(
      {
        test::console_fake fake;
        END_BACKTRACE_HERE();
        fake.output.mirror_to = STDERR_FILENO;
        fake.output.accept_at_most = 3;
        fake.output.key_during_call = 0;
        console::write_text("the answer is");
        console::end_write_line();
        console::write_text("never");
        console::end_write_line();
        _exit(0);
      },
      test::ended_by_stop_key(console::interrupt_key), is_report_after("the answer is\r\n", 0, 3));
}

TEST(StopKeyDeathTest, UsesNothingOfAReadUnderWay) {
  // Each of these would end the run another way if it were used: the value written, a range
  // stop with 201, or an I/O stop with 106.
  for (const char* line : {"7\n", "40000\n", "abc\n"}) {
    SCOPED_TRACE(line);
    EXPECT_EXIT(
        {
          test::console_fake fake;
          END_BACKTRACE_HERE();
          fake.output.mirror_to = STDERR_FILENO;
          fake.input.bytes = line;
          fake.input.key_during_call = 0;
          const std::int32_t value = console::read_integer();
          console::range_check(value, console::kCellLow, console::kCellHigh);
          console::skip_line();
          console::io_check();
          console::write_integer(value);
          console::end_write_line();
          _exit(0);
        },
        test::ended_by_stop_key(console::interrupt_key), is_report_after("", 0));
  }
}

TEST(StopKeyDeathTest, KeepsAReadFromBeginningWhenPendingBeforeIt) {
  // Pending before the read, or coming during the wait for input: either way no read is made.
  struct key_case {
    const char* name;
    bool can_wait;
    bool pending_before;
    int key_during_wait;
    const char* calls_before_report;
  };
  const key_case cases[] = {
      {"pending before the read of a file", false, true, -1, ""},
      {"pending before the wait for a console", true, true, -1, ""},
      {"coming during the wait for a console", true, false, 0, "<wait>"},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::scripted_input script = {.bytes = "7\n", .key_during_wait = c.key_during_wait, .can_wait = c.can_wait};
    EXPECT_EXIT(
        {
          test::console_fake fake;
          END_BACKTRACE_HERE();
          fake.record_calls_to = STDERR_FILENO;
          fake.input = script;
          if (c.pending_before) console::record_stop_key(console::interrupt_key);
          console::read_integer();
          _exit(0);
        },
        test::ended_by_stop_key(console::interrupt_key),
        testing::StartsWith(std::string(c.calls_before_report) + "[Runtime error 0 at 0x"));
  }
}

TEST(StopKeyDeathTest, IsTakenBeforeTheNextStatementIsWritten) {
  EXPECT_EXIT(
      {
        test::console_fake fake;
        END_BACKTRACE_HERE();
        fake.output.mirror_to = STDERR_FILENO;
        console::record_stop_key(console::quit_key);
        console::write_text("please write down the 1");
        console::end_write_line();
        _exit(0);
      },
      test::ended_by_stop_key(console::quit_key), is_report_after("", 0));
}

TEST(StopKeyDeathTest, AtTheEndOfAStatementStopsAtThatStatement) {
  // Taken by the check, the stop's point is the check's return point, as for a failed check.
  EXPECT_EXIT(
      {
        test::console_fake fake;
        END_BACKTRACE_HERE();
        fake.output.mirror_to = STDERR_FILENO;
        console::record_stop_key(console::interrupt_key);
        console::io_check();
        _exit(0);
      },
      test::ended_by_stop_key(console::interrupt_key), is_report_after("", 0, 1));
}

TEST(StopKeyDeathTest, ASecondKeyBeforeTheFirstIsTakenIsIgnored) {
  EXPECT_EXIT(
      {
        test::console_fake fake;
        END_BACKTRACE_HERE();
        fake.output.mirror_to = STDERR_FILENO;
        console::record_stop_key(console::interrupt_key);
        console::record_stop_key(console::quit_key);
        console::io_check();
        _exit(0);
      },
      test::ended_by_stop_key(console::interrupt_key), is_report_after("", 0, 1));
}

}  // namespace
