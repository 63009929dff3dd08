// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Range and I/O checks, the error stop, the error report with its backtrace, and the end of the run.
#include "console/run.hpp"

#include <string_view>

#include "console/end.hpp"
#include "console/error_numbers.hpp"
#include "console/output.hpp"
#include "console/state.hpp"
#include "console/stop_keys.hpp"
#include "console/system.hpp"

namespace console {
namespace {

constexpr std::string_view kReportStart = "Runtime error ";
constexpr std::string_view kReportAt = " at 0x";
constexpr std::string_view kBacktraceStart = "  0x";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr int kAddressDigits = 8;

void write_address(code_address address) {
  const auto offset = static_cast<std::uint32_t>(address - image_base());
  char digits[kAddressDigits];
  for (int k = 0; k < kAddressDigits; ++k) {
    digits[k] = kHexDigits[(offset >> (4 * (kAddressDigits - 1 - k))) & 0xFU];
  }
  write_text({digits, sizeof digits}, report_output);
}

void write_backtrace_line(code_address address) {
  write_text(kBacktraceStart, report_output);
  write_address(address);
  end_write_line(report_output);
}

code_address read_address(const void* slot) { return *static_cast<const code_address*>(slot); }

// Frames are compared as the numbers of their addresses, wherever they point.
std::uintptr_t address_of(const frame* routine) { return reinterpret_cast<std::uintptr_t>(routine); }

// One line for each frame from the given one outward, while each caller's frame lies higher.
// Whatever the frames hold, the walk reads only the stack between its own frame and the
// start-up's: a frame or a link outside it ends the walk.
[[gnu::noinline]] void write_backtrace(const frame* routine) {
  const std::uintptr_t bottom = address_of(current_frame());
  const std::uintptr_t top = address_of(state.outermost_frame);
  const bool to_console = host.is_character_device(report_output.handle);
  if (address_of(routine) <= bottom || address_of(routine) >= top) return;
  for (int visited = 1;; ++visited) {
    const frame* caller = caller_frame(routine);
    const bool caller_on_stack = address_of(caller) > address_of(routine) && address_of(caller) <= top;
    // Where the CPU keeps the return address in the caller's frame, a link off the stack leaves
    // none to read.
    const void* slot = return_address_slot(routine, caller_on_stack ? caller : nullptr);
    if (slot == nullptr) return;
    // A zero return address gives no line but still counts.
    const code_address return_address = read_address(slot);
    if (return_address != 0) write_backtrace_line(return_address);
    if ((to_console && visited >= kWalkLinesOnConsole) || visited >= kWalkLinesAtMost) return;
    if (!caller_on_stack || address_of(caller) == top) return;
    routine = caller;
  }
}

}  // namespace

void range_check(std::int32_t value, std::int32_t low, std::int32_t high) {
  if (value >= low && value <= high) return;
  error_stop(kValueOutOfRange, reinterpret_cast<code_address>(__builtin_return_address(0)), caller_frame(current_frame()));
}

void io_check() {
  const code_address point = reinterpret_cast<code_address>(__builtin_return_address(0));
  if (stop_key_pending()) stop_for_key(point, caller_frame(current_frame()));
  if (state.pending_io_error == kNoError) return;
  const std::uint16_t number = state.pending_io_error;
  // Cleared first, so that the report can be written.
  state.pending_io_error = kNoError;
  error_stop(number, point, caller_frame(current_frame()));
}

void stop_with_report(std::uint16_t number, code_address point, const frame* stopped_frame) {
  state.run_ending = true;
  state.error_number = number;
  state.exit_code = number;
  state.error_address = point;
  state.error_frame = stopped_frame;
  write_report();
}

void error_stop(std::uint16_t number, code_address point, const frame* stopped_frame) {
  stop_with_report(number, point, stopped_frame);
  // A console window that the system made for this run alone closes as the run ends, and takes
  // the report with it before it can be read. There, and only there, the host asks for Enter
  // first. A key's stop does not wait: the user asked to stop.
  if (host.console_process_count() == 1) host.wait_for_enter();
  end_run();
}

void normal_end() {
  state.run_ending = true;
  state.exit_code = 0;
  end_run();
}

void end_run() {
  // Nothing is flushed or closed: every statement and report line has already been handed over.
  end_process(state.exit_code % 256);
}

void write_report() {
  write_text(kReportStart, report_output);
  write_integer(state.error_number, report_output);
  write_text(kReportAt, report_output);
  write_address(state.error_address);
  end_write_line(report_output);
  write_backtrace_line(state.error_address);
  write_backtrace(state.error_frame);
  end_write_line(report_output);
}

}  // namespace console
