// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The built program run as a person meets it, typed at on a pipe, on a pseudo-terminal that is its
// controlling terminal, or on wine's console, and judged by what it writes and how it ends.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace test {

enum class typed_on {
  pipe,
  // Echo and output processing are off, so that bytes compare exactly.
  terminal,
  // A pseudo-terminal that wine's conhost takes over for the Windows program; Enter is a CR there.
  wine_console,
};

struct launch_options {
  typed_on input = typed_on::pipe;
  // On a terminal, standard output can go to the terminal too instead of a pipe of its own.
  bool output_on_terminal = false;
  // Starts the program with Ctrl-C and Ctrl-\ ignored, as a shell starts a background job.
  bool stop_keys_ignored = false;
  // Leaves the program's ends of the pipes non-blocking, as a careless parent might.
  bool non_blocking = false;
  // Fills the output pipe before the program starts, so that its first write has to wait until
  // the test reads; what it wrote is then given after filler_size() filler bytes.
  bool output_pipe_full = false;
};

class live_program {
 public:
  explicit live_program(const launch_options& options);
  ~live_program();
  live_program(const live_program&) = delete;
  live_program& operator=(const live_program&) = delete;

  // Reads the program's output until it ends in the given text, and gives all of it since the
  // last call. Past the deadline the test fails, and every later wait gives up at once.
  std::string output_ending_in(const std::string& text);
  // Waits until every thread of the program has been asleep for a while, as in a wait for input,
  // reading its output meanwhile unless told not to (then a full pipe keeps it asleep in a write).
  // Gives false, and fails the test, if it ended first or did not come to sleep in time.
  bool wait_until_asleep(bool reading_output = true);
  // What it wrote since the last call, once it is asleep.
  std::string output_until_asleep();
  // Whether the program ends within the given time, reading its output meanwhile.
  bool ends_within(int milliseconds);
  std::size_t filler_size() const { return filler_size_; }
  // Types keys as they are; on wine's console, once conhost has taken the terminal over.
  void type(const std::string& keys);
  bool running();
  // Sends the program a signal, as another process would.
  void signal(int signal_number);
  // The process the program runs in, for a test that changes its limits from outside.
  pid_t pid() const { return pid_; }
  // Waits for the end of the process and gives its wait status; past the deadline the test
  // fails and the process is killed.
  int wait_for_end();
  // What it wrote since the last call, once it has ended.
  std::string remaining_output();
  std::string standard_error() const;

 private:
  void drain(int wait_ms);
  bool asleep() const;
  bool ended() const;
  bool conhost_owns_the_terminal() const;

  typed_on input_on_ = typed_on::pipe;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int terminal_ = -1;
  int error_ = -1;
  int status_ = 0;
  std::size_t filler_size_ = 0;
  std::string output_text_;
  // Set once a wait has run out of time, so that the waits after it do not each wait as long.
  bool gave_up_ = false;
};

// Keys typed once the program has written the text that asks for them, or, where no text comes,
// as in the waits after the credit line, once it sleeps.
struct step {
  std::string awaited;
  std::string typed;
};

// The steps that answer the prompts from cell 1 on with the values given, one a prompt and none
// needing a retry, and then the two waits, each line ended by the given Enter.
std::vector<step> answering(const std::vector<std::string>& values, const std::string& enter);

// Takes the steps in order, and gives what the program wrote meanwhile.
std::string take_steps(live_program& program, const std::vector<step>& steps);

}  // namespace test
