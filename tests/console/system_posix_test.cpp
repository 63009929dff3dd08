// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that a read or a write of the POSIX system that a signal interrupts before it moves
// anything (EINTR) is made again, and never reported as a failed read or write; and that the stop
// keys' handler is one that the system does not make a read again for, so that a read that waits
// by itself comes back at a key with its key already pending.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include "console/error_numbers.hpp"
#include "console/input.hpp"
#include "console/output.hpp"
#include "console/run.hpp"
#include "console/start.hpp"
#include "console/stop_keys.hpp"
#include "console/system.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/dialogue_texts.hpp"
#include "tests/support/full_pipe.hpp"
#include "tests/support/thread_state.hpp"

namespace {

constexpr auto kPatience = std::chrono::seconds(5);
constexpr int kInterruptions = 3;

extern "C" void note_signal(int) {}

// The calls made through the seam, counted as each begins.
std::atomic<int> calls_begun{0};

console::transfer counted_read(int handle, void* buffer, std::size_t size) {
  ++calls_begun;
  return console::native_system_calls().read(handle, buffer, size);
}

console::transfer counted_write(int handle, const void* buffer, std::size_t size) {
  ++calls_begun;
  return console::native_system_calls().write(handle, buffer, size);
}

// Whether the thread sleeps, as it does only inside the blocked call.
bool sleeping(pid_t thread) { return test::thread_state("/proc/self/task/" + std::to_string(thread) + "/stat") == 'S'; }

// On a thread of its own: interrupts the test's thread each time it is blocked in a call through
// the seam, kInterruptions times, then lets the next call through with release().
class interrupter {
 public:
  explicit interrupter(std::function<void()> release)
      : target_(pthread_self()), target_id_(static_cast<pid_t>(syscall(SYS_gettid))),
        thread_([this, release] { run(release); }) {}
  ~interrupter() { thread_.join(); }
  interrupter(const interrupter&) = delete;
  interrupter& operator=(const interrupter&) = delete;
  // Whether every interruption and the release found the call blocked in time.
  bool kept_to_time() const { return kept_to_time_; }

 private:
  bool wait_for_blocked_call(int number, std::chrono::steady_clock::time_point deadline) const {
    while (calls_begun < number || !sleeping(target_id_)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void run(const std::function<void()>& release) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (int k = 1; k <= kInterruptions; ++k) {
      if (!wait_for_blocked_call(k, deadline)) break;
      pthread_kill(target_, SIGUSR1);
    }
    kept_to_time_ = wait_for_blocked_call(kInterruptions + 1, deadline);
    // Let the call through even when it came to no call again, so that the test can end.
    release();
  }

  pthread_t target_;
  pid_t target_id_;
  std::atomic<bool> kept_to_time_{false};
  std::thread thread_;
};

class InterruptedCall : public testing::Test {
 protected:
  void SetUp() override {
    console::reset_state();
    calls_begun = 0;
    // No SA_RESTART, so that a blocked call comes back with EINTR.
    struct sigaction note = {};
    note.sa_handler = note_signal;
    sigemptyset(&note.sa_mask);
    sigaction(SIGUSR1, &note, &previous_);
    if (pipe(ends_) != 0) FAIL() << "no pipe";
    console::host = console::native_system_calls();
  }
  void TearDown() override {
    console::host = console::native_system_calls();
    console::reset_state();
    sigaction(SIGUSR1, &previous_, nullptr);
    close(ends_[0]);
    close(ends_[1]);
  }

  int ends_[2] = {-1, -1};
  struct sigaction previous_ = {};
};

TEST_F(InterruptedCall, ReadIsMadeAgainUntilItDelivers) {
  console::host.read = counted_read;
  // The read itself is what waits, rather than a wait before it.
  console::host.read_can_wait = [](int) { return false; };
  console::standard_input.handle = ends_[0];
  std::int32_t value = 0;
  bool in_time = false;
  {
    interrupter keys([this] {
      if (write(ends_[1], "7\n", 2) != 2) std::abort();
    });
    value = console::read_integer();
    console::skip_line();
    in_time = keys.kept_to_time();
  }
  EXPECT_EQ(console::state.pending_io_error, console::kNoError);
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(in_time) << "the interrupted read was not made again";
  EXPECT_EQ(calls_begun, kInterruptions + 1);
}

TEST_F(InterruptedCall, WriteIsMadeAgainUntilItTakesTheStatement) {
  // A full pipe, so that the write of the statement blocks until the test reads.
  const std::size_t filler = test::fill_pipe(ends_[1]);
  console::host.write = counted_write;
  console::standard_output.handle = ends_[1];
  bool in_time = false;
  {
    interrupter keys([this, filler] {
      char drained[4096];
      for (std::size_t left = filler; left > 0;) {
        const ssize_t got = read(ends_[0], drained, left < sizeof drained ? left : sizeof drained);
        if (got <= 0) std::abort();
        left -= static_cast<std::size_t>(got);
      }
    });
    console::write_text(test::kCreditLine);
    console::end_write_line();
    in_time = keys.kept_to_time();
  }
  EXPECT_EQ(console::state.pending_io_error, console::kNoError);
  const std::string expected = test::lines({test::kCreditLine});
  // Exactly the statement is left in the pipe, once.
  char written[64];
  fcntl(ends_[0], F_SETFL, fcntl(ends_[0], F_GETFL) | O_NONBLOCK);
  const ssize_t got = read(ends_[0], written, sizeof written);
  EXPECT_EQ(std::string(written, got > 0 ? static_cast<std::size_t>(got) : 0), expected);
  EXPECT_TRUE(in_time) << "the interrupted write was not made again";
  EXPECT_EQ(calls_begun, kInterruptions + 1);
}

TEST(StopKeyHandler, EndsAReadThatWaitsByItselfWithTheKeyPending) {
  // A read with no wait before it, as on a file whose system keeps it waiting (a FUSE or NFS
  // file), or on a pipe another reader emptied after the wait: only the signal can end it, and
  // only where the handler was installed without SA_RESTART.
  int ends[2] = {-1, -1};
  ASSERT_EQ(pipe(ends), 0);
  // The keys at their defaults first, so that the handler is installed however the test was started.
  struct sigaction defaults = {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  struct sigaction previous[2] = {};
  sigaction(SIGINT, &defaults, &previous[0]);
  sigaction(SIGQUIT, &defaults, &previous[1]);
  console::reset_state();
  console::install_stop_keys();
  calls_begun = 0;
  const pthread_t target = pthread_self();
  const auto target_id = static_cast<pid_t>(syscall(SYS_gettid));
  std::atomic<bool> returned{false};
  std::thread key([&] {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while ((calls_begun < 1 || !sleeping(target_id)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pthread_kill(target, SIGINT);
    // A read made again goes on waiting: a line then ends it, so that the test can end.
    while (!returned && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!returned && write(ends[1], "7\n", 2) != 2) std::abort();
  });
  char buffer[8];
  const console::transfer got = counted_read(ends[0], buffer, sizeof buffer);
  returned = true;
  key.join();
  const console::stop_key pending = console::remove_pending_stop_key();
  sigaction(SIGINT, &previous[0], nullptr);
  sigaction(SIGQUIT, &previous[1], nullptr);
  close(ends[0]);
  close(ends[1]);
  console::reset_state();

  EXPECT_EQ(got.outcome, console::transfer::interrupted) << "the read was made again after the key";
  EXPECT_EQ(got.code, EINTR);
  EXPECT_EQ(pending, console::interrupt_key);
}

}  // namespace
