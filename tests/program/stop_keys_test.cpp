// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that Ctrl-C and Ctrl-\ typed at a real terminal end the run with the error report of
// error 0, and then by the key's own signal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/dialogue_texts.hpp"
#include "tests/support/live_program.hpp"
#include "tests/support/pseudo_terminal.hpp"
#include "tests/support/run_program.hpp"

namespace {

using test::lines;
using test::prompt;
using test::prompts;

constexpr char kCtrlC = 3;
constexpr char kCtrlBackslash = 28;

// The return address of the dialogue's main, as the report of a failed check gives it.
std::string main_return_address() {
  const test::program_run run = test::run_program({.input = "40000\n"});
  test::error_report report;
  if (!test::parse_report(run.out, report) || report.trace.size() != 2) return "<no report>";
  return report.trace[1];
}

struct key_case {
  const char* name;
  // Lines answered before the key is typed, and what is typed on the line it interrupts.
  std::vector<std::string> answered;
  std::string half_typed;
  std::string keys;
  int signal;
  std::string before;
  bool output_on_terminal = false;
};

TEST(StopKeys, EndTheRunWithReportZeroAndTheKeysOwnSignal) {
  if (const std::string why = test::why_no_pseudo_terminal(); !why.empty()) GTEST_SKIP() << why;
  std::vector<std::string> whole_board(9, "0");
  std::vector<std::string> after_credit = prompts(9);
  for (const std::string& text : {test::kAnswerHeading, std::string("1 3 5 7 9 "), test::kCreditLine}) {
    after_credit.push_back(text);
  }
  std::vector<std::string> after_first_wait = whole_board;
  after_first_wait.push_back("");

  const std::string ctrl_c(1, kCtrlC);
  const key_case cases[] = {
      {"Ctrl-C at the first prompt", {}, "", ctrl_c, SIGINT, lines(prompts(1))},
      {"Ctrl-C at the third prompt", {"1", "0"}, "", ctrl_c, SIGINT, lines(prompts(3))},
      {"Ctrl-C in the first wait", whole_board, "", ctrl_c, SIGINT, lines(after_credit)},
      {"Ctrl-C in the second wait", after_first_wait, "", ctrl_c, SIGINT, lines(after_credit)},
      {"Ctrl-\\ at the first prompt", {}, "", std::string(1, kCtrlBackslash), SIGQUIT, lines(prompts(1))},
      {"two quick Ctrl-C", {}, "", ctrl_c + ctrl_c, SIGINT, lines(prompts(1))},
      {"Ctrl-C and Ctrl-\\ at once", {}, "", ctrl_c + std::string(1, kCtrlBackslash), SIGINT, lines(prompts(1))},
      {"Ctrl-C on a half-typed line", {"1"}, "1 ", ctrl_c, SIGINT, lines(prompts(2))},
      {"Ctrl-C with output on the terminal", {"0"}, "", ctrl_c, SIGINT, lines(prompts(2)), true},
  };
  const std::string main_return = main_return_address();
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.name);
    // qemu-user lets the second key's signal in while it sets up the first one's handler in a
    // wait with a signal mask, and runs the later one first: which key wins is the real system's.
    const bool both_keys = c.keys.find(kCtrlC) != std::string::npos && c.keys.find(kCtrlBackslash) != std::string::npos;
    if (both_keys && TOGGLE_PROGRAM_LAUNCHER[0] != '\0') continue;
    test::live_program program({.input = test::typed_on::terminal, .output_on_terminal = c.output_on_terminal});
    std::string written = test::take_steps(program, test::answering(c.answered, "\n"));
    // The key comes once all before it has come, after the half-typed line, which the terminal
    // keeps until Enter, and once the program sleeps in its read.
    if (written.size() < c.before.size()) written += program.output_ending_in(c.before.substr(written.size()));
    program.type(c.half_typed);
    if (!program.wait_until_asleep()) continue;
    program.type(c.keys);
    const int status = program.wait_for_end();
    written += program.remaining_output();

    EXPECT_EQ(test::describe_status(status), "signal " + std::to_string(c.signal));
    EXPECT_FALSE(WIFSIGNALED(status) && WCOREDUMP(status)) << "a core image was written";
    EXPECT_EQ(test::without_emulator_notes(program.standard_error()), "");
    test::error_report report;
    if (!test::parse_report(written, report)) {
      ADD_FAILURE() << "no report; it wrote: " << written;
      continue;
    }
    EXPECT_EQ(report.before, c.before);
    EXPECT_EQ(report.number, 0);
    // The walk starts inside the read, so there are more lines than for a failed check.
    EXPECT_GT(report.trace.size(), 2U);
    EXPECT_EQ(report.trace.front(), report.address);
    EXPECT_EQ(report.trace.back(), main_return);
    EXPECT_NE(test::source_of(report.address).find("console/input.cpp:"), std::string::npos)
        << test::source_of(report.address);
  }
}

TEST(StopKeys, TakenAfterAWriteUnderWayStopInsideTheHandOver) {
  // The pipe is full, so the first prompt's write waits until the test reads; the key comes
  // while it waits.
  test::live_program program({.output_pipe_full = true});
  // Asleep in its first write, whose pipe is full.
  ASSERT_TRUE(program.wait_until_asleep(false));
  program.signal(SIGINT);
  const int status = program.wait_for_end();
  const std::string written = program.remaining_output().substr(program.filler_size());

  EXPECT_EQ(test::describe_status(status), "signal " + std::to_string(SIGINT));
  test::error_report report;
  ASSERT_TRUE(test::parse_report(written, report)) << written;
  // The write under way completed first.
  EXPECT_EQ(report.before, lines(prompts(1)));
  EXPECT_EQ(report.number, 0);
  // The point lies in the hand-over, so the walk has more lines than a failed check's report.
  EXPECT_GT(report.trace.size(), 2U) << written;
  EXPECT_NE(test::source_of(report.address).find("console/output.cpp:"), std::string::npos)
      << test::source_of(report.address);
  EXPECT_EQ(report.trace.back(), main_return_address());
}

TEST(StopKeys, StayIgnoredWhenTheCallerIgnoresThem) {
  test::live_program program({.stop_keys_ignored = true});
  EXPECT_EQ(program.output_ending_in(lines(prompts(1))), lines(prompts(1)));
  ASSERT_TRUE(program.wait_until_asleep());
  program.signal(SIGINT);
  program.signal(SIGQUIT);
  program.type("1\n");
  EXPECT_EQ(program.output_ending_in(lines({prompt(2)})), lines({prompt(2)}));
  for (int cell = 2; cell <= 9; ++cell) program.type("1\n");
  program.type("\n\n");
  EXPECT_EQ(test::describe_status(program.wait_for_end()), "exit 0");
  EXPECT_EQ(program.remaining_output().find("Runtime error"), std::string::npos);
}

}  // namespace
