// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that the built program, under an open-file limit of 0, where the system refuses every
// wait, ends at once: a refused wait to read is a failed read, a refused wait to write a failed
// write, and neither is asked for again and again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/dialogue_texts.hpp"
#include "tests/support/full_pipe.hpp"
#include "tests/support/live_program.hpp"
#include "tests/support/run_program.hpp"

namespace {

// How long a run may take to end once its wait is refused; a spinning one never does.
constexpr int kEndWithinMilliseconds = 1000;

// Fewer open files allowed than the one handle that the wait asks about: it is refused.
void refuse_every_wait(const test::live_program& program) {
  const rlimit none = {0, 0};
  ASSERT_EQ(prlimit(program.pid(), RLIMIT_NOFILE, &none, nullptr), 0) << errno;
}

TEST(RefusedWait, OnANonBlockingEmptyInputIsAFailedRead) {
  struct typed_case {
    const char* name;
    std::string typed;
    // What comes after the first prompt and before the report.
    std::string before;
    int number;
  };
  const typed_case cases[] = {
      // The read after the first line has nothing to wait for: the number is missing.
      {"at the start of a line", "1\n", test::lines({test::prompt(2)}), 106},
      // The token waits for its end: the refusal's own number, EINVAL.
      {"after part of a line", "1", "", EINVAL},
  };
  for (const typed_case& c : cases) {
    SCOPED_TRACE(c.name);
    test::live_program program({.non_blocking = true});
    // The limit is lowered once the program sleeps in its wait; the wait under way is not
    // refused, the next is.
    ASSERT_EQ(program.output_ending_in(test::lines(test::prompts(1))), test::lines(test::prompts(1)));
    ASSERT_TRUE(program.wait_until_asleep());
    refuse_every_wait(program);
    program.type(c.typed);
    ASSERT_TRUE(program.ends_within(kEndWithinMilliseconds)) << "the program is still running";
    const int status = program.wait_for_end();
    const std::string written = program.remaining_output();
    EXPECT_EQ(test::describe_status(status), "exit " + std::to_string(c.number));
    EXPECT_THAT(written, test::is_report_after(c.before, c.number, 1));
  }
}

TEST(RefusedWait, OnAFullNonBlockingOutputIsAFailedWrite) {
  test::live_program program({.non_blocking = true});
  ASSERT_EQ(program.output_ending_in(test::lines(test::prompts(1))), test::lines(test::prompts(1)));
  ASSERT_TRUE(program.wait_until_asleep());
  // Filled through a handle of the test's own on the program's output pipe, so the next prompt
  // finds no room.
  const std::string own_output = "/proc/" + std::to_string(program.pid()) + "/fd/1";
  const int output = open(own_output.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(output, 0) << errno;
  test::fill_pipe(output);
  close(output);
  refuse_every_wait(program);
  program.type("1\n");
  // Its output is not read meanwhile: that would make room.
  bool ended = false;
  for (int waited = 0; waited < kEndWithinMilliseconds && !(ended = !program.running()); ++waited) usleep(1000);
  ASSERT_TRUE(ended) << "the program is still running";
  EXPECT_EQ(test::describe_status(program.wait_for_end()), "exit 101");
  // The report found no room either.
  EXPECT_EQ(program.remaining_output().find("Runtime error"), std::string::npos);
}

}  // namespace
