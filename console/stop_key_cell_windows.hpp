// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The cell of the pending stop key on Windows, where a thread of the system's writes it.
#pragma once

#include <atomic>

#include "console/system.hpp"

namespace console {

// The console's key handler runs on a thread of the system's, one for each key, while the program
// reads on its own: each step is one atomic operation.
class stop_key_cell {
 public:
  stop_key key() const { return static_cast<stop_key>(key_.load()); }

  void keep_first(stop_key key) {
    int none = no_stop_key;
    key_.compare_exchange_strong(none, key);
  }

  stop_key take() { return static_cast<stop_key>(key_.exchange(no_stop_key)); }

 private:
  std::atomic<int> key_{no_stop_key};
};

}  // namespace console
