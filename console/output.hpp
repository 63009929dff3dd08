// Write statements on standard output: text, integers and characters, then one hand-over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

// While an I/O error is pending these do nothing.
void write_text(std::string_view text, output_channel& channel = standard_output);
void write_integer(std::int32_t value, output_channel& channel = standard_output);
void write_char(char c, output_channel& channel = standard_output);
// Close a write statement: hand the buffered text to the system, with or without a line end.
void end_write(output_channel& channel = standard_output);
void end_write_line(output_channel& channel = standard_output);

}  // namespace console
