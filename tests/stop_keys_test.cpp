// Show that Ctrl-C and Ctrl-\ typed at a real terminal end the run with the error report of
// error 0, and then by the key's own signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using test::lines;

constexpr char kCtrlC = 3;
constexpr char kCtrlBackslash = 28;

// The program with its standard input on a pseudo-terminal that is its controlling terminal,
// its standard output on a pipe or on that terminal, and its standard error in a memory file.
class terminal_program {
 public:
  explicit terminal_program(bool output_on_terminal) {
    int out[2] = {-1, -1};
    if (!output_on_terminal && pipe(out) != 0) std::abort();
    err_ = memfd_create("stderr", 0);
    pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      // Bytes are compared exactly: no echo, and no output processing on the terminal.
      termios settings;
      tcgetattr(0, &settings);
      settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      tcsetattr(0, TCSANOW, &settings);
      if (!output_on_terminal) dup2(out[1], 1);
      dup2(err_, 2);
      for (int handle = 3; handle < 1024; ++handle) close(handle);
      execl(TOGGLE_SOLVER_PATH, TOGGLE_SOLVER_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
    if (output_on_terminal) {
      out_ = terminal_;
    } else {
      close(out[1]);
      out_ = out[0];
    }
  }
  ~terminal_program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ != terminal_) close(out_);
    close(terminal_);
    close(err_);
  }

  // Waits until the program is blocked reading its terminal, and gives what it wrote meanwhile.
  std::string output_until_waiting() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      drain(0);
      if (waiting_for_input()) {
        drain(0);
        return take_output();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return take_output() + "<timed out>";
  }

  void type(const std::string& keys) {
    ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Types a whole line and waits until the program has read it.
  void type_line(const std::string& text) {
    const long before = bytes_read();
    type(text + "\n");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (bytes_read() < before + static_cast<long>(text.size()) + 1 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Waits for the end of the process and gives its wait status; the output is complete then.
  int wait_for_end() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    drain(200);
    return status;
  }

  std::string take_output() { return std::exchange(output_, {}); }

  std::string standard_error() const {
    char buffer[512];
    const ssize_t got = pread(err_, buffer, sizeof buffer, 0);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
  }

 private:
  void drain(int wait_ms) {
    pollfd ready = {out_, POLLIN, 0};
    char buffer[512];
    while (poll(&ready, 1, wait_ms) > 0 && (ready.revents & POLLIN) != 0) {
      const ssize_t got = read(out_, buffer, sizeof buffer);
      if (got <= 0) return;
      output_.append(buffer, static_cast<std::size_t>(got));
    }
  }

  // What the process has read so far, as the kernel counts it.
  long bytes_read() const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/io");
    std::string name;
    long value = -1;
    while (file >> name >> value) {
      if (name == "rchar:") return value;
    }
    return -1;
  }

  bool waiting_for_input() const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    std::string handle;
    file >> number >> handle;
    return number == SYS_read && handle == "0x0";
  }

  pid_t pid_ = -1;
  int terminal_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string output_;
};

// The return address of the dialogue's main, as the report of a failed check gives it.
std::string main_return_address() {
  const test::program_run run = test::run_program({.input = "40000\n"});
  test::error_report report;
  if (!test::parse_report(run.out, report) || report.trace.size() != 2) return "<no report>";
  return report.trace[1];
}

struct key_case {
  const char* name;
  // Lines answered before the key is typed, and what is typed on the line it interrupts.
  std::vector<std::string> answered;
  std::string half_typed;
  std::string keys;
  int signal;
  std::string before;
  bool output_on_terminal = false;
};

std::vector<std::string> prompts(int last) {
  std::vector<std::string> texts;
  for (int cell = 1; cell <= last; ++cell) texts.push_back("please write down the " + std::to_string(cell));
  return texts;
}

TEST(StopKeys, EndTheRunWithReportZeroAndTheKeysOwnSignal) {
  std::vector<std::string> whole_board(9, "0");
  std::vector<std::string> after_credit = prompts(9);
  for (const char* text : {"the answer is", "1 3 5 7 9 ", "Vendrix chu pin"}) after_credit.push_back(text);
  std::vector<std::string> after_first_wait = whole_board;
  after_first_wait.push_back("");

  const std::string ctrl_c(1, kCtrlC);
  const key_case cases[] = {
      {"Ctrl-C at the first prompt", {}, "", ctrl_c, SIGINT, lines(prompts(1))},
      {"Ctrl-C at the third prompt", {"1", "0"}, "", ctrl_c, SIGINT, lines(prompts(3))},
      {"Ctrl-C in the first wait", whole_board, "", ctrl_c, SIGINT, lines(after_credit)},
      {"Ctrl-C in the second wait", after_first_wait, "", ctrl_c, SIGINT, lines(after_credit)},
      {"Ctrl-\\ at the first prompt", {}, "", std::string(1, kCtrlBackslash), SIGQUIT, lines(prompts(1))},
      {"two quick Ctrl-C", {}, "", ctrl_c + ctrl_c, SIGINT, lines(prompts(1))},
      {"Ctrl-C on a half-typed line", {"1"}, "1 ", ctrl_c, SIGINT, lines(prompts(2))},
      {"Ctrl-C with output on the terminal", {"0"}, "", ctrl_c, SIGINT, lines(prompts(2)), true},
  };
  const std::string main_return = main_return_address();
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.name);
    terminal_program program(c.output_on_terminal);
    std::string written;
    for (const std::string& answer : c.answered) {
      written += program.output_until_waiting();
      program.type_line(answer);
    }
    written += program.output_until_waiting();
    // The terminal keeps a half-typed line until Enter, and the key comes after it.
    program.type(c.half_typed + c.keys);
    const int status = program.wait_for_end();
    written += program.take_output();

    ASSERT_TRUE(WIFSIGNALED(status)) << test::describe_status(status);
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_FALSE(WCOREDUMP(status));
    test::error_report report;
    ASSERT_TRUE(test::parse_report(written, report)) << written;
    EXPECT_EQ(report.before, c.before);
    EXPECT_EQ(report.number, 0);
    // The walk starts inside the read, so there are more lines than for a failed check.
    ASSERT_GT(report.trace.size(), 2U);
    EXPECT_EQ(report.trace.front(), report.address);
    EXPECT_EQ(report.trace.back(), main_return);
    EXPECT_NE(test::source_of(report.address).find("console/input.cpp:"), std::string::npos)
        << test::source_of(report.address);
    EXPECT_EQ(program.standard_error(), "");
  }
}

}  // namespace
