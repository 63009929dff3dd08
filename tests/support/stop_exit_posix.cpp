// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// On POSIX systems the run ends by the key's own signal, and leaves no core image behind.
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

#include "console/system_posix.hpp"
#include "tests/support/stop_exit.hpp"

namespace test {

std::function<bool(int)> ended_by_stop_key(console::stop_key key) {
  const int signal_number = console::signal_of(key);
  return [signal_number](int wait_status) {
    return WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == signal_number && !WCOREDUMP(wait_status);
  };
}

void give_stop_keys_their_defaults() {
  for (const console::key_signal& k : console::kStopKeySignals) std::signal(k.signal_number, SIG_DFL);
  const sigset_t keys = console::stop_key_signals();
  sigprocmask(SIG_UNBLOCK, &keys, nullptr);
}

void ignore_stop_keys() {
  for (const console::key_signal& k : console::kStopKeySignals) std::signal(k.signal_number, SIG_IGN);
}

void allow_core_images() {
  rlimit core;
  getrlimit(RLIMIT_CORE, &core);
  core.rlim_cur = core.rlim_max;
  setrlimit(RLIMIT_CORE, &core);
}

}  // namespace test
