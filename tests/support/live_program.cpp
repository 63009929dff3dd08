// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Starting the program on a pipe, a pseudo-terminal or wine's console, reading what it writes,
// and telling from its threads' states in /proc when it sleeps.
#include "tests/support/live_program.hpp"

#include <dirent.h>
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
#include <thread>
#include <utility>

#include "tests/support/dialogue_texts.hpp"
#include "tests/support/full_pipe.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/stop_exit.hpp"
#include "tests/support/thread_state.hpp"

namespace test {
namespace {

// How long any one step of the program may take before the test gives up on it; a warm wine
// reaches its first prompt in about 0.1 s.
constexpr auto kPatience = std::chrono::seconds(10);
// A program whose threads are all asleep at this many looks in a row, this far apart, waits.
constexpr int kAsleepLooks = 10;
constexpr int kLookMilliseconds = 5;

void set_non_blocking(int handle, bool on) {
  const int flags = fcntl(handle, F_GETFL);
  fcntl(handle, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

}  // namespace

live_program::live_program(const launch_options& options) : input_on_(options.input) {
  // A program that ends early must fail the test that typed at it, not kill the test binary.
  ::signal(SIGPIPE, SIG_IGN);
  const bool on_terminal = input_on_ != typed_on::pipe;
  int out[2] = {-1, -1};
  if (!(on_terminal && options.output_on_terminal) && pipe(out) != 0) std::abort();
  if (options.output_pipe_full) filler_size_ = fill_pipe(out[1]);
  error_ = memfd_create("stderr", 0);
  int in[2] = {-1, -1};
  if (on_terminal ? openpty(&terminal_, &in[0], nullptr, nullptr, nullptr) != 0 : pipe(in) != 0) std::abort();
  pid_ = fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    if (on_terminal) {
      // A session of its own, with the terminal as its controlling one, so that the keys reach it.
      setsid();
      ioctl(in[0], TIOCSCTTY, 0);
    }
    dup2(in[0], 0);
    if (input_on_ == typed_on::terminal) {
      termios settings;
      tcgetattr(0, &settings);
      settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      tcsetattr(0, TCSANOW, &settings);
    }
    give_stop_keys_their_defaults();
    if (options.stop_keys_ignored) ignore_stop_keys();
    allow_core_images();
    dup2(out[1] >= 0 ? out[1] : in[0], 1);
    if (options.non_blocking) {
      set_non_blocking(0, true);
      set_non_blocking(1, true);
    }
    dup2(error_, 2);
    close_inherited_handles();
    execute_program();
  }
  close(in[0]);
  input_ = on_terminal ? terminal_ : in[1];
  if (out[0] >= 0) {
    close(out[1]);
    output_ = out[0];
  } else {
    output_ = terminal_;
  }
}

live_program::~live_program() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (input_ != terminal_) close(input_);
  if (output_ != terminal_) close(output_);
  if (terminal_ >= 0) close(terminal_);
  close(error_);
}

std::string live_program::output_ending_in(const std::string& text) {
  if (gave_up_) return std::exchange(output_text_, {}) + "<gave up earlier>";
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  auto arrived = [&] {
    return output_text_.size() >= text.size() && output_text_.compare(output_text_.size() - text.size(), text.size(), text) == 0;
  };
  while (!arrived()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the program did not write \"" << text << "\"; it wrote: " << output_text_;
      gave_up_ = true;
      break;
    }
    drain(1);
  }
  return std::exchange(output_text_, {});
}

bool live_program::wait_until_asleep(bool reading_output) {
  if (gave_up_) return false;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (int looks = 0; looks < kAsleepLooks;) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the program did not come to sleep; it wrote: " << output_text_;
      gave_up_ = true;
      return false;
    }
    if (reading_output) {
      drain(kLookMilliseconds);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(kLookMilliseconds));
    }
    if (ended()) {
      ADD_FAILURE() << "the program ended before it came to sleep; it wrote: " << output_text_;
      return false;
    }
    looks = asleep() ? looks + 1 : 0;
  }
  return true;
}

std::string live_program::output_until_asleep() {
  wait_until_asleep();
  drain(0);
  return std::exchange(output_text_, {});
}

bool live_program::ends_within(int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ended()) return true;
    drain(1);
  }
  return false;
}

void live_program::type(const std::string& keys) {
  if (input_on_ == typed_on::wine_console) {
    // Bytes typed before conhost has put the terminal into raw mode are lost or mangled.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!conhost_owns_the_terminal()) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "conhost did not take the terminal over; the program wrote: " << output_text_;
        return;
      }
      drain(1);
    }
  }
  if (write(input_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    ADD_FAILURE() << "the program no longer reads what is typed";
  }
}

void live_program::signal(int signal_number) { kill(pid_, signal_number); }

bool live_program::running() { return waitpid(pid_, &status_, WNOHANG) == 0; }

int live_program::wait_for_end() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (waitpid(pid_, &status_, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      drain(0);
      ADD_FAILURE() << "the program did not end; it wrote: " << output_text_;
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      break;
    }
    // Its output is read meanwhile, so that a full pipe cannot keep it from ending.
    drain(1);
  }
  pid_ = -1;
  return status_;
}

std::string live_program::remaining_output() {
  drain(200);
  return std::exchange(output_text_, {});
}

std::string live_program::standard_error() const { return contents_of(error_); }

// Reads what the program wrote, and what a terminal that is not its output shows, such as
// conhost's drawing, which must not fill up.
void live_program::drain(int wait_ms) {
  const bool terminal_apart = terminal_ >= 0 && terminal_ != output_;
  pollfd ready[] = {{output_, POLLIN, 0}, {terminal_apart ? terminal_ : -1, POLLIN, 0}};
  char buffer[512];
  while (poll(ready, 2, wait_ms) > 0) {
    bool any = false;
    for (pollfd& handle : ready) {
      if ((handle.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t got = read(handle.fd, buffer, sizeof buffer);
      if (got <= 0) {
        // Its writers are gone: nothing more will come there.
        handle.fd = -1;
        continue;
      }
      if (handle.fd == output_) output_text_.append(buffer, static_cast<std::size_t>(got));
      any = true;
    }
    if (!any) return;
    wait_ms = 0;
  }
}

// Every thread asleep in the kernel: the program's own, and an emulator's or wine's beside it.
bool live_program::asleep() const {
  const std::string tasks = "/proc/" + std::to_string(pid_) + "/task/";
  DIR* directory = opendir(tasks.c_str());
  if (directory == nullptr) return false;
  bool any = false, all_asleep = true;
  while (const dirent* entry = readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    any = true;
    all_asleep = all_asleep && thread_state(tasks + entry->d_name + "/stat") == 'S';
  }
  closedir(directory);
  return any && all_asleep;
}

// An ended process stays a zombie until it is waited for.
bool live_program::ended() const {
  const char state = thread_state("/proc/" + std::to_string(pid_) + "/stat");
  return state == '?' || state == 'Z';
}

std::vector<step> answering(const std::vector<std::string>& values, const std::string& enter) {
  constexpr int kCells = 9;
  std::vector<step> steps;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const int cell = static_cast<int>(k) + 1;
    // The first wait's line is asked for by the credit line; the second's by nothing.
    const std::string awaited = cell <= kCells ? lines({prompt(cell)}) : cell == kCells + 1 ? lines({kCreditLine}) : "";
    steps.push_back({awaited, values[k] + enter});
  }
  return steps;
}

std::string take_steps(live_program& program, const std::vector<step>& steps) {
  std::string written;
  for (const step& s : steps) {
    if (s.awaited.empty()) {
      program.wait_until_asleep();
    } else {
      written += program.output_ending_in(s.awaited);
    }
    program.type(s.typed);
  }
  return written;
}

// conhost puts the terminal in raw mode once it has taken it over.
bool live_program::conhost_owns_the_terminal() const {
  termios settings;
  return tcgetattr(terminal_, &settings) == 0 && (settings.c_lflag & ICANON) == 0;
}

}  // namespace test
