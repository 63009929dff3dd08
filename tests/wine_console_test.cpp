// Show that the Windows program on wine's console, with standard input on a terminal that wine's
// conhost owns and standard output on a pipe, writes the dialogue byte for byte, and that Ctrl-C
// typed there ends the waiting console read at once, with one report of error 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using test::answer;
using test::lines;
using test::prompts;

// How long any one step may take; a warm wine reaches the first prompt in about 0.1 s.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr char kCtrlC = 3;
// Typed before a key; it would give error 201 if it were used.
constexpr const char* kHalfALine = "40000 ";
// How wine hands on the status of a console program stopped by Ctrl-C, 0xC000013A.
constexpr int kStopKeyStatus = 0x3A;
// A thread that stays in the same system call for this many looks, this far apart, waits there.
constexpr int kStillSamples = 10;
constexpr int kSampleMilliseconds = 5;

// The wine prefix that the tests' fixture made, started and warmed up.
std::string wine_prefix() {
  std::ifstream file(TOGGLE_WINE_CONSOLE_PREFIX_FILE);
  std::string path;
  std::getline(file, path);
  return path;
}

// The program under wine, on an x86-64 machine, its standard input on a pseudo-terminal that is its controlling
// terminal, its standard output on a pipe, watched from the terminal's other side.
class program_on_wine_console {
 public:
  program_on_wine_console() {
    const std::string prefix = wine_prefix();
    if (prefix.empty()) ADD_FAILURE() << "the fixture left no wine prefix in " << TOGGLE_WINE_CONSOLE_PREFIX_FILE;
    int out[2];
    if (openpty(&terminal_, &typed_side_, nullptr, nullptr, nullptr) != 0 || pipe(out) != 0) std::abort();
    error_ = memfd_create("stderr", 0);
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      // A session of its own, with the terminal as its controlling one, so that Ctrl-C reaches it.
      setsid();
      ioctl(typed_side_, TIOCSCTTY, 0);
      dup2(typed_side_, 0);
      dup2(out[1], 1);
      dup2(error_, 2);
      ::signal(SIGINT, SIG_DFL);
      ::signal(SIGQUIT, SIG_DFL);
      setenv("WINEPREFIX", prefix.c_str(), 1);
      setenv("WINEDEBUG", "-all", 1);
      test::close_inherited_handles();
      test::execute_program();
    }
    close(typed_side_);
    close(out[1]);
    output_ = out[0];
  }
  ~program_on_wine_console() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(output_);
    close(terminal_);
    close(error_);
  }
  program_on_wine_console(const program_on_wine_console&) = delete;
  program_on_wine_console& operator=(const program_on_wine_console&) = delete;

  // Reads the output until it ends in the text. Bytes typed before conhost has taken the terminal
  // over are mangled, and the first prompt can come before that: so it is waited for, too.
  void wait_for(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!(ends_in(text) && conhost_owns_the_terminal())) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "no \"" << text << "\" on a terminal that conhost owns; the program wrote: " << output_text_;
        return;
      }
      drain(1);
    }
  }

  // Waits until the program's thread has stayed in one and the same read of wine's for a while:
  // under wine a console read waits there, in a read of wine's own pipe, not of standard input.
  void wait_until_blocked_in_a_read() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string last;
    for (int same = 0; same < kStillSamples;) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the program did not come to wait in a read; it was in system call " << last;
        return;
      }
      drain(kSampleMilliseconds);
      std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
      std::string call;
      std::getline(file, call);
      const bool in_wines_read = call.rfind("0 ", 0) == 0 && call.rfind("0 0x0 ", 0) != 0;
      same = in_wines_read && call == last ? same + 1 : 0;
      last = call;
    }
  }

  void type(const std::string& keys) {
    if (write(terminal_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) ADD_FAILURE() << "typing failed";
  }

  // Waits for the end of the process, typing nothing more, and gives its wait status.
  int wait_for_end() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the program did not end; it wrote: " << output_text_;
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      drain(1);
    }
    pid_ = -1;
    drain(100);
    return status;
  }

  // Everything it wrote on standard output.
  const std::string& output() const { return output_text_; }
  std::string standard_error() const { return test::contents_of(error_); }

 private:
  bool ends_in(const std::string& text) const {
    return output_text_.size() >= text.size() &&
           output_text_.compare(output_text_.size() - text.size(), text.size(), text) == 0;
  }

  // conhost puts the terminal in raw mode once it has taken it over.
  bool conhost_owns_the_terminal() const {
    termios settings;
    return tcgetattr(terminal_, &settings) == 0 && (settings.c_lflag & ICANON) == 0;
  }

  // Reads the program's output, and what conhost echoes on the terminal, which must not fill up.
  void drain(int wait_ms) {
    pollfd ready[] = {{output_, POLLIN, 0}, {terminal_, POLLIN, 0}};
    char buffer[512];
    while (poll(ready, 2, wait_ms) > 0) {
      bool any = false;
      if ((ready[0].revents & POLLIN) != 0) {
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got > 0) output_text_.append(buffer, static_cast<std::size_t>(got));
        any = got > 0;
      }
      if ((ready[1].revents & POLLIN) != 0) any = read(terminal_, buffer, sizeof buffer) > 0 || any;
      if (!any) return;
      wait_ms = 0;
    }
  }

  pid_t pid_ = -1;
  int terminal_ = -1;
  int typed_side_ = -1;
  int output_ = -1;
  int error_ = -1;
  std::string output_text_;
};

// A line typed once the text that asks for it has arrived; Enter is a carriage return there.
struct step {
  std::string awaited;
  std::string typed;
};

std::vector<step> answer_prompts(const std::vector<std::string>& values) {
  std::vector<step> steps;
  std::vector<std::string> asked = prompts(static_cast<int>(values.size()));
  for (std::size_t k = 0; k < values.size(); ++k) steps.push_back({asked[k] + "\r\n", values[k] + "\r"});
  return steps;
}

// Each step's text is typed once the program has written what the step waits for.
void take_steps(program_on_wine_console& program, const std::vector<step>& steps) {
  for (const step& s : steps) {
    program.wait_for(s.awaited);
    program.type(s.typed);
  }
}

TEST(WineConsole, WritesTheDialogueByteForByte) {
  struct transcript {
    const char* name;
    std::vector<step> steps;
    std::string output;
  };
  std::vector<step> all_off = answer_prompts({"0", "0", "0", "0", "0", "0", "0", "0", "0"});
  all_off.push_back({"Vendrix chu pin\r\n", "\r"});
  all_off.push_back({"", "\r"});
  std::vector<step> with_retries = answer_prompts({"1", "0", "2"});
  for (const step& s : std::vector<step>{{"please write down the 3 again\r\n", "7\r"},
                                          {"please write down the 4\r\n", "  -1 5\r"},
                                          {"please write down the 4 again\r\n", "0\r"},
                                          {"please write down the 5\r\n", "1\r"},
                                          {"please write down the 6\r\n", "\t0\r"},
                                          {"please write down the 7\r\n", "1\r"},
                                          {"please write down the 8\r\n", "1\r"},
                                          {"please write down the 9\r\n", "1\r"},
                                          {"Vendrix chu pin\r\n", "anything\r"},
                                          {"", "\r"}}) {
    with_retries.push_back(s);
  }
  const transcript transcripts[] = {
      {"all off", all_off, lines(prompts(9)) + answer("1 3 5 7 9 ")},
      {"two retries, blanks, a tab and a second number on a line", with_retries,
       lines({"please write down the 1", "please write down the 2", "please write down the 3",
              "please write down the 3 again", "please write down the 4", "please write down the 4 again",
              "please write down the 5", "please write down the 6", "please write down the 7",
              "please write down the 8", "please write down the 9"}) +
           answer("1 3 4 5 6 8 ")},
  };
  for (const transcript& t : transcripts) {
    SCOPED_TRACE(t.name);
    program_on_wine_console program;
    take_steps(program, t.steps);
    const int status = program.wait_for_end();
    EXPECT_EQ(program.output(), t.output);
    EXPECT_EQ(test::describe_status(status), "exit 0");
    EXPECT_EQ(program.standard_error(), "");
  }
}

TEST(WineConsole, CtrlCEndsTheWaitingReadAtOnceWithOneReportZero) {
  struct key_case {
    const char* name;
    std::vector<step> steps;
    std::string keys;
    std::string before;
  };
  const std::string ctrl_c(1, kCtrlC);
  std::vector<step> at_again = {{"please write down the 1\r\n", "2\r"}, {"please write down the 1 again\r\n", ""}};
  std::vector<step> at_wait = answer_prompts({"0", "0", "0", "0", "0", "0", "0", "0", "0"});
  at_wait.push_back({"Vendrix chu pin\r\n", ""});
  std::vector<step> at_third = answer_prompts({"1", "0"});
  at_third.push_back({"please write down the 3\r\n", ""});
  const key_case cases[] = {
      {"at the first prompt", {{"please write down the 1\r\n", ""}}, ctrl_c, lines(prompts(1))},
      {"at an again prompt", at_again, ctrl_c, lines({"please write down the 1", "please write down the 1 again"})},
      {"at the first final wait", at_wait, ctrl_c, lines(prompts(9)) + answer("1 3 5 7 9 ")},
      {"at the third prompt", at_third, ctrl_c, lines(prompts(3))},
      {"twice, quickly", {{"please write down the 1\r\n", ""}}, ctrl_c + ctrl_c, lines(prompts(1))},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.name);
    program_on_wine_console program;
    take_steps(program, c.steps);
    // Half a line, which nothing may use, and once the read waits for the rest, the keys.
    program.type(kHalfALine);
    program.wait_until_blocked_in_a_read();
    program.type(c.keys);
    // Nothing more is typed: only a cancelled read lets the run end.
    const int status = program.wait_for_end();
    EXPECT_EQ(test::describe_status(status), "exit " + std::to_string(kStopKeyStatus));
    test::error_report report;
    if (!test::parse_report(program.output(), report)) {
      ADD_FAILURE() << "no report at the end of: " << program.output();
      continue;
    }
    EXPECT_EQ(report.before, c.before);
    EXPECT_EQ(report.number, 0);
    // Taken as the cancelled read returns: the walk starts inside the console's input.
    EXPECT_GT(report.trace.size(), 2U) << program.output();
    EXPECT_NE(test::source_of(report.address).find("console/input.cpp:"), std::string::npos)
        << test::source_of(report.address);
    EXPECT_EQ(program.standard_error(), "");
  }
}

}  // namespace
