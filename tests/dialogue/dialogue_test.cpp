// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that each statement of the dialogue is one hand-over, and that a failure of one statement
// is reported at that statement's check, whichever it is; and that the tests' texts are the whole
// dialogue of the fixture that the shell tests read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/run.hpp"
#include "dialogue/dialogue.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/death_test.hpp"
#include "tests/support/dialogue_texts.hpp"
#include "tests/support/report.hpp"

namespace {

using test::kFailureCode;
using test::lines;
using test::prompt;
using test::retry_prompt;

const std::string kAllOff = "0\n0\n0\n0\n0\n0\n0\n0\n0\n";

// A write call as the fake records it.
std::string call(const std::string& text) { return "[" + text + "]"; }

TEST(DialogueDeathTest, HandsEachStatementOverInOneWrite) {
  // Cell 2 needs a retry; the answer line goes out one button at a time, then its line end.
  std::string expected = call(lines({prompt(1)})) + "<read>" + call(lines({prompt(2)})) + call(lines({retry_prompt(2)}));
  for (int cell = 3; cell <= 9; ++cell) expected += call(lines({prompt(cell)}));
  expected += call(lines({test::kAnswerHeading})) + "[1 ][3 ][5 ][7 ][9 ]" + call(test::kLineEnd) +
              call(lines({test::kCreditLine}));
  test::expect_child_end(
      [](test::console_fake& fake) {
        // Every line is there at once, so one read delivers them all.
        fake.input.bytes = "0\n2\n0\n0\n0\n0\n0\n0\n0\n0\n\n\n";
      },
      testing::ExitedWithCode(0), testing::StrEq(expected),
      {.shows = test::child_shows::calls, .then_calls = dialogue::main});
}

// With every cell off, the write calls are the nine prompts (0 to 8), the heading (9), the
// buttons 1, 3, 5, 7 and 9 (10 to 14), the end of the answer line (15) and the credit line (16).
struct failure_case {
  const char* name;
  // The check in the dialogue that must report it; rows of the same check share it.
  const char* check;
  std::string input;
  std::size_t fail_read_after;
  std::size_t fail_write_call;
  int number;
  std::string before;
};

std::vector<failure_case> failure_cases() {
  const std::string prompts = lines(test::prompts(9));
  const std::string first_prompt = lines({prompt(1)});
  const std::string retry_line = lines({retry_prompt(1)});
  const std::string heading = lines({test::kAnswerHeading});
  const std::string transcript = prompts + test::answer("1 3 5 7 9 ");
  const std::size_t none = test::kUnlimited;
  return {
      // Only the one write fails: the report after it is written, at that statement's check.
      {"the first prompt", "prompt", "0\n", none, 0, 101, ""},
      {"a later prompt", "prompt", "0\n", none, 1, 101, first_prompt},
      {"the first value read", "value read", "0", 1, none, kFailureCode, first_prompt},
      {"a first value that is no number", "value read", "abc\n", none, none, 106, first_prompt},
      {"a first value out of range", "value read's range", "40000\n", none, none, 201, first_prompt},
      {"a retry prompt", "retry prompt", "2\n", none, 1, 101, first_prompt},
      {"a retry's value read", "retry read", "2\n1", 3, none, kFailureCode, first_prompt + retry_line},
      {"a retry value that is no number", "retry read", "2\nabc\n", none, none, 106, first_prompt + retry_line},
      {"a retry value out of range", "retry read's range", "2\n40000\n", none, none, 201, first_prompt + retry_line},
      {"the answer heading", "heading", kAllOff, none, 9, 101, prompts},
      // Nothing of the fourth button is written: the check after the third stops the run.
      {"the third pressed button", "button", kAllOff, none, 12, 101, prompts + heading + "1 3 "},
      {"the end of the answer line", "end of the answer line", kAllOff, none, 15, 101,
       prompts + heading + "1 3 5 7 9 "},
      {"the credit line", "credit line", kAllOff, none, 16, 101, prompts + heading + lines({"1 3 5 7 9 "})},
      {"the first wait", "first wait", kAllOff, kAllOff.size(), none, kFailureCode, transcript},
      {"the second wait", "second wait", kAllOff + "\n", kAllOff.size() + 1, none, kFailureCode, transcript},
  };
}

// Runs each case through the dialogue, expecting its report after the text before it, and gives
// the point that each report names.
std::vector<std::string> points_of(const std::vector<failure_case>& cases) {
  std::vector<std::string> points(cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const failure_case& c = cases[k];
    SCOPED_TRACE(c.name);
    const auto keep_point = [&point = points[k]](const std::string& written) {
      test::error_report report;
      if (test::parse_report(written, report)) point = report.address;
      return true;
    };
    test::expect_child_end(
        [&c](test::console_fake& fake) {
          fake.input = {.bytes = c.input, .fail_after = c.fail_read_after, .fail_code = kFailureCode};
          fake.output.fail_from_call = c.fail_write_call;
          fake.output.fail_until = c.fail_write_call + 1;
        },
        testing::ExitedWithCode(c.number), testing::AllOf(test::is_report_after(c.before, c.number, 1), testing::Truly(keep_point)),
        {.then_calls = dialogue::main});
  }
  return points;
}

TEST(DialogueDeathTest, StopsAtTheCheckOfTheOneStatementThatFailed) {
  const std::vector<failure_case> cases = failure_cases();
  const std::vector<std::string> points = points_of(cases);
  // A failed retry is not reported where the first pass's failure is, nor a failed button at
  // the check of the answer line's end.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (std::size_t j = i + 1; j < cases.size(); ++j) {
      if (std::string(cases[i].check) != cases[j].check) {
        EXPECT_NE(points[i], points[j]) << cases[i].name << " and " << cases[j].name;
      }
    }
  }
}

// The "file:line" that a report address names in this test's own executable.
std::string line_of(const std::string& address) {
  const std::string found = test::look_up(TOGGLE_ADDR2LINE, TOGGLE_TEST_EXECUTABLE, TOGGLE_ADDRESS_BIAS, address);
  const std::size_t start = found.find('\n') + 1;
  // A discriminator tells apart code of the same line, which is no line of its own.
  return found.substr(start, found.find_first_of(" \n", start) - start);
}

// Apart from the first test so that, where no addr2line runs, the points are still told apart
// and only the look-up of their lines is skipped, with its reason.
TEST(DialogueDeathTest, ReportsEachCheckAtALineOfItsOwnInTheDialoguesSource) {
  if (const std::string why = test::why_addr2line_cannot_run(TOGGLE_ADDR2LINE); !why.empty()) GTEST_SKIP() << why;
  const std::vector<failure_case> cases = failure_cases();
  const std::vector<std::string> points = points_of(cases);
  std::vector<std::string> source_lines;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    source_lines.push_back(line_of(points[k]));
    EXPECT_EQ(source_lines[k].rfind("dialogue/dialogue.cpp:", 0), 0U) << cases[k].name << ": " << source_lines[k];
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (std::size_t j = i + 1; j < cases.size(); ++j) {
      if (std::string(cases[i].check) == cases[j].check) {
        EXPECT_EQ(source_lines[i], source_lines[j]) << cases[i].name << " and " << cases[j].name;
      } else {
        EXPECT_NE(source_lines[i], source_lines[j]) << cases[i].name << " and " << cases[j].name;
      }
    }
  }
}

// The fixture that the shell tests and the package's tests read, whose texts must stay those of
// dialogue_texts.hpp: a change to either fails here until the other follows.
std::string contents_of_fixture(const std::string& name) {
  std::ifstream file(std::string(TOGGLE_FIXTURES) + "/" + name, std::ios::binary);
  std::string text;
  char buffer[512];
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) text.append(buffer, static_cast<std::size_t>(file.gcount()));
  return text;
}

TEST(DialogueTexts, AreTheWholeDialogueOfTheAllOffFixture) {
  EXPECT_EQ(contents_of_fixture("all-off.input"), kAllOff + "\n\n");
  EXPECT_EQ(contents_of_fixture("all-off.transcript"), lines(test::prompts(9)) + test::answer("1 3 5 7 9 "));
}

}  // namespace
