// The built program run as a person meets it: standard input on a pipe or on a pseudo-terminal
// that is its controlling terminal, answered only once it waits for the answer.
#pragma once

#include <sys/types.h>

#include <string>

namespace test {

enum class typed_on { pipe, terminal };

class interactive_program {
 public:
  // On a terminal, echo and output processing are off so that bytes compare exactly. Standard
  // output goes to a pipe of its own unless output_on_terminal is set.
  explicit interactive_program(typed_on input, bool output_on_terminal = false);
  ~interactive_program();
  interactive_program(const interactive_program&) = delete;
  interactive_program& operator=(const interactive_program&) = delete;

  // Waits until the program is blocked reading its standard input and gives what it wrote since
  // the last call.
  std::string output_until_waiting();
  // Types keys as they are, without waiting.
  void type(const std::string& keys);
  // Types a line and its Enter, and waits until the program has read them.
  void type_line(const std::string& text);
  bool running();
  // Waits for the end of the process and gives its wait status.
  int wait_for_end();
  // What it wrote since the last call, once it has ended.
  std::string remaining_output();
  std::string standard_error() const;

 private:
  void drain(int wait_ms);
  long bytes_read() const;
  bool waiting_for_input() const;

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int terminal_ = -1;
  int error_ = -1;
  int status_ = 0;
  std::string output_text_;
};

}  // namespace test
