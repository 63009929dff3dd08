// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that Ctrl-C, as the system delivers it to a program waiting for a line on a pipe, ends the
// run with the report of error 0 and the status of an interrupted run.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/dialogue_texts.hpp"
#include "tests/support/live_program.hpp"
#include "tests/support/run_program.hpp"

namespace {

// How long the key may take to end the wait, however loaded the machine.
constexpr int kEndWithinMilliseconds = 5000;
// Under a launcher that cannot cut the read short, how long the key is given before a line comes.
constexpr int kUncutReadMilliseconds = 1000;

TEST(StopKey, SentToAProgramWaitingOnAPipeEndsItWithReportZero) {
  test::live_program program({.input = test::typed_on::pipe});
  const std::string first_prompt = test::lines(test::prompts(1));
  EXPECT_EQ(program.output_ending_in(first_prompt), first_prompt);
  // The key comes once the program sleeps in its wait for input, not while it is on its way there.
  ASSERT_TRUE(program.wait_until_asleep());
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
