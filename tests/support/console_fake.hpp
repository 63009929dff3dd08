// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// A stand-in for the system behind the console seam: scripted deliveries and recorded hand-overs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/frame.hpp"
#include "console/run.hpp"
#include "console/system.hpp"

namespace test {

inline constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1);
// A code of the system's own for a failed read that every system numbers as the code itself.
inline constexpr int kFailureCode = 5;

struct scripted_input {
  std::string bytes;
  // The sizes of the first deliveries, in order; after them, chunk limits each one.
  std::vector<std::size_t> cuts;
  // The most bytes one read call delivers.
  std::size_t chunk = kUnlimited;
  // Once this many bytes have been delivered, every further read call fails with fail_code,
  // a code of the system's own.
  std::size_t fail_after = kUnlimited;
  int fail_code = 0;
  // The next this many read calls are interrupted before they deliver anything.
  int interruptions = 0;
  // The next this many read calls find the handle non-blocking and nothing there yet.
  int would_block = 0;
  // A stop key comes while the read call with this index, counted from 0, is under way.
  int key_during_call = -1;
  // A stop key comes during the wait with this index, counted from 0, and ends it.
  int key_during_wait = -1;
  // A stop key comes just as the wait with this index ends because input is ready: the wait
  // says so, and the read comes next.
  int key_as_wait_ends = -1;
  // The system refuses the wait with this index, counted from 0, with refused_code.
  int refused_wait = -1;
  int refused_code = 0;
  // Whether a read can be kept waiting, as on a console or a pipe.
  bool can_wait = false;
  bool character_device = false;
  std::size_t delivered = 0;
  std::size_t deliveries = 0;
  int calls = 0;
  int waits = 0;
};

struct captured_output {
  std::string bytes;
  // What each write call was given, in order.
  std::vector<std::string> calls;
  // The most bytes one write call takes.
  std::size_t accept_at_most = kUnlimited;
  // The write calls from fail_from_call up to but not including fail_until fail with fail_code.
  std::size_t fail_from_call = kUnlimited;
  std::size_t fail_until = kUnlimited;
  int fail_code = 0;
  // The next this many write calls are interrupted before they take anything.
  int interruptions = 0;
  // The next this many write calls would block; each is followed by a wait.
  int would_block = 0;
  // The system refuses the wait with this index, counted from 0, with refused_code.
  int refused_wait = -1;
  int refused_code = 0;
  int waits = 0;
  bool character_device = false;
  // A stop key comes while the write call with this index, counted from 0, is under way.
  int key_during_call = -1;
  // Called with each write call's index while that call is under way, before it takes anything:
  // for a test that raises a real signal at that moment. (A plain pointer: with a std::function
  // member here the Windows build's input tests crashed under wine.)
  void (*during_call)(std::size_t index) = nullptr;
  // Every byte taken is also written here, for a test whose process ends with the run.
  int mirror_to = -1;
};

// Puts the fake in place of the system and empties the console's state; the destructor puts
// the system back. One at a time.
class console_fake {
 public:
  console_fake();
  ~console_fake();
  console_fake(const console_fake&) = delete;
  console_fake& operator=(const console_fake&) = delete;

  scripted_input input;
  captured_output output;
  // How many processes the system says share the run's console: 1 for a console window made for
  // this run alone, 0 where standard input or output is no console.
  int console_processes = 0;
  // How many times the host asked for Enter and waited for it.
  int waits_for_enter = 0;
  // Every call through the seam is also recorded here, for a test whose process ends with the
  // run: "<read>" for a read, "<wait>" for a wait to read, "<enter>" for the host's wait for
  // Enter, and [bytes] for a write.
  int record_calls_to = -1;
};

// Where the walk of a report ends in a test, for a test in the start-up's place: the walk ends
// with the line of the routine called from here. A macro, so that the frame is that of the
// routine it is written in.
#define END_BACKTRACE_BELOW_HERE() (console::state.outermost_frame = console::current_frame())

// Runs a script of operations, R for read_integer and S for skip_line, and writes down what each
// gave: "value/error" for a read, "-/error" for a skip.
std::string run_script(const std::string& operations);

}  // namespace test
