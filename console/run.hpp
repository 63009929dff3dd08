// The checks, the error stop with its report, and the one end of every run.
#pragma once

#include <atomic>
#include <cstdint>

#include "console/system.hpp"

namespace console {

// What a routine's frame pointer points at: the caller's frame pointer and the return address.
struct frame_record {
  const frame_record* link;
  code_address return_address;
};

inline constexpr std::int32_t kCellLow = -32768;
inline constexpr std::int32_t kCellHigh = 32767;
inline constexpr std::uint16_t kStopKeyError = 0;
// On a console the backtrace is kept short; into a file it goes further.
inline constexpr int kBacktraceFrameLimit = 8;
inline constexpr int kOverallFrameLimit = 256;

inline std::uint16_t error_number = 0;
// Where the run was stopped; 0 while no error stop has been made.
inline code_address error_address = 0;
inline const frame_record* error_frame = nullptr;
inline std::uint16_t exit_code = 0;
// The start-up's own frame: the walk treats a link to it as empty, so it ends at main's frame.
inline const frame_record* outermost_frame = nullptr;
// Set once error_stop or normal_end has begun; there is no way back.
inline bool run_ending = false;

// The stop key that has come but whose stop has not been taken yet. It is set from a signal
// handler or from a thread of the system's, so it must be lock-free.
inline std::atomic<int> pending_stop{no_stop_key};
static_assert(std::atomic<int>::is_always_lock_free);
// The stop key whose stop was taken.
inline stop_key taken_stop_key = no_stop_key;

// Records a stop key unless one is already pending, so that two quick presses give one report.
// Safe to call from a signal handler or another thread.
inline void record_stop_key(stop_key key) {
  int none = no_stop_key;
  pending_stop.compare_exchange_strong(none, key);
}

// Binds the input channel to handle 0 and both output channels to handle 1, all empty.
void bind_standard_channels();

// The checks are real calls, each returning to its own place: that return point is the point
// of a stop they make, and the walk starts at the frame of their caller.
// Return when low <= value <= high; otherwise stop with error 201.
[[gnu::noinline]] void range_check(std::int32_t value, std::int32_t low, std::int32_t high);
// Ends a read or write statement: returns when no I/O error is pending, else stops with it.
// A stop key that came since the last read or write call is taken here.
[[gnu::noinline]] void io_check();
// Takes a pending stop key, if there is one, stopping the run at the caller's point and frame.
[[gnu::noinline]] void take_pending_stop();

[[noreturn]] void error_stop(std::uint16_t number, code_address point, const frame_record* frame);
[[noreturn]] void normal_end();
[[noreturn]] void end_run();

// The error report on the report channel; used by end_run.
void write_report();

}  // namespace console
