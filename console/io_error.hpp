// The pending I/O error that the read and write operations record and io_check takes.
#pragma once

#include <cstdint>

namespace console {

// 0 while no error is pending. While it is set, the read and write operations do nothing.
inline std::uint16_t pending_io_error = 0;

inline constexpr std::uint16_t kNoError = 0;
inline constexpr std::uint16_t kWriteFailed = 101;
inline constexpr std::uint16_t kNumberUnreadable = 106;
inline constexpr std::uint16_t kMediumWriteProtected = 150;
inline constexpr std::uint16_t kDriveNotReady = 152;
inline constexpr std::uint16_t kValueOutOfRange = 201;

}  // namespace console
