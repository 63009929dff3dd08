// Show that each statement of the dialogue is one hand-over, and that a failure of one statement
// is reported at that statement's check, whichever it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/run.hpp"
#include "dialogue/dialogue.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/report.hpp"

namespace {

// The dialogue's walk ends at the test's frame, as the program's ends at the start-up's.
#define END_BACKTRACE_HERE() \
  (console::outermost_frame = console::current_frame())

const std::string kAllOff = "0\n0\n0\n0\n0\n0\n0\n0\n0\n";
// A system code that every system reports as the number itself.
constexpr int kFailureCode = 5;

std::string prompt_call(const std::string& cell) { return "[please write down the " + cell + "\r\n]"; }

TEST(DialogueDeathTest, HandsEachStatementOverInOneWrite) {
  // Cell 2 needs a retry; the answer line goes out one button at a time, then its line end.
  std::string expected = prompt_call("1") + "<read>" + prompt_call("2") + prompt_call("2 again");
  for (int cell = 3; cell <= 9; ++cell) expected += prompt_call(std::to_string(cell));
  expected += "[the answer is\r\n][1 ][3 ][5 ][7 ][9 ][\r\n][Vendrix chu pin\r\n]";
  EXPECT_EXIT(
      {
        test::console_fake fake;
        fake.record_calls_to = STDERR_FILENO;
        // Every line is there at once, so one read delivers them all.
        fake.input.bytes = "0\n2\n0\n0\n0\n0\n0\n0\n0\n0\n\n\n";
        END_BACKTRACE_HERE();
        dialogue::main();
      },
      testing::ExitedWithCode(0), testing::StrEq(expected));
}

TEST(DialogueDeathTest, StopsAtTheCheckOfTheOneStatementThatFailed) {
  const std::string transcript = [] {
    std::string text;
    for (int cell = 1; cell <= 9; ++cell) text += "please write down the " + std::to_string(cell) + "\r\n";
    return text + "the answer is\r\n1 3 5 7 9 \r\nVendrix chu pin\r\n";
  }();
  struct failure_case {
    const char* name;
    std::string input;
    std::size_t fail_read_after;
    bool fail_first_write;
    int number;
    std::string before;
  };
  const failure_case cases[] = {
      // Only this one write fails: the report after it is written, at the prompt's check.
      {"the first prompt", "0\n", test::kUnlimited, true, 101, ""},
      {"the first value read", "0", 1, false, kFailureCode, "please write down the 1\r\n"},
      {"the first wait", kAllOff, kAllOff.size(), false, kFailureCode, transcript},
      {"the second wait", kAllOff + "\n", kAllOff.size() + 1, false, kFailureCode, transcript},
  };
  std::string points[std::size(cases)];
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string& point = points[&c - cases];
    const auto reported_there = [&](const std::string& written) {
      test::error_report report;
      if (!test::parse_report(written, report)) return false;
      point = report.address;
      return report.before == c.before && report.number == c.number && report.trace.size() == 2;
    };
    const test::scripted_input script = {.bytes = c.input, .fail_after = c.fail_read_after, .fail_code = kFailureCode};
    EXPECT_EXIT(
        {
          test::console_fake fake;
          fake.output.mirror_to = STDERR_FILENO;
          fake.input = script;
          if (c.fail_first_write) {
            fake.output.fail_from_call = 0;
            fake.output.fail_until = 1;
          }
          END_BACKTRACE_HERE();
          dialogue::main();
        },
        testing::ExitedWithCode(c.number), testing::Truly(reported_there));
  }
  // The failed prompt is not reported at the check of the read that follows it, and the two
  // waits are told apart.
  EXPECT_NE(points[0], points[1]);
  EXPECT_NE(points[2], points[3]);
}

}  // namespace
