// The built program run as a person meets it: standard input on a pipe or on a pseudo-terminal
// that is its controlling terminal, answered only once it waits for the answer.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace test {

enum class typed_on { pipe, terminal };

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

class interactive_program {
 public:
  // On a terminal, echo and output processing are off so that bytes compare exactly.
  explicit interactive_program(const launch_options& options);
  ~interactive_program();
  interactive_program(const interactive_program&) = delete;
  interactive_program& operator=(const interactive_program&) = delete;

  // Waits until the program is blocked reading its standard input, or has ended, and gives what
  // it wrote since the last call. Past the deadline the test fails, with where the program is
  // blocked and what was read so far; every later wait then gives up at once.
  std::string output_until_waiting();
  // Reads the program's output until it ends in the given text, and gives all of it; past the
  // deadline the test fails.
  std::string output_ending_in(const std::string& text);
  // Whether the program ends within the given time, reading its output meanwhile.
  bool ends_within(int milliseconds);
  // Waits, without reading its output, until the program is blocked writing to it, or waiting
  // for its output to take more.
  bool blocked_writing();
  std::size_t filler_size() const { return filler_size_; }
  // Types keys as they are, without waiting.
  void type(const std::string& keys);
  // Types a line and its line end, and waits until the program has read them.
  void type_line(const std::string& text, const std::string& line_end = "\n");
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
  struct system_call {
    long number = -1;
    unsigned long long arguments[6] = {};
    std::string shown;  // the kernel's line
  };

  void drain(int wait_ms);
  long bytes_read() const;
  system_call current_call() const;
  bool read_memory(unsigned long long address, void* into, std::size_t size) const;
  bool same_object(unsigned long long descriptor, int handle) const;
  bool waits_for(const system_call& call, int handle, short events) const;
  bool waiting_for_input() const;
  bool waiting_for_output() const;
  std::string where_blocked() const;
  bool ended() const;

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

}  // namespace test
