// The error numbers that the read and write operations record and the checks stop with.
#pragma once

#include <cstdint>

namespace console {

inline constexpr std::uint16_t kNoError = 0;
inline constexpr std::uint16_t kWriteFailed = 101;
inline constexpr std::uint16_t kNumberUnreadable = 106;
inline constexpr std::uint16_t kMediumWriteProtected = 150;
inline constexpr std::uint16_t kDriveNotReady = 152;
inline constexpr std::uint16_t kValueOutOfRange = 201;

}  // namespace console
