// Show that Ctrl-C, as the system delivers it to a program waiting for a line on a pipe, ends the
// run with the report of error 0 and the status of an interrupted run.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/interactive_program.hpp"
#include "tests/support/run_program.hpp"

namespace {

// How long the key may take to end the wait, however loaded the machine.
constexpr int kEndWithinMilliseconds = 5000;
// Under a launcher that cannot cut the read short, how long the key is given before a line comes.
constexpr int kUncutReadMilliseconds = 1000;

TEST(StopKey, SentToAProgramWaitingOnAPipeEndsItWithReportZero) {
  test::interactive_program program({.input = test::typed_on::pipe});
  // The key comes once the program waits in its read, not while it is still on its way there.
  EXPECT_EQ(program.output_until_waiting(), "please write down the 1\r\n");
  program.signal(SIGINT);
  if (TOGGLE_PIPE_READ_CUT_SHORT) {
    EXPECT_TRUE(program.ends_within(kEndWithinMilliseconds)) << "the key did not end the wait for input";
  } else if (!program.ends_within(kUncutReadMilliseconds)) {
    // Where the system cannot cut a pipe read short, the key is taken when the read returns, and
    // nothing of what it delivered is used.
    program.type("7\n");
  }
  const int status = program.wait_for_end();
  const std::string written = program.remaining_output();

  EXPECT_EQ(test::describe_status(status), TOGGLE_STOP_KEY_STATUS);
  test::error_report report;
  ASSERT_TRUE(test::parse_report(written, report)) << written;
  EXPECT_EQ(report.before, "");
  EXPECT_EQ(report.number, 0);
  EXPECT_GT(report.trace.size(), 2U) << written;
  EXPECT_NE(test::source_of(report.address).find("console/"), std::string::npos) << test::source_of(report.address);
  EXPECT_EQ(program.standard_error(), "");
}

}  // namespace
