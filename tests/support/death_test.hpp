// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// A death test's child, set up once for every test: the fake in place (or a scene of the test's
// own), what it is given copied to standard error where the death test reads it, the report's walk
// ending at the steps' frame as the program's ends at main's, and a plain exit if the steps return.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "console/run.hpp"
#include "tests/support/console_fake.hpp"

namespace test {

// What the child's fake copies to its standard error.
enum class child_shows {
  // Every byte that a write call through the fake takes.
  written_bytes,
  // Every call through the seam: "<read>", "<wait>" and "[bytes]" for a write.
  calls,
};

struct child_setup {
  child_shows shows = child_shows::written_bytes;
  // Called before the fake is put in place, such as to set up the system's own handling of the keys.
  void (*before_the_fake)() = nullptr;
  // For a test in the start-up's place: called once the steps have set the fake up, and the walk
  // ends with its line, as the program's ends with the dialogue's.
  void (*then_calls)() = nullptr;
};

namespace detail {

// Runs the steps in a frame of their own right below the caller's, whatever the build inlines:
// the compiler cannot see through the volatile pointer, so it cannot fold the steps into the caller.
template <typename Steps, typename Scene>
[[gnu::always_inline]] inline void call_in_a_frame_of_their_own(const Steps& steps, Scene& scene) {
  void (Steps::*volatile run)(Scene&) const = &Steps::operator();
  (steps.*run)(scene);
}

template <typename Steps>
[[gnu::noinline]] void child_through_fake(const Steps& steps, const child_setup& setup) {
  if (setup.before_the_fake != nullptr) setup.before_the_fake();
  console_fake fake;
  (setup.shows == child_shows::calls ? fake.record_calls_to : fake.output.mirror_to) = STDERR_FILENO;
  END_BACKTRACE_BELOW_HERE();
  call_in_a_frame_of_their_own(steps, fake);
  if (setup.then_calls != nullptr) setup.then_calls();
  _exit(0);
}

template <typename MakeScene, typename Steps>
[[gnu::noinline]] void child_on_scene(const MakeScene& make_scene, const Steps& steps) {
  auto&& scene = make_scene();
  END_BACKTRACE_BELOW_HERE();
  call_in_a_frame_of_their_own(steps, scene);
  _exit(0);
}

// Matches as the given matcher does, and keeps what came, escaped, byte for byte.
class kept_as_it_came : public testing::MatcherInterface<const std::string&> {
 public:
  kept_as_it_came(testing::Matcher<const std::string&> matcher, std::string& came)
      : matcher_(std::move(matcher)), came_(came) {}
  bool MatchAndExplain(const std::string& written, testing::MatchResultListener* listener) const override {
    came_ = testing::PrintToString(written);
    return matcher_.MatchAndExplain(written, listener);
  }
  void DescribeTo(std::ostream* os) const override { matcher_.DescribeTo(os); }
  void DescribeNegationTo(std::ostream* os) const override { matcher_.DescribeNegationTo(os); }

 private:
  testing::Matcher<const std::string&> matcher_;
  std::string& came_;
};

// How a child ended, as the death test's status gives it.
inline std::string how_it_ended(int status) {
#ifdef _WIN32
  return "exit code " + std::to_string(static_cast<unsigned>(status));
#else
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status)) + (WCOREDUMP(status) ? " with a core image" : "");
  return "wait status " + std::to_string(status);
#endif
}

// The death test itself, written once; the trace names the line of the test that asked for it.
// The status is judged after the output, so that a wrong status is shown with what came too.
template <typename Child>
void expect_end(const Child& child, const std::function<bool(int)>& status,
                const testing::Matcher<const std::string&>& output, const char* file, int line) {
  const testing::ScopedTrace written_at(file, line, "the death test written here");
  int ended = 0;
  bool ended_as_expected = false;
  const auto keep_status = [&](int given) {
    ended = given;
    ended_as_expected = status(given);
    return true;
  };
  std::string came;
  EXPECT_EXIT(child(), keep_status, testing::MakeMatcher(new kept_as_it_came(output, came)))
      << "expected, on standard error: " << testing::DescribeMatcher<const std::string&>(output)
      << "\nwhat came, byte for byte: " << came;
  if (!came.empty()) {
    EXPECT_TRUE(ended_as_expected) << "the child ended with " << how_it_ended(ended)
                                   << ", not as the test expects; what came on standard error, byte for byte: " << came;
  }
}

}  // namespace detail

// Runs the steps, given the fake, in a death test's child, and expects the child to end with the
// given status and to have written what the matcher matches.
template <typename Steps>
void expect_child_end(const Steps& steps, const std::function<bool(int)>& status,
                      const testing::Matcher<const std::string&>& output, const child_setup& setup = {},
                      const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  detail::expect_end([&] { detail::child_through_fake(steps, setup); }, status, output, file, line);
}

// The same on a scene of the test's own in place of the fake, which make_scene makes in the child
// before the walk's end is set (making one may empty the console's state); the steps are given it.
template <typename MakeScene, typename Steps>
void expect_child_end_on(const MakeScene& make_scene, const Steps& steps, const std::function<bool(int)>& status,
                         const testing::Matcher<const std::string&>& output, const char* file = __builtin_FILE(),
                         int line = __builtin_LINE()) {
  detail::expect_end([&] { detail::child_on_scene(make_scene, steps); }, status, output, file, line);
}

}  // namespace test
