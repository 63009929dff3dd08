// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Every error number of the program: each is both the number in its report and the exit status.
#pragma once

#include <cstdint>

namespace console {

// No I/O error is pending.
inline constexpr std::uint16_t kNoError = 0;
// A stop key was pressed; the exit status is 0, as after a run that goes through to its end.
inline constexpr std::uint16_t kStopKeyError = 0;
// A write to standard output failed, or took fewer bytes than it was given.
inline constexpr std::uint16_t kWriteFailed = 101;
// Where a number was expected, the token is none that the conversion accepts, or nothing at all
// was left in standard input.
inline constexpr std::uint16_t kNumberUnreadable = 106;
// A value read for a cell is a well-formed integer outside the cell's range.
inline constexpr std::uint16_t kValueOutOfRange = 201;

// A failed read of standard input is numbered by the system's own code, but for three conditions,
// which have numbers of their own whatever the system calls them:
// the medium is write-protected,
inline constexpr std::uint16_t kMediumWriteProtected = 150;
// the drive is not ready,
inline constexpr std::uint16_t kDriveNotReady = 152;
// and another process holds the file, which is numbered as access denied, 5: the file is there,
// but it may not be read now.
inline constexpr std::uint16_t kSharingViolationNumber = 5;

}  // namespace console
