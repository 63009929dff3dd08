// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The output buffer, its hand-over to the system and the formatting of integers.
#include "console/output.hpp"

#include <cstring>

#include "console/error_numbers.hpp"
#include "console/state.hpp"
#include "console/stop_keys.hpp"
#include "console/system.hpp"

namespace console {

output_channel standard_output;
output_channel report_output;

// Field by field, as the input channel is bound: a buffer holds nothing beyond its length.
void bind_standard_output() {
  standard_output.handle = kStandardOutputHandle;
  standard_output.length = 0;
  report_output.handle = kStandardOutputHandle;
  report_output.length = 0;
}

namespace {

// Hands every buffered byte to the system, going on after a short write. A call that fails or
// takes nothing, or a wait for room that the system refuses, records 101, and the text is
// dropped either way so that none of it stays behind.
[[gnu::noinline]] void hand_over(output_channel& channel) {
  // A stop key that came before the hand-over began keeps its text from being written at all.
  take_pending_stop();
  for (std::size_t sent = 0; sent < channel.length;) {
    const transfer taken = host.write(channel.handle, channel.buffer + sent, channel.length - sent);
    if (taken.outcome == transfer::done && taken.count > 0) {
      sent += taken.count;
    } else if (taken.outcome == transfer::interrupted) {
      continue;
    } else if (taken.outcome == transfer::would_block && host.wait_to_write(channel.handle).outcome == transfer::done) {
      continue;
    } else {
      state.pending_io_error = kWriteFailed;
      break;
    }
  }
  channel.length = 0;
  // A write that was under way has completed; now a stop key that came meanwhile is taken.
  take_pending_stop();
}

}  // namespace

void write_text_in_pieces(std::string_view text, output_channel& channel) {
  while (!text.empty() && state.pending_io_error == kNoError) {
    if (channel.length == sizeof channel.buffer) {
      hand_over(channel);
      continue;
    }
    const std::size_t room = sizeof channel.buffer - channel.length;
    const std::size_t piece = text.size() < room ? text.size() : room;
    std::memcpy(channel.buffer + channel.length, text.data(), piece);
    channel.length += piece;
    text.remove_prefix(piece);
  }
}

void write_long_integer(std::int32_t value, output_channel& channel) {
  // The magnitude in unsigned arithmetic, so that -2147483648 needs no special case.
  std::uint32_t magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char digits[11];
  std::size_t first = sizeof digits;
  do {
    digits[--first] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--first] = '-';
  write_text({digits + first, sizeof digits - first}, channel);
}

void end_write(output_channel& channel) { hand_over(channel); }

void end_write_line(output_channel& channel) {
  if (state.pending_io_error != kNoError) return;
  write_text(kLineEnd, channel);
  hand_over(channel);
}

}  // namespace console
