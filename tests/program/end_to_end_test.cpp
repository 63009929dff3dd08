// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that the built program writes exactly the dialogue and reports, and ends with the right status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/dialogue_texts.hpp"
#include "tests/support/run_program.hpp"

namespace {

using test::answer;
using test::lines;
using test::output_to;
using test::prompt;
using test::prompts;
using test::retry_prompt;
using test::run_program;

// Each transcript runs once per input source, and the whole output is compared as one string, so a
// missing blank line or an extra prompt fails as surely as a wrong answer. A clean end also means
// status 0 and nothing on standard error.
TEST(Dialogue, WritesTheThreeTranscriptsByteForByte) {
  struct transcript {
    const char* name;
    std::string input;
    std::string output;
  };
  // Eleven prompts for nine cells: the second input gives cell 3 the values 2 and 7 and cell 4 the
  // values -1 and 0, so each of these cells asks twice.
  const std::vector<std::string> with_retries = {prompt(1), prompt(2), prompt(3), retry_prompt(3), prompt(4), retry_prompt(4),
                                                 prompt(5), prompt(6), prompt(7), prompt(8),       prompt(9)};
  // The first two inputs end in two empty lines, one for each wait after the answer. The third has
  // none, so its waits must accept the end of input. Its first line counts only as 0: were the two
  // 1s read as cells 2 and 3, the board would no longer be all off.
  const transcript transcripts[] = {
      {"all cells on: the answer line is empty", "1\n1\n1\n1\n1\n1\n1\n1\n1\n\n\n", lines(prompts(9)) + answer("")},
      {"two retries: 2 then 7 is kept and on, -1 then 0 is off", "1\n0\n2\n7\n-1\n0\n1\n0\n1\n1\n1\n\n\n",
       lines(with_retries) + answer("1 3 4 5 6 8 ")},
      {"all off, three numbers on the first line, the input ending after the ninth value",
       "0 1 1\n0\n0\n0\n0\n0\n0\n0\n0\n", lines(prompts(9)) + answer("1 3 5 7 9 ")},
  };
  // From a file, and from a pipe whose writer has closed it, which ends the input the same way.
  for (const test::input_from source : {test::input_from::bytes, test::input_from::closed_pipe}) {
    for (const transcript& t : transcripts) {
      SCOPED_TRACE(std::string(t.name) + ", from a " + (source == test::input_from::bytes ? "file" : "pipe"));
      const test::program_run run = run_program({.input = t.input, .stdin_source = source});
      EXPECT_EQ(run.out, t.output);
      EXPECT_EQ(test::describe_status(run.wait_status), "exit 0");
      EXPECT_EQ(run.err, "");
    }
  }
}

// The retry is answered with 5, which is neither 0 nor 1, yet it must be kept without a second
// retry. It counts as on: with the eight 1s that follow, the board is full and the answer line is
// empty.
TEST(Dialogue, RetriesOnceForAnyValueOtherThanZeroOrOne) {
  // 32767 and -32768 are the outermost values a cell accepts; one step further, 32768 and -32769
  // stop the run with 201 in the next test.
  for (const std::string first : {"2", "-1", "32767", "-32768", "$10", "7"}) {
    SCOPED_TRACE("first value " + first);
    const test::program_run run = run_program({.input = first + "\n5\n1\n1\n1\n1\n1\n1\n1\n1\n\n\n"});
    std::vector<std::string> expected = {prompt(1), retry_prompt(1)};
    for (int cell = 2; cell <= 9; ++cell) expected.push_back(prompt(cell));
    EXPECT_EQ(run.out, lines(expected) + answer(""));
    EXPECT_EQ(test::exit_status(run.wait_status), 0);
  }
}

// A stop made by a failed check: the text before it, then a four-line report.
struct check_stop {
  const char* name;
  std::string input;
  std::string before;
  // Expected twice: as the number in the report and as the exit status.
  int number;
  // Defaulted, so only the rows that don't read from a file name a source.
  test::input_from source = test::input_from::bytes;
};

TEST(ErrorStop, ReportsAFailedCheckInFourLinesAndExitsWithItsNumber) {
  // With the 5 added this makes 256 characters. Keeping only the first 255 would give a valid 0
  // and bring the second prompt instead of a stop.
  const std::string zeros(255, '0');
  // 201 is for a number that was read but lies outside a cell's range, 106 for input that gives no
  // number. So -2147483648, which still fits 32 bits, gives 201, while 2147483648, one too large,
  // gives 106.
  const check_stop stops[] = {
      {"40000", "40000\n", lines(prompts(1)), 201},
      {"32768", "32768\n", lines(prompts(1)), 201},
      {"-32769", "-32769\n", lines(prompts(1)), 201},
      {"-2147483648", "-2147483648\n", lines(prompts(1)), 201},
      {"32768 at a retry", "2\n32768\n", lines({prompt(1), retry_prompt(1)}), 201},
      {"abc", "abc\n", lines(prompts(1)), 106},
      {"2147483648", "2147483648\n", lines(prompts(1)), 106},
      {"x at a retry", "1\n2\nx\n", lines({prompt(1), prompt(2), retry_prompt(2)}),
       106},
      {"empty input from a file", "", lines(prompts(1)), 106},
      {"empty input from a closed pipe", "", lines(prompts(1)), 106, test::input_from::closed_pipe},
      // Such a handle never has input to wait for: its read fails at once.
      {"a pipe's write end as input", "", lines(prompts(1)), 106, test::input_from::pipe_write_end},
      {"a FIFO opened for writing only as input", "", lines(prompts(1)), 106, test::input_from::fifo_write_only},
      {"eight values and an empty line: the ninth was never given", "1\n1\n1\n1\n1\n1\n1\n1\n\n", lines(prompts(9)), 106},
      // A run longer than a token is not cut down to a number.
      {"255 zeros and a 5", zeros + "5\n", lines(prompts(1)), 106},
  };
  for (const check_stop& stop : stops) {
    SCOPED_TRACE(stop.name);
    const test::program_run run = run_program({.input = stop.input, .stdin_source = stop.source});
    EXPECT_EQ(test::describe_status(run.wait_status), "exit " + std::to_string(stop.number));
    EXPECT_EQ(run.err, "");
    test::error_report report;
    // Without a parsed report the checks below have nothing to compare; the failure is recorded
    // and the remaining rows still run.
    if (!test::parse_report(run.out, report)) {
      ADD_FAILURE() << "no report; it wrote:\n" << run.out;
      continue;
    }
    EXPECT_EQ(report.before, stop.before);
    EXPECT_EQ(report.number, stop.number);
    EXPECT_EQ(report.trace.size(), 2U) << run.out;
    EXPECT_EQ(report.trace.front(), report.address);
  }
}

TEST(ErrorStop, ReportAddressesAreTheSameOnEveryRunAndNameTheirSource) {
  const test::program_run range = run_program({.input = "40000\n"});
  const test::program_run again = run_program({.input = "40000\n"});
  const test::program_run unreadable = run_program({.input = "abc\n"});
  EXPECT_EQ(range.out, again.out);
  test::error_report range_report, unreadable_report;
  // Fatal on failure, because everything below reads fields that the parse fills in.
  ASSERT_TRUE(test::parse_report(range.out, range_report));
  ASSERT_TRUE(test::parse_report(unreadable.out, unreadable_report));
  // The range check and the I/O check return to different places of the same statement,
  // and both reports end with the same return address of main.
  EXPECT_NE(range_report.address, unreadable_report.address);
  EXPECT_EQ(range_report.trace[1], unreadable_report.trace[1]);
  for (const std::string& address : {range_report.address, unreadable_report.address}) {
    // The search text ends at the colon before the line number, so edits that move code within the
    // file don't break the test.
    const std::string source = test::source_of(address);
    EXPECT_NE(source.find("dialogue/dialogue.cpp:"), std::string::npos) << address << ": " << source;
  }
  const std::string start = test::source_of(range_report.trace[1]);
  EXPECT_NE(start.find("startup/main.cpp:"), std::string::npos) << range_report.trace[1] << ": " << start;
}

// The input would complete a dialogue, so only the failing write can end the run. The report goes
// to the same output and is lost too, which leaves the exit status as the only sign; standard
// error must stay empty.
TEST(ErrorStop, EndsWith101WhenStandardOutputCannotBeWritten) {
  struct target_case {
    const char* name;
    output_to target;
    std::string written;
  };
  const target_case targets[] = {
      {"/dev/full", output_to::dev_full, ""},
      {"a pipe whose reader has gone", output_to::pipe_without_reader, ""},
      {"a closed standard output", output_to::closed, ""},
  };
  for (const target_case& t : targets) {
    SCOPED_TRACE(t.name);
    const test::program_run run = run_program({.input = "0\n0\n0\n0\n0\n0\n0\n0\n0\n\n\n", .stdout_target = t.target});
    EXPECT_EQ(test::describe_status(run.wait_status), "exit 101");
    EXPECT_EQ(run.out, t.written);
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
