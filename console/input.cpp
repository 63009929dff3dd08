// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Deliveries from standard input, the number token and its conversion, and the line skip.
#include "console/input.hpp"

#include "console/error_numbers.hpp"
#include "console/state.hpp"
#include "console/stop_keys.hpp"
#include "console/system.hpp"

namespace console {

input_channel standard_input;

// Field by field: the buffer holds nothing beyond its length, and clearing it would cost every
// run a page of stores before the first prompt.
void bind_standard_input() {
  standard_input.handle = kStandardInputHandle;
  standard_input.read_waits = input_channel::waiting::not_asked;
  standard_input.length = 0;
  standard_input.position = 0;
}

namespace {

bool is_separator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Waits until the handle has something to deliver. A stop key that came before the wait is
// taken here, and one that comes during it ends the wait and is taken too. Gives false when the
// system refuses to wait: that counts as a failed read, and is recorded as one.
[[gnu::noinline]] bool wait_for_delivery(int handle) {
  for (;;) {
    const transfer waited = host.wait_to_read(handle, take_pending_stop);
    take_pending_stop();
    switch (waited.outcome) {
      case transfer::done: return true;
      case transfer::failed: state.pending_io_error = read_error_number(waited.code); return false;
      case transfer::interrupted:
      case transfer::would_block: continue;
    }
  }
}

// Asks the system for the next delivery. Gives false when nothing came, because the input
// has ended or the call failed; a failure is recorded and then counts as the end of input.
[[gnu::noinline]] bool deliver() {
  input_channel& in = standard_input;
  in.position = 0;
  in.length = 0;
  if (in.read_waits == input_channel::waiting::not_asked) {
    in.read_waits = host.read_can_wait(in.handle) ? input_channel::waiting::can_wait : input_channel::waiting::cannot_wait;
  }
  // A handle that a parent left non-blocking is waited on like any other that can wait.
  for (bool must_wait = in.read_waits == input_channel::waiting::can_wait;;) {
    if (must_wait) {
      if (!wait_for_delivery(in.handle)) return false;
    } else {
      take_pending_stop();
    }
    const transfer got = host.read(in.handle, in.buffer, sizeof in.buffer);
    // Whatever the call gave, a stop key that came meanwhile is taken before any of it is used.
    take_pending_stop();
    switch (got.outcome) {
      case transfer::done:
        in.length = got.count;
        return got.count > 0;
      case transfer::interrupted:
        continue;
      case transfer::would_block:
        must_wait = true;
        continue;
      case transfer::failed:
        state.pending_io_error = read_error_number(got.code);
        return false;
    }
  }
}

// Makes sure an unconsumed character is at hand, asking for a delivery when all are consumed.
bool have_character() {
  const input_channel& in = standard_input;
  return in.position < in.length || deliver();
}

char next_character() { return standard_input.buffer[standard_input.position]; }

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

converted_token convert_token(std::string_view token) {
  constexpr converted_token kFailed{};
  std::size_t at = 0;
  bool negative = false;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
    negative = token[at] == '-';
    ++at;
  }
  std::uint32_t base = 10;
  if (at < token.size()) {
    const char prefix = token[at];
    if (prefix == '$' || prefix == '&' || prefix == '%') {
      base = prefix == '$' ? 16 : prefix == '&' ? 8 : 2;
      ++at;
      // Leading zeros are passed over for hexadecimal and octal only, so "$0" has no digit
      // left while "%0" still has one.
      if (base != 2) {
        while (at < token.size() && token[at] == '0') ++at;
      }
    }
  }
  if (at == token.size()) return kFailed;
  // Decimal numbers are signed 32-bit; the other bases give all 32 bits.
  const std::uint32_t limit = base != 10 ? 0xFFFFFFFFU : negative ? 0x80000000U : 0x7FFFFFFFU;
  std::uint32_t magnitude = 0;
  for (; at < token.size(); ++at) {
    const int digit = digit_value(token[at]);
    if (digit < 0 || static_cast<std::uint32_t>(digit) >= base) return kFailed;
    const auto value = static_cast<std::uint32_t>(digit);
    if (magnitude > (limit - value) / base) return kFailed;
    magnitude = magnitude * base + value;
  }
  // Two's complement in wrap-around arithmetic: in decimal the limits keep this exact, in the
  // other bases "-$FFFFFFFF" gives 1.
  return {static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude), true};
}

namespace {

// Collects the token, across deliveries, and converts it. A token that ends within the current
// delivery, as nearly every one does, is converted where it lies, with no copy.
[[gnu::noinline]] std::int32_t read_token() {
  input_channel& in = standard_input;
  const std::size_t start = in.position;
  const std::size_t room = in.length - start < kTokenLimit ? in.length - start : kTokenLimit;
  std::size_t end = start;
  while (end - start < room && !is_separator(in.buffer[end])) ++end;
  converted_token converted;
  if (end < in.length && is_separator(in.buffer[end])) {
    in.position = end;
    converted = convert_token({in.buffer + start, end - start});
  } else {
    char token[kTokenLimit];
    std::size_t size = 0;
    do {
      // A longer run is no number this program can read; cutting it would change its value.
      if (size == kTokenLimit) {
        state.pending_io_error = kNumberUnreadable;
        return 0;
      }
      token[size++] = in.buffer[in.position++];
    } while (have_character() && !is_separator(next_character()));
    converted = convert_token({token, size});
  }
  if (!converted.ok) {
    state.pending_io_error = kNumberUnreadable;
    return 0;
  }
  return converted.value;
}

}  // namespace

std::int32_t read_integer() {
  if (state.pending_io_error != kNoError) return 0;
  input_channel& in = standard_input;
  if (!have_character()) {
    // Nothing at all was left: a failed read is reported as the missing number.
    state.pending_io_error = kNumberUnreadable;
    return 0;
  }
  while (is_separator(next_character())) {
    ++in.position;
    if (!have_character()) {
      // Separators and then the end: still no number, so none is made up. A failed read
      // keeps its own number.
      if (state.pending_io_error == kNoError) state.pending_io_error = kNumberUnreadable;
      return 0;
    }
  }
  return read_token();
}

void skip_line() {
  if (state.pending_io_error != kNoError) return;
  if (!have_character()) return;
  input_channel& in = standard_input;
  for (;;) {
    const char consumed = in.buffer[in.position++];
    if (consumed == '\n') return;
    // After a carriage return this waits for the next delivery, to see whether a line feed follows.
    if (!have_character()) return;
    if (consumed == '\r') {
      if (next_character() == '\n') ++in.position;
      return;
    }
  }
}

}  // namespace console
