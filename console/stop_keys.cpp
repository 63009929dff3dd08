// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The one pending stop key, its recording where a key arrives, and the stop that the statements take.
#include "console/stop_keys.hpp"

#include "console/end.hpp"
#include "console/error_numbers.hpp"
#include "console/frame.hpp"
#include "console/state.hpp"
#include "console/system.hpp"
// The system's own kind of cell, console/stop_key_cell_<system>.hpp: CMake picks it with the system's file.
#include TOGGLE_STOP_KEY_CELL

namespace console {
namespace {

// Set where a key arrives, by a signal handler or by a thread of the system's; emptied where its
// stop is taken.
constinit stop_key_cell pending_key;

}  // namespace

void record_stop_key(stop_key key) { pending_key.keep_first(key); }

void recognise_stop_key(stop_key key) {
  record_stop_key(key);
  wake_waiting_read();
}

stop_key pending_stop_key() { return pending_key.key(); }

stop_key remove_pending_stop_key() { return pending_key.take(); }

bool stop_key_pending() { return pending_key.key() != no_stop_key && !state.run_ending; }

void stop_for_key(code_address point, const frame* stopped_frame) {
  const stop_key key = remove_pending_stop_key();
  // An I/O error still pending would keep the report from being written; the key's stop wins.
  state.pending_io_error = kNoError;
  stop_with_report(kStopKeyError, point, stopped_frame);
  // Nothing is flushed or closed: every report line has already been handed over.
  end_process_after_stop_key(key);
}

void take_pending_stop() {
  if (!stop_key_pending()) return;
  stop_for_key(reinterpret_cast<code_address>(__builtin_return_address(0)), caller_frame(current_frame()));
}

}  // namespace console
