// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The fake system calls and the reset of the console's program-wide state.
#include "tests/support/console_fake.hpp"

#include <unistd.h>

#include <cstring>

#include "console/error_numbers.hpp"
#include "console/input.hpp"
#include "console/run.hpp"
#include "console/start.hpp"
#include "console/stop_keys.hpp"

namespace test {
namespace {

// Replaces the console's system calls with scripted ones, so that a test decides what each read,
// write and wait gives back and can look afterwards at what was asked for. Constructing a
// console_fake points this variable at it and installs the functions below in console::host; they
// are plain functions, so they reach the script and the captured output through this pointer
// alone. One fake is in force at a time, and its destructor puts the native calls back. run_script
// then drives the console's input routines over the script and gives their results as text.
console_fake* active = nullptr;

// Reads, writes, waits and the wait for Enter leave their marks in one stream, so their order
// relative to each other can be checked. A negative handle turns this off.
void record(const std::string& text) {
  if (active->record_calls_to >= 0 && write(active->record_calls_to, text.data(), static_cast<unsigned>(text.size())) < 0) return;
}

console::transfer fake_read(int, void* buffer, std::size_t size) {
  scripted_input& in = active->input;
  record("<read>");
  // The key is noted before the outcome is chosen, so this same call may still deliver bytes.
  if (in.calls++ == in.key_during_call) console::record_stop_key(console::interrupt_key);
  if (in.interruptions > 0) {
    --in.interruptions;
    return {.outcome = console::transfer::interrupted};
  }
  if (in.would_block > 0) {
    --in.would_block;
    return {.outcome = console::transfer::would_block};
  }
  // Bytes before fail_after are delivered first: with "7\n" and fail_after 2, both bytes arrive
  // and the next read fails.
  if (in.delivered >= in.fail_after) return {.outcome = console::transfer::failed, .code = in.fail_code};
  std::size_t count = in.bytes.size() - in.delivered;
  if (count > size) count = size;
  // Counts deliveries, not calls, so interrupted and would-block attempts use up no cut. Once the
  // cuts run out, chunk is the limit.
  const std::size_t limit = in.deliveries < in.cuts.size() ? in.cuts[in.deliveries] : in.chunk;
  ++in.deliveries;
  if (count > limit) count = limit;
  if (in.fail_after != kUnlimited && count > in.fail_after - in.delivered) count = in.fail_after - in.delivered;
  std::memcpy(buffer, in.bytes.data() + in.delivered, count);
  in.delivered += count;
  // With the script used up, count is 0 and the outcome still done, which is how end of input
  // looks.
  return {.outcome = console::transfer::done, .count = count};
}

console::transfer fake_write(int, const void* buffer, std::size_t size) {
  captured_output& out = active->output;
  const std::string given(static_cast<const char*>(buffer), size);
  record("[" + given + "]");
  if (out.interruptions > 0) {
    --out.interruptions;
    return {.outcome = console::transfer::interrupted};
  }
  if (out.would_block > 0) {
    --out.would_block;
    return {.outcome = console::transfer::would_block};
  }
  // Interrupted and would-block attempts returned above, so they take no index here.
  const std::size_t index = out.calls.size();
  if (static_cast<int>(index) == out.key_during_call) console::record_stop_key(console::interrupt_key);
  if (out.during_call) out.during_call(index);
  // Holds what was offered, even if the write fails or is partly taken; bytes holds only what was
  // accepted. Offering 5 bytes with accept_at_most 3 adds 5 here and 3 there.
  out.calls.push_back(given);
  if (index >= out.fail_from_call && index < out.fail_until) return {.outcome = console::transfer::failed, .code = out.fail_code};
  const std::size_t taken = size < out.accept_at_most ? size : out.accept_at_most;
  out.bytes.append(given, 0, taken);
  if (out.mirror_to >= 0 && write(out.mirror_to, buffer, static_cast<unsigned>(taken)) < 0) return {.outcome = console::transfer::failed, .code = 0};
  return {.outcome = console::transfer::done, .count = taken};
}

bool fake_is_character_device(int handle) {
  return handle == console::kStandardInputHandle ? active->input.character_device : active->output.character_device;
}

bool fake_read_can_wait(int) { return active->input.can_wait; }

console::transfer fake_wait_to_read(int, void (*before_wait)()) {
  scripted_input& in = active->input;
  // Runs before the key is raised below, so that key comes after the caller's last look for one.
  before_wait();
  record("<wait>");
  const int wait = in.waits++;
  if (wait == in.key_during_wait) {
    console::record_stop_key(console::interrupt_key);
    return {.outcome = console::transfer::interrupted};
  }
  // Input is ready; the key comes after the wait has seen it and before it says so.
  if (wait == in.key_as_wait_ends) console::record_stop_key(console::interrupt_key);
  if (wait == in.refused_wait) return {.outcome = console::transfer::failed, .code = in.refused_code};
  return {.outcome = console::transfer::done};
}

console::transfer fake_wait_to_write(int) {
  captured_output& out = active->output;
  if (out.waits++ == out.refused_wait) return {.outcome = console::transfer::failed, .code = out.refused_code};
  return {.outcome = console::transfer::done};
}

int fake_console_process_count() { return active->console_processes; }

void fake_wait_for_enter() {
  record("<enter>");
  ++active->waits_for_enter;
}

}  // namespace

console_fake::console_fake() {
  // Set before the fakes are installed, since each of them dereferences it.
  active = this;
  console::host = {fake_read,          fake_write,        fake_is_character_device,
                   fake_read_can_wait, fake_wait_to_read, fake_wait_to_write,
                   fake_console_process_count, fake_wait_for_enter};
  console::reset_state();
}

console_fake::~console_fake() {
  // The native calls return before the pointer is cleared, so no fake can run without a script.
  console::host = console::native_system_calls();
  console::reset_state();
  active = nullptr;
}

// R reads an integer and any other character skips a line. Each step adds its value, or a dash,
// and the error then pending: "RL" on "7\n" gives "7/0 -/0".
std::string run_script(const std::string& operations) {
  std::string trace;
  for (char operation : operations) {
    if (!trace.empty()) trace += ' ';
    if (operation == 'R') {
      const std::int32_t value = console::read_integer();
      trace += std::to_string(value) + "/" + std::to_string(console::state.pending_io_error);
    } else {
      console::skip_line();
      trace += "-/" + std::to_string(console::state.pending_io_error);
    }
  }
  return trace;
}

}  // namespace test
