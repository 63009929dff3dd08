// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Write statements on standard output: text, integers and characters, then one hand-over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/error_numbers.hpp"
#include "console/state.hpp"

namespace console {

// A statement longer than this is handed over in pieces; every statement here is far shorter.
inline constexpr std::size_t kOutputBufferSize = 256;
inline constexpr std::string_view kLineEnd = "\r\n";

// The text written since the last hand-over to the system.
struct output_channel {
  int handle = 1;
  std::size_t length = 0;
  char buffer[kOutputBufferSize] = {};
};

// The dialogue's channel, and the error report's own channel on the same handle.
extern output_channel standard_output;
extern output_channel report_output;

// Binds both channels to handle 1, both empty.
void bind_standard_output();

// Appends what does not fit at once, handing the buffer over each time it is full.
void write_text_in_pieces(std::string_view text, output_channel& channel);

// While an I/O error is pending these do nothing.
// Every statement of the dialogue fits the buffer at once, and its texts are known where they are
// written, so the copy is made there.
inline void write_text(std::string_view text, output_channel& channel = standard_output) {
  // What the channel holds never exceeds its buffer; said here so that the compiler knows it too.
  if (channel.length > sizeof channel.buffer) __builtin_unreachable();
  if (state.pending_io_error == kNoError && text.size() <= sizeof channel.buffer - channel.length) [[likely]] {
    std::memcpy(channel.buffer + channel.length, text.data(), text.size());
    channel.length += text.size();
    return;
  }
  write_text_in_pieces(text, channel);
}
inline void write_char(char c, output_channel& channel = standard_output) { write_text({&c, 1}, channel); }
// Appends a value of more than one digit, or a negative one.
void write_long_integer(std::int32_t value, output_channel& channel);
// Every number of the dialogue is a single digit.
inline void write_integer(std::int32_t value, output_channel& channel = standard_output) {
  if (value >= 0 && value <= 9) [[likely]] {
    write_char(static_cast<char>('0' + value), channel);
    return;
  }
  write_long_integer(value, channel);
}
// Close a write statement: hand the buffered text to the system, with or without a line end.
void end_write(output_channel& channel = standard_output);
void end_write_line(output_channel& channel = standard_output);

}  // namespace console
