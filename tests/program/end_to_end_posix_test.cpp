// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show what the built program does where only a POSIX system can be asked: a directory as
// standard input, a file-size limit, arguments and environment, and a dialogue answered line by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dialogue_texts.hpp"
#include "tests/support/full_pipe.hpp"
#include "tests/support/live_program.hpp"
#include "tests/support/run_program.hpp"

namespace {

using test::answer;
using test::lines;
using test::output_to;
using test::prompt;
using test::prompts;
using test::retry_prompt;
using test::run_program;

TEST(Dialogue, IgnoresArgumentsAndEnvironment) {
  const std::string input = "1\n0\n2\n7\n-1\n0\n1\n0\n1\n1\n1\n\n\n";
  const test::program_run plain = run_program({.input = input});
  const test::program_run odd = run_program({.input = input,
                                             .arguments = {"--help", "-v", "9"},
                                             .environment = {"LANG=de_DE.UTF-8", "POSIXLY_CORRECT=1", "TERM=dumb"}});
  EXPECT_EQ(odd.out, plain.out);
  EXPECT_EQ(odd.wait_status, plain.wait_status);
  EXPECT_EQ(odd.err, "");
}

TEST(ErrorStop, ReportsADirectoryAsStandardInputAsAnUnreadableNumber) {
  const test::program_run run = run_program({.stdin_source = test::input_from::directory});
  test::error_report report;
  ASSERT_TRUE(test::parse_report(run.out, report)) << run.out;
  EXPECT_EQ(report.before, lines(prompts(1)));
  EXPECT_EQ(report.number, 106);
  EXPECT_EQ(test::describe_status(run.wait_status), "exit 106");
  EXPECT_EQ(run.err, "");
}

TEST(ErrorStop, EndsWith101WhenAWriteGoesPastTheFileSizeLimit) {
  // The second prompt crosses the limit: the rest of it, and the report, fail to be written.
  const test::program_run run = run_program({.input = "0\n0\n", .stdout_target = output_to::file_of_limited_size});
  EXPECT_EQ(test::describe_status(run.wait_status), "exit 101");
  EXPECT_EQ(run.out, lines(prompts(2)).substr(0, test::kFileSizeLimit));
  EXPECT_EQ(run.err, "");
}

// The answers of a live dialogue, with one retry at cell 3, and the prompt each one answers.
const std::string kAnswers[] = {"0", "1", "2", "7", "0", "1", "0", "1", "0", "1"};
const std::string kPrompts[] = {lines({prompt(1)}), lines({prompt(2)}), lines({prompt(3)}), lines({retry_prompt(3)}),
                                lines({prompt(4)}), lines({prompt(5)}), lines({prompt(6)}), lines({prompt(7)}),
                                lines({prompt(8)}), lines({prompt(9)})};

TEST(LiveDialogue, EachPromptArrivesBeforeItsAnswerIsReadAndTheEndWaitsForTwoLines) {
  struct variant {
    const char* name;
    std::string line_end;
    test::launch_options options;
  };
  const variant variants[] = {
      {"lines ending in LF", "\n", {}},
      // A CR LF is one line end: the program still waits for both of the last two lines.
      {"lines ending in CR LF", "\r\n", {}},
      // Reads and writes that would block are waited for, not failed.
      {"non-blocking pipes, the output full at the start", "\n", {.non_blocking = true, .output_pipe_full = true}},
  };
  for (const variant& v : variants) {
    SCOPED_TRACE(v.name);
    // Driven through pipes, as a person at a console would: each answer only once it is asked for.
    test::live_program program(v.options);
    if (v.options.output_pipe_full) {
      // Asleep in its first write, which waits until the test reads.
      ASSERT_TRUE(program.wait_until_asleep(false));
    }
    for (std::size_t k = 0; k < std::size(kAnswers); ++k) {
      std::string written = program.output_ending_in(kPrompts[k]);
      if (k == 0) {
        ASSERT_EQ(written.substr(0, program.filler_size()), std::string(program.filler_size(), test::kFiller));
        written.erase(0, program.filler_size());
      }
      EXPECT_EQ(written, kPrompts[k]);
      program.type(kAnswers[k] + v.line_end);
    }
    // Board 0 1 7 0 1 0 1 0 1.
    EXPECT_EQ(program.output_until_asleep(), answer("1 2 3 4 5 8 9 "));
    EXPECT_TRUE(program.running());
    program.type(v.line_end);
    EXPECT_EQ(program.output_until_asleep(), "");
    EXPECT_TRUE(program.running());
    program.type(std::string("anything") + v.line_end);
    EXPECT_EQ(test::describe_status(program.wait_for_end()), "exit 0");
    EXPECT_EQ(program.standard_error(), "");
  }
}

TEST(LiveDialogue, WithLinesEndingInALoneCrEachPromptFromCellTwoOnComesOneLineLate) {
  // A lone CR could be the first half of a CR LF, so the read that ends a line waits for one
  // more byte before the next prompt is written. Fed one line at a time, each prompt from cell 2
  // on comes only with the line after the one that ended its cell.
  test::live_program program({});
  EXPECT_EQ(program.output_ending_in(kPrompts[0]), kPrompts[0]);
  program.type(kAnswers[0] + "\r");
  EXPECT_EQ(program.output_until_asleep(), "") << "the second prompt came before its answer was sent";
  for (std::size_t k = 1; k < std::size(kAnswers); ++k) {
    program.type(kAnswers[k] + "\r");
    EXPECT_EQ(program.output_until_asleep(), kPrompts[k]) << "after answer " << k + 1;
  }
  // The answer comes with the first of the two last lines, and the run ends only with a third.
  program.type("\r");
  EXPECT_EQ(program.output_until_asleep(), answer("1 2 3 4 5 8 9 "));
  program.type("anything\r");
  EXPECT_EQ(program.output_until_asleep(), "");
  EXPECT_TRUE(program.running());
  program.type("\r");
  EXPECT_EQ(test::describe_status(program.wait_for_end()), "exit 0");
  EXPECT_EQ(program.standard_error(), "");
}

}  // namespace
