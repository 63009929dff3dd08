// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The cell of the pending stop key on POSIX systems, where a signal handler writes it.
#pragma once

#include <csignal>

#include "console/system.hpp"

namespace console {

// Only the keys' own signal handler writes it, on the program's one thread, with every key's
// signal blocked while it runs; so a plain signal-safe cell will do, on every CPU.
class stop_key_cell {
 public:
  stop_key key() const { return static_cast<stop_key>(key_); }

  // No second key comes between the look and the store: its signal is blocked while the handler runs.
  void keep_first(stop_key key) {
    if (key_ == no_stop_key) key_ = key;
  }

  // A key that comes between the two statements is one that comes while the first one's stop is
  // taken, and is ignored either way.
  stop_key take() {
    const stop_key key = this->key();
    key_ = no_stop_key;
    return key;
  }

 private:
  volatile std::sig_atomic_t key_ = no_stop_key;
};

}  // namespace console
