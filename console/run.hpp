// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The range and I/O checks, and the error report that a stop writes.
#pragma once

#include <cstdint>

// The stops that the checks make, and the normal end, which the dialogue calls beside them.
#include "console/end.hpp"
#include "console/frame.hpp"
#include "console/state.hpp"
#include "console/system.hpp"

namespace console {

// The most lines that the backtrace walk shows after the repeated point, one for each frame it
// visits (a zero return address shows none, but its frame still counts). On a console the
// backtrace is kept short; into a file it goes further.
inline constexpr int kWalkLinesOnConsole = 9;
inline constexpr int kWalkLinesAtMost = 257;

// The checks are real calls, each returning to its own place: that return point is the point
// of a stop they make, and the walk starts at the frame of their caller.
// Return when low <= value <= high; otherwise stop with error 201.
[[gnu::noinline]] void range_check(std::int32_t value, std::int32_t low, std::int32_t high);
// Ends a read or write statement: returns when no I/O error is pending, else stops with it.
// A stop key that came since the last read or write call is taken here.
[[gnu::noinline]] void io_check();

// The error report on the report channel; written by stop_with_report.
void write_report();

}  // namespace console
