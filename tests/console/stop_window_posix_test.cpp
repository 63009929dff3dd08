// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show what the keys' real signals do at the narrow moments that only the seam can hit every time:
// a key that comes after the last look for one, just before the read, still ends the wait, on a
// pipe and on a terminal; a stop taken while the keys are blocked still ends the run by the key's
// own signal, with no core image; and a second key during the first one's report changes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "console/input.hpp"
#include "console/run.hpp"
#include "console/start.hpp"
#include "console/system_posix.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/death_test.hpp"
#include "tests/support/pseudo_terminal.hpp"
#include "tests/support/report.hpp"
#include "tests/support/stop_exit.hpp"

namespace {

// A stop that has not ended the run within this time was missed.
constexpr unsigned kAlarmSeconds = 5;

// In the death test's child: the system's own calls and the program's handling of the keys, the
// report going where the death test reads, and a core image written if the program let one be.
void meet_the_keys_as_the_program_does() {
  console::reset_state();
  console::host = console::native_system_calls();
  test::give_stop_keys_their_defaults();
  console::install_stop_keys();
  if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) _exit(2);
  test::allow_core_images();
  // A missed key would leave the read waiting; end it another way.
  alarm(kAlarmSeconds);
}

enum class input_on { pipe, terminal };

// The scene of a child that meets the keys through the system's own calls, set up before the walk's end.
struct the_systems_own_calls {};

// Standard input that stays open and empty: a read of it waits for ever unless a key ends it.
void give_empty_input(input_on input) {
  int ends[2];
  if (input == input_on::pipe) {
    if (pipe(ends) != 0) _exit(2);
  } else if (openpty(&ends[1], &ends[0], nullptr, nullptr, nullptr) != 0) {
    _exit(2);
  }
  if (dup2(ends[0], STDIN_FILENO) < 0) _exit(2);
}

void (*look_for_stop_key)() = nullptr;
int key_signal = console::signal_of(console::interrupt_key);
bool key_raised = false;

void raise_key_once() {
  if (!key_raised) raise(key_signal);
  key_raised = true;
}

// The system's own wait, with the key raised after the look and before the wait begins.
console::transfer wait_with_key_at_the_last_moment(int handle, void (*before_wait)()) {
  look_for_stop_key = before_wait;
  return console::native_system_calls().wait_to_read(handle, [] {
    look_for_stop_key();
    raise_key_once();
  });
}

// For a read that comes without a wait before it, the last moment is just before the read.
console::transfer read_with_key_at_the_last_moment(int handle, void* buffer, std::size_t size) {
  raise_key_once();
  return console::native_system_calls().read(handle, buffer, size);
}

TEST(StopKeyDeathTest, ThatComesJustBeforeTheWaitForInputEndsTheWait) {
  for (const input_on input : {input_on::pipe, input_on::terminal}) {
    SCOPED_TRACE(input == input_on::pipe ? "standard input a pipe" : "standard input a terminal");
    // The pipe's case has run by then; only the terminal's is left out.
    if (const std::string why = test::why_no_pseudo_terminal(); input == input_on::terminal && !why.empty()) {
      GTEST_SKIP() << "the terminal's case: " << why;
    }
    test::expect_child_end_on(
        [input] {
          meet_the_keys_as_the_program_does();
          give_empty_input(input);
          console::host.wait_to_read = wait_with_key_at_the_last_moment;
          console::host.read = read_with_key_at_the_last_moment;
          return the_systems_own_calls{};
        },
        [](the_systems_own_calls&) { console::read_integer(); }, test::ended_by_stop_key(console::interrupt_key),
        testing::StartsWith("Runtime error 0 at"));
  }
}

// A key pressed just before the wait: its stop is taken at the look inside the wait, where the
// keys are held back.
console::transfer wait_with_key_before_it(int handle, void (*before_wait)()) {
  raise_key_once();
  return console::native_system_calls().wait_to_read(handle, before_wait);
}

// A key that ends the wait, whose stop is taken as the wait returns, before it lets the keys
// through again.
console::transfer wait_ended_by_key_returning_with_keys_blocked(int handle, void (*before_wait)()) {
  const console::transfer waited = wait_with_key_at_the_last_moment(handle, before_wait);
  const sigset_t keys = console::stop_key_signals();
  sigprocmask(SIG_BLOCK, &keys, nullptr);
  return waited;
}

TEST(StopKeyDeathTest, TakenWhileTheKeysAreBlockedEndsTheRunByTheKeysSignalWithNoCore) {
  if (const std::string why = test::why_no_pseudo_terminal(); !why.empty()) GTEST_SKIP() << why;
  struct blocked_case {
    const char* name;
    console::stop_key key;
    console::transfer (*wait)(int, void (*)());
  };
  const blocked_case cases[] = {
      {"Ctrl-C pending as the wait at a prompt begins", console::interrupt_key, wait_with_key_before_it},
      {"Ctrl-\\ pending as the wait at a prompt begins", console::quit_key, wait_with_key_before_it},
      {"Ctrl-C ending the wait, taken as it returns", console::interrupt_key,
       wait_ended_by_key_returning_with_keys_blocked},
      {"Ctrl-\\ ending the wait, taken as it returns", console::quit_key,
       wait_ended_by_key_returning_with_keys_blocked},
  };
  for (const blocked_case& c : cases) {
    SCOPED_TRACE(c.name);
    test::expect_child_end_on(
        [&c] {
          meet_the_keys_as_the_program_does();
          give_empty_input(input_on::terminal);
          key_signal = console::signal_of(c.key);
          console::host.wait_to_read = c.wait;
          return the_systems_own_calls{};
        },
        [](the_systems_own_calls&) { console::read_integer(); }, test::ended_by_stop_key(c.key),
        testing::StartsWith("Runtime error 0 at"));
  }
}

// The second key comes while the report's second line is handed over.
void raise_key_during_second_line(std::size_t call) {
  if (call == 1) raise_key_once();
}

TEST(StopKeyDeathTest, ASecondKeyDuringTheFirstKeysReportNeitherEndsTheRunNorIsTaken) {
  struct two_keys {
    console::stop_key first, second;
  };
  for (const two_keys keys : {two_keys{console::interrupt_key, console::interrupt_key},
                              two_keys{console::interrupt_key, console::quit_key},
                              two_keys{console::quit_key, console::interrupt_key}}) {
    SCOPED_TRACE(std::string(keys.first == console::quit_key ? "Ctrl-\\" : "Ctrl-C") + " then " +
                 (keys.second == console::quit_key ? "Ctrl-\\" : "Ctrl-C"));
    test::expect_child_end(
        [keys](test::console_fake& fake) {
          key_signal = console::signal_of(keys.second);
          fake.output.during_call = raise_key_during_second_line;
          raise(console::signal_of(keys.first));
          console::io_check();
        },
        test::ended_by_stop_key(keys.first), test::is_report_after("", 0, 1),
        {.before_the_fake = meet_the_keys_as_the_program_does});
  }
}

}  // namespace
