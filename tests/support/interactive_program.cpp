// Spawning the program on a pipe or a pseudo-terminal, and watching it through /proc.
#include "tests/support/interactive_program.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>

#include "tests/support/run_program.hpp"

namespace test {
namespace {

constexpr auto kPatience = std::chrono::seconds(20);

}  // namespace

interactive_program::interactive_program(const launch_options& options) {
  const typed_on input = options.input;
  int out[2] = {-1, -1};
  if (!(input == typed_on::terminal && options.output_on_terminal) && pipe(out) != 0) std::abort();
  error_ = memfd_create("stderr", 0);
  int in[2] = {-1, -1};
  if (input == typed_on::pipe) {
    if (pipe(in) != 0) std::abort();
    pid_ = fork();
  } else {
    pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
  }
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    if (input == typed_on::pipe) {
      dup2(in[0], 0);
    } else {
      termios settings;
      tcgetattr(0, &settings);
      settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      tcsetattr(0, TCSANOW, &settings);
    }
    if (options.stop_keys_ignored) {
      ::signal(SIGINT, SIG_IGN);
      ::signal(SIGQUIT, SIG_IGN);
    }
    if (out[1] >= 0) dup2(out[1], 1);
    dup2(error_, 2);
    close_inherited_handles();
    execl(TOGGLE_SOLVER_PATH, TOGGLE_SOLVER_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (input == typed_on::pipe) {
    close(in[0]);
    input_ = in[1];
  } else {
    input_ = terminal_;
  }
  if (out[0] >= 0) {
    close(out[1]);
    output_ = out[0];
  } else {
    output_ = terminal_;
  }
}

interactive_program::~interactive_program() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (input_ != terminal_) close(input_);
  if (output_ != terminal_) close(output_);
  if (terminal_ >= 0) close(terminal_);
  close(error_);
}

std::string interactive_program::output_until_waiting() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    drain(0);
    if (waiting_for_input()) {
      drain(0);
      return std::exchange(output_text_, {});
    }
    if (ended()) return std::exchange(output_text_, {}) + "<ended>";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::exchange(output_text_, {}) + "<timed out>";
}

void interactive_program::type(const std::string& keys) {
  if (write(input_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
}

void interactive_program::type_line(const std::string& text) {
  const long before = bytes_read();
  type(text + "\n");
  const long expected = before + static_cast<long>(text.size()) + 1;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (bytes_read() < expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void interactive_program::signal(int signal_number) { kill(pid_, signal_number); }

bool interactive_program::running() { return waitpid(pid_, &status_, WNOHANG) == 0; }

int interactive_program::wait_for_end() {
  waitpid(pid_, &status_, 0);
  pid_ = -1;
  return status_;
}

std::string interactive_program::remaining_output() {
  drain(200);
  return std::exchange(output_text_, {});
}

std::string interactive_program::standard_error() const { return contents_of(error_); }

void interactive_program::drain(int wait_ms) {
  pollfd ready = {output_, POLLIN, 0};
  char buffer[512];
  while (poll(&ready, 1, wait_ms) > 0 && (ready.revents & POLLIN) != 0) {
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) return;
    output_text_.append(buffer, static_cast<std::size_t>(got));
  }
}

// What the process has read so far, as the kernel counts it.
long interactive_program::bytes_read() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/io");
  std::string name;
  long value = -1;
  while (file >> name >> value) {
    if (name == "rchar:") return value;
  }
  return -1;
}

// An ended process stays a zombie until it is waited for.
bool interactive_program::ended() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
  std::string pid, name, state;
  file >> pid >> name >> state;
  return !file || state == "Z";
}

// The kernel shows the system call a blocked process is in, with its arguments.
bool interactive_program::waiting_for_input() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
  long number = -1;
  std::string handle;
  file >> number >> handle;
  return number == SYS_read && handle == "0x0";
}

}  // namespace test
