// Show where a pending stop key is taken: after a write under way has completed, before anything
// of a read under way is used, and before the next statement is handed over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "console/input.hpp"
#include "console/output.hpp"
#include "console/run.hpp"
#include "tests/support/console_fake.hpp"

namespace {

// The death test's child writes the report through the fake, which copies it to standard error
// where the test can see it.
// The walk of the report ends at the test's own frame, as the program's ends at the dialogue's:
// the frames of the test framework may keep no frame links to follow.
#define END_BACKTRACE_HERE() \
  (console::outermost_frame = static_cast<const console::frame_record*>(__builtin_frame_address(0))->link)

constexpr const char* kReportZero = "Runtime error 0 at 0x[0-9A-F]{8}\r\n  0x[0-9A-F]{8}\r\n";

TEST(StopKeyDeathTest, LetsAWriteUnderWayCompleteFirst) {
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
      testing::KilledBySignal(SIGINT), std::string("^the answer is\r\n") + kReportZero);
}

TEST(StopKeyDeathTest, UsesNothingOfAReadUnderWay) {
  EXPECT_EXIT(
      {
        test::console_fake fake;
        END_BACKTRACE_HERE();
        fake.output.mirror_to = STDERR_FILENO;
        fake.input.bytes = "7\n";
        fake.input.key_during_call = 0;
        const std::int32_t value = console::read_integer();
        console::write_integer(value);
        console::end_write_line();
        _exit(0);
      },
      testing::KilledBySignal(SIGINT), std::string("^") + kReportZero);
}

TEST(StopKeyDeathTest, IsTakenBeforeTheNextStatementIsWritten) {
  EXPECT_EXIT(
      {
        test::console_fake fake;
        END_BACKTRACE_HERE();
        fake.output.mirror_to = STDERR_FILENO;
        console::pending_stop = SIGQUIT;
        console::write_text("please write down the 1");
        console::end_write_line();
        _exit(0);
      },
      testing::KilledBySignal(SIGQUIT), std::string("^") + kReportZero);
}

TEST(StopKeyDeathTest, AtTheEndOfAStatementStopsAtThatStatement) {
  // Taken by the check, the stop's point is the check's return point, as for a failed check.
  EXPECT_EXIT(
      {
        test::console_fake fake;
        END_BACKTRACE_HERE();
        fake.output.mirror_to = STDERR_FILENO;
        console::pending_stop = SIGINT;
        console::io_check();
        _exit(0);
      },
      testing::KilledBySignal(SIGINT), std::string("^") + kReportZero);
}

}  // namespace
