// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The one seam between the console runtime and the system it runs on. Each system has its own
// file behind it; nothing else in the program asks which system it is on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

using code_address = std::uintptr_t;

inline constexpr int kStandardInputHandle = 0;
inline constexpr int kStandardOutputHandle = 1;

// What one read or write call came to, in terms that do not depend on the system.
struct transfer {
  enum outcome_kind : std::uint8_t {
    done,         // count bytes moved; for a read, 0 is the end of input
    interrupted,  // nothing moved, because a signal or a stop key came first: make the call again
    would_block,  // nothing moved, because the handle was left non-blocking: wait, then again
    failed,       // the call failed with the system's own error code
  };
  outcome_kind outcome = done;
  // The system's error code of a failed call.
  int code = 0;
  std::size_t count = 0;
};

// Plain function pointers, so that a test can put its own in their place to deliver input in
// pieces, fail a read or shorten a write. Handles are 0 for standard input and 1 for standard
// output, whatever the system calls them.
struct system_calls {
  transfer (*read)(int handle, void* buffer, std::size_t size);
  transfer (*write)(int handle, const void* buffer, std::size_t size);
  // Whether the handle is a character device, such as a console, rather than a file.
  bool (*is_character_device)(int handle);
  // Whether another party can keep a read of the handle waiting: a console, a pipe, a socket.
  bool (*read_can_wait)(int handle);
  // Waits until the handle has something to deliver. The stop keys are held back while
  // before_wait runs and let through only inside the wait, so one that comes after
  // before_wait has looked for it ends the wait instead of being missed. Gives done when input
  // is ready, interrupted when a signal or a stop key ended the wait, and failed, with the
  // system's code, when the system refuses to wait at all.
  transfer (*wait_to_read)(int handle, void (*before_wait)());
  // Waits until the handle takes output again after a write would have blocked: done, or
  // failed with the system's code when the system refuses to wait.
  transfer (*wait_to_write)(int handle);
  // How many processes share the console that standard input and standard output both are; 0
  // where either is no console (a file, a pipe, another device) or the system keeps no such
  // count. 1 means that the system made the console for this run alone, as for a program
  // started from a file manager, and that the console's window closes, report and all, as the
  // run ends.
  int (*console_process_count)();
  // On that console, and outside the dialogue: one line of the host's own asking for Enter, then
  // a wait for it. A stop key, or the end of the console's input, ends the wait too.
  void (*wait_for_enter)();
};

extern system_calls host;

// The calls of the system itself.
system_calls native_system_calls();

// The error number that a failed read with the system's code is reported as: never 0.
std::uint16_t read_error_number(int code);

// The address the executable's image starts at, so that reported addresses are the same on
// every run and can be looked up in the executable file.
code_address image_base();

// The stop keys a console can have. A key is recorded as the number of its kind; how a key
// arrives is each system's own, and it is recognised by console/stop_keys.hpp.
enum stop_key : int { no_stop_key = 0, interrupt_key, quit_key, break_key };

// Called where a stop key is recognised, once it is recorded: makes a read that waits for input
// come back, where the key alone would not. Safe in a signal handler and on another thread.
void wake_waiting_read();

// Set up by the start-up before the first prompt, and in force until the process ends.
// A write to a pipe whose reader has gone, or past a file-size limit, fails like any other write
// instead of killing the run, so that it is reported.
void let_failed_writes_be_reported();
// The console's stop keys record a pending stop, which the console runtime takes at the
// program's next step. A key that a caller has set to be ignored stays ignored.
void install_stop_keys();

// Ends the process so that whoever waits for it sees a run interrupted by the key, not one that
// completed.
[[noreturn]] void end_process_after_stop_key(stop_key key);

// Ends the process with the status given, flushing and closing nothing.
[[noreturn]] void end_process(int status);

}  // namespace console
