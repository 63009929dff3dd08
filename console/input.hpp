// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Reading integers and lines from standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// How much one read call may deliver.
inline constexpr std::size_t kDeliverySize = 4096;
// The longest run of non-separator characters that is read as a number.
inline constexpr std::size_t kTokenLimit = 255;

// The latest delivery from the system and how much of it has been consumed.
struct input_channel {
  int handle = 0;
  // Whether a read can be kept waiting, so that a stop key must be able to end the wait; asked
  // of the system at the first delivery.
  enum class waiting : std::uint8_t { not_asked, cannot_wait, can_wait } read_waits = waiting::not_asked;
  std::size_t length = 0;
  std::size_t position = 0;
  char buffer[kDeliverySize] = {};
};

extern input_channel standard_input;

// Binds the input channel to handle 0, empty, with nothing yet asked of the system.
void bind_standard_input();

struct converted_token {
  std::int32_t value = 0;
  bool ok = false;
};

// Converts one number token: an optional sign, an optional base prefix ($ hex, & octal,
// % binary), then digits of the base.
converted_token convert_token(std::string_view token);

// Skips separators, across lines, and converts the number token that follows. Gives 0 and
// records error 106 when there is no number to read; leaves the token's line end unread.
std::int32_t read_integer();

// Discards standard input up to and including the next line end (LF, CR or CR LF).
void skip_line();

}  // namespace console
