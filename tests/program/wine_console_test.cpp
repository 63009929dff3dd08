// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that the Windows program on wine's console, with standard input on a terminal that wine's
// conhost owns and standard output on a pipe, writes the dialogue byte for byte, and that Ctrl-C
// typed there ends the waiting console read at once, with one report of error 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/dialogue_texts.hpp"
#include "tests/support/live_program.hpp"
#include "tests/support/pseudo_terminal.hpp"
#include "tests/support/run_program.hpp"

namespace {

using test::answer;
using test::answering;
using test::lines;
using test::prompt;
using test::prompts;
using test::retry_prompt;
using test::step;

constexpr char kCtrlC = 3;
constexpr char kCtrlBackslash = 28;
// Enter on wine's console.
constexpr const char* kEnter = "\r";
// Typed before a key; it would give error 201 if it were used.
constexpr const char* kHalfALine = "40000 ";

std::vector<step> then(std::vector<step> steps, const std::vector<step>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

// A line awaited: the program's line of that text.
std::string line(const std::string& text) { return lines({text}); }

TEST(WineConsole, WritesTheDialogueByteForByte) {
  if (const std::string why = test::why_no_pseudo_terminal(); !why.empty()) GTEST_SKIP() << why;
  struct transcript {
    const char* name;
    std::vector<step> steps;
    std::string output;
  };
  // Nine cells off, then the lines of the two waits.
  std::vector<std::string> all_off(9, "0");
  all_off.insert(all_off.end(), {"", ""});
  const transcript transcripts[] = {
      {"all off", answering(all_off, kEnter), lines(prompts(9)) + answer("1 3 5 7 9 ")},
      {"two retries, blanks, a tab and a second number on a line",
       then(answering({"1", "0", "2"}, kEnter), {{line(retry_prompt(3)), "7\r"},
                                                 {line(prompt(4)), "  -1 5\r"},
                                                 {line(retry_prompt(4)), "0\r"},
                                                 {line(prompt(5)), "1\r"},
                                                 {line(prompt(6)), "\t0\r"},
                                                 {line(prompt(7)), "1\r"},
                                                 {line(prompt(8)), "1\r"},
                                                 {line(prompt(9)), "1\r"},
                                                 {line(test::kCreditLine), "anything\r"},
                                                 {"", "\r"}}),
       lines({prompt(1), prompt(2), prompt(3), retry_prompt(3), prompt(4), retry_prompt(4), prompt(5), prompt(6),
              prompt(7), prompt(8), prompt(9)}) +
           answer("1 3 4 5 6 8 ")},
  };
  for (const transcript& t : transcripts) {
    SCOPED_TRACE(t.name);
    test::live_program program({.input = test::typed_on::wine_console});
    std::string written = test::take_steps(program, t.steps);
    const int status = program.wait_for_end();
    written += program.remaining_output();
    EXPECT_EQ(written, t.output);
    EXPECT_EQ(test::describe_status(status), "exit 0");
    EXPECT_EQ(program.standard_error(), "");
  }
}

TEST(WineConsole, CtrlCEndsTheWaitingReadAtOnceWithOneReportZero) {
  if (const std::string why = test::why_no_pseudo_terminal(); !why.empty()) GTEST_SKIP() << why;
  struct key_case {
    const char* name;
    std::vector<step> steps;
    std::string keys;
    std::string before;
  };
  const std::string ctrl_c(1, kCtrlC);
  const key_case cases[] = {
      {"at the first prompt", {}, ctrl_c, lines(prompts(1))},
      {"at an again prompt", answering({"2"}, kEnter), ctrl_c, lines({prompt(1), retry_prompt(1)})},
      {"at the first final wait", answering(std::vector<std::string>(9, "0"), kEnter), ctrl_c,
       lines(prompts(9)) + answer("1 3 5 7 9 ")},
      {"at the third prompt", answering({"1", "0"}, kEnter), ctrl_c, lines(prompts(3))},
      {"twice, quickly", {}, ctrl_c + ctrl_c, lines(prompts(1))},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.name);
    test::live_program program({.input = test::typed_on::wine_console});
    std::string written = test::take_steps(program, c.steps);
    written += program.output_ending_in(c.before.substr(written.size()));
    // Half a line, which nothing may use, and once the read sleeps waiting for the rest, the keys.
    program.type(kHalfALine);
    if (!program.wait_until_asleep()) continue;
    program.type(c.keys);
    // Nothing more is typed: only a cancelled read lets the run end.
    const int status = program.wait_for_end();
    written += program.remaining_output();
    EXPECT_EQ(test::describe_status(status), TOGGLE_STOP_KEY_STATUS);
    test::error_report report;
    if (!test::parse_report(written, report)) {
      ADD_FAILURE() << "no report at the end of: " << written;
      continue;
    }
    EXPECT_EQ(report.before, c.before);
    EXPECT_EQ(report.number, 0);
    // Taken as the cancelled read returns: the walk starts inside the console's input.
    EXPECT_GT(report.trace.size(), 2U) << written;
    EXPECT_NE(test::source_of(report.address).find("console/input.cpp:"), std::string::npos)
        << test::source_of(report.address);
    EXPECT_EQ(program.standard_error(), "");
  }
}

// Wine's doing, not the program's: Windows has no Ctrl-\, but wine's conhost leaves the terminal's
// signal keys on, so the key comes to wine as SIGQUIT, and wine ends the run at once with status 0
// and no report. Recorded so that a change in wine's ways is noticed.
TEST(WineConsole, CtrlBackslashIsWinesQuitSignalAndEndsTheRunWithStatusZeroAndNoReport) {
  if (const std::string why = test::why_no_pseudo_terminal(); !why.empty()) GTEST_SKIP() << why;
  test::live_program program({.input = test::typed_on::wine_console});
  std::string written = program.output_ending_in(lines(prompts(1)));
  program.type(std::string(1, kCtrlBackslash));
  const int status = program.wait_for_end();
  written += program.remaining_output();
  EXPECT_EQ(test::describe_status(status), "exit 0");
  EXPECT_EQ(written, lines(prompts(1)));
  EXPECT_EQ(program.standard_error(), "");
}

// What conhost draws on the terminal, without its escape sequences and without blanks, which it
// draws as moves of the cursor: the text as a reader of the screen sees it.
std::string seen(const std::string& drawn) {
  static const std::regex escapes("\x1b\\[[0-9;?]*[A-Za-z]|\x1b\\][^\x07]*\x07|[ \t\r\n]");
  return std::regex_replace(drawn, escapes, "");
}

// Reads what is drawn until the text is seen at its end and the program sleeps.
std::string drawn_until_seen(test::live_program& program, const std::string& text) {
  std::string drawn;
  for (int look = 0; look < 100; ++look) {
    drawn += program.output_until_asleep();
    if (seen(drawn).ends_with(seen(text))) break;
  }
  return drawn;
}

// Wine shows what Windows does for a console of the run's own: the count of its processes is 1
// for a program started straight from a terminal. It hides the window itself: wine's console on a
// terminal closes nothing at the end, so that the window would have gone is not seen here.
TEST(WineConsole, AConsoleOfItsOwnAsksForEnterAfterAnErrorReportAndWaitsForIt) {
  if (const std::string why = test::why_no_pseudo_terminal(); !why.empty()) GTEST_SKIP() << why;
  struct key_case {
    const char* name;
    // A typo, and what is typed with it.
    std::string typed;
    std::string keys;
  };
  const key_case cases[] = {
      {"Enter", "o\r", kEnter},
      {"Enter, after one typed ahead with the typo, which does not count", "o\r\r", kEnter},
      {"Ctrl-C, which ends the wait at once", "o\r", std::string(1, kCtrlC)},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.name);
    test::live_program program({.input = test::typed_on::wine_console, .output_on_terminal = true});
    std::string drawn = drawn_until_seen(program, prompt(1));
    program.type(c.typed);
    drawn += drawn_until_seen(program, "Press Enter to close this window.");
    EXPECT_THAT(seen(drawn), testing::HasSubstr(seen(prompt(1) + "o") + "Runtimeerror106at0x")) << drawn;
    EXPECT_THAT(seen(drawn), testing::EndsWith("PressEntertoclosethiswindow.")) << drawn;
    // Asleep in the wait, not ended.
    EXPECT_FALSE(program.ends_within(500));
    program.type(c.keys);
    EXPECT_EQ(test::describe_status(program.wait_for_end()), "exit 106");
    EXPECT_EQ(program.standard_error(), "");
  }
}

// The same console with standard output on a pipe: the report goes into the pipe, where nothing
// takes it away, and the run ends at once, with no line of the host's.
TEST(WineConsole, WithOutputOnAPipeEndsAtOnceAfterAnErrorReport) {
  if (const std::string why = test::why_no_pseudo_terminal(); !why.empty()) GTEST_SKIP() << why;
  test::live_program program({.input = test::typed_on::wine_console});
  std::string written = program.output_ending_in(lines(prompts(1)));
  program.type("o\r");
  const int status = program.wait_for_end();
  written += program.remaining_output();
  EXPECT_EQ(test::describe_status(status), "exit 106");
  EXPECT_THAT(written, testing::EndsWith("\r\n\r\n"));
  EXPECT_THAT(written, testing::Not(testing::HasSubstr("Press Enter")));
}

}  // namespace
