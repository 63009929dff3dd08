// Show that the built program writes exactly the dialogue and reports, and ends with the right status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/interactive_program.hpp"
#include "tests/support/run_program.hpp"

namespace {

using test::lines;
using test::output_to;
using test::prompts;
using test::run_options;
using test::run_program;

std::string answer(const std::string& buttons) { return lines({"the answer is", buttons, "Vendrix chu pin"}); }

TEST(Dialogue, WritesTheThreeTranscriptsByteForByte) {
  struct transcript {
    std::string input;
    std::string output;
  };
  const std::vector<std::string> with_retries = {
      "please write down the 1",       "please write down the 2", "please write down the 3",
      "please write down the 3 again", "please write down the 4", "please write down the 4 again",
      "please write down the 5",       "please write down the 6", "please write down the 7",
      "please write down the 8",       "please write down the 9"};
  const transcript transcripts[] = {
      // All cells on: the answer line is empty.
      {"1\n1\n1\n1\n1\n1\n1\n1\n1\n\n\n", lines(prompts(9)) + answer("")},
      // Two retries: 2 then 7 is kept and on, -1 then 0 is off.
      {"1\n0\n2\n7\n-1\n0\n1\n0\n1\n1\n1\n\n\n", lines(with_retries) + answer("1 3 4 5 6 8 ")},
      // All off, three numbers on the first line, and the input ending after the ninth value.
      {"0 1 1\n0\n0\n0\n0\n0\n0\n0\n0\n", lines(prompts(9)) + answer("1 3 5 7 9 ")},
  };
  for (const transcript& t : transcripts) {
    const test::program_run run = run_program({.input = t.input});
    EXPECT_EQ(run.out, t.output);
    EXPECT_EQ(test::describe_status(run.wait_status), "exit 0");
    EXPECT_EQ(run.err, "");
  }
}

TEST(Dialogue, RetriesOnceForAnyValueOtherThanZeroOrOne) {
  for (const std::string first : {"2", "-1", "32767", "-32768", "$10", "7"}) {
    const test::program_run run = run_program({.input = first + "\n5\n1\n1\n1\n1\n1\n1\n1\n1\n\n\n"});
    std::vector<std::string> expected = {"please write down the 1", "please write down the 1 again"};
    for (int cell = 2; cell <= 9; ++cell) expected.push_back("please write down the " + std::to_string(cell));
    EXPECT_EQ(run.out, lines(expected) + answer("")) << "first value " << first;
    EXPECT_EQ(test::exit_status(run.wait_status), 0);
  }
}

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

// A stop made by a failed check: the text before it, then a four-line report.
struct check_stop {
  std::string input;
  std::string before;
  int number;
};

TEST(ErrorStop, ReportsAFailedCheckInFourLinesAndExitsWithItsNumber) {
  const std::string zeros(255, '0');
  const check_stop stops[] = {
      {"40000\n", lines(prompts(1)), 201},
      {"32768\n", lines(prompts(1)), 201},
      {"-32769\n", lines(prompts(1)), 201},
      {"-2147483648\n", lines(prompts(1)), 201},
      {"2\n32768\n", lines({"please write down the 1", "please write down the 1 again"}), 201},
      {"abc\n", lines(prompts(1)), 106},
      {"2147483648\n", lines(prompts(1)), 106},
      {"1\n2\nx\n", lines({"please write down the 1", "please write down the 2", "please write down the 2 again"}), 106},
      // Nothing at all in standard input.
      {"", lines(prompts(1)), 106},
      // Eight values and an empty line: the ninth was never given.
      {"1\n1\n1\n1\n1\n1\n1\n1\n\n", lines(prompts(9)), 106},
      // A run longer than a token is not cut down to a number.
      {zeros + "5\n", lines(prompts(1)), 106},
  };
  for (const check_stop& stop : stops) {
    const test::program_run run = run_program({.input = stop.input});
    test::error_report report;
    ASSERT_TRUE(test::parse_report(run.out, report)) << "input \"" << stop.input << "\" gave:\n" << run.out;
    EXPECT_EQ(report.before, stop.before);
    EXPECT_EQ(report.number, stop.number);
    ASSERT_EQ(report.trace.size(), 2U) << run.out;
    EXPECT_EQ(report.trace[0], report.address);
    EXPECT_EQ(test::describe_status(run.wait_status), "exit " + std::to_string(stop.number));
    EXPECT_EQ(run.err, "");
  }
}

TEST(ErrorStop, ReportAddressesAreTheSameOnEveryRunAndNameTheirSource) {
  const test::program_run range = run_program({.input = "40000\n"});
  const test::program_run again = run_program({.input = "40000\n"});
  const test::program_run unreadable = run_program({.input = "abc\n"});
  // The addresses are part of the compared text, so a program loaded at a different place on each
  // run would fail here.
  EXPECT_EQ(range.out, again.out);
  test::error_report range_report, unreadable_report;
  ASSERT_TRUE(test::parse_report(range.out, range_report));
  ASSERT_TRUE(test::parse_report(unreadable.out, unreadable_report));
  // The range check and the I/O check return to different places of the same statement,
  // and both reports end with the same return address of main.
  EXPECT_NE(range_report.address, unreadable_report.address);
  EXPECT_EQ(range_report.trace[1], unreadable_report.trace[1]);
  for (const std::string& address : {range_report.address, unreadable_report.address}) {
    const std::string source = test::source_of(address);
    // The match stops at the colon, so code may move to other lines of that file without breaking
    // the test.
    EXPECT_NE(source.find("dialogue/dialogue.cpp:"), std::string::npos) << address << ": " << source;
  }
  const std::string start = test::source_of(range_report.trace[1]);
  EXPECT_NE(start.find("startup/main.cpp:"), std::string::npos) << range_report.trace[1] << ": " << start;
}

TEST(ErrorStop, EndsWith101WhenStandardOutputCannotBeWritten) {
  struct target_case {
    output_to target;
    std::string written;
  };
  const target_case targets[] = {
      {output_to::dev_full, ""},
      {output_to::pipe_without_reader, ""},
      {output_to::closed, ""},
      // The second prompt crosses the limit: the rest of it, and the report, fail to be written.
      {output_to::file_of_limited_size, lines(prompts(2)).substr(0, test::kFileSizeLimit)},
  };
  for (const target_case& t : targets) {
    const test::program_run run = run_program({.input = "0\n0\n0\n0\n0\n0\n0\n0\n0\n\n\n", .stdout_target = t.target});
    EXPECT_EQ(test::describe_status(run.wait_status), "exit 101") << "target " << static_cast<int>(t.target);
    EXPECT_EQ(run.out, t.written);
    EXPECT_EQ(run.err, "");
  }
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
  const char* answers[] = {"0", "1", "2", "7", "0", "1", "0", "1", "0", "1"};
  const std::string expected[] = {
      "please write down the 1\r\n", "please write down the 2\r\n", "please write down the 3\r\n",
      "please write down the 3 again\r\n", "please write down the 4\r\n", "please write down the 5\r\n",
      "please write down the 6\r\n", "please write down the 7\r\n", "please write down the 8\r\n",
      "please write down the 9\r\n"};
  for (const variant& v : variants) {
    SCOPED_TRACE(v.name);
    // Driven through pipes, as a person at a console would: each answer only once it is asked for.
    test::interactive_program program(v.options);
    if (v.options.output_pipe_full) {
      ASSERT_TRUE(program.blocked_writing());
    }
    for (std::size_t k = 0; k < std::size(answers); ++k) {
      std::string written = program.output_until_waiting();
      if (k == 0) {
        ASSERT_EQ(written.substr(0, program.filler_size()), std::string(program.filler_size(), 'x'));
        written.erase(0, program.filler_size());
      }
      EXPECT_EQ(written, expected[k]);
      program.type_line(answers[k], v.line_end);
    }
    // Board 0 1 7 0 1 0 1 0 1.
    EXPECT_EQ(program.output_until_waiting(), answer("1 2 3 4 5 8 9 "));
    EXPECT_TRUE(program.running());
    program.type_line("", v.line_end);
    EXPECT_EQ(program.output_until_waiting(), "");
    EXPECT_TRUE(program.running());
    program.type_line("anything", v.line_end);
    EXPECT_EQ(test::describe_status(program.wait_for_end()), "exit 0");
    EXPECT_EQ(program.standard_error(), "");
  }
}

}  // namespace
