// Show that a failed read is numbered by GetLastError(), with the three conditions that have
// numbers of their own given those: 19, 21 and 32 become 150, 152 and 5.
#include <gtest/gtest.h>
#include <windows.h>

#include "console/input.hpp"
#include "console/io_error.hpp"
#include "tests/support/console_fake.hpp"

namespace {

TEST(FailedRead, IsNumberedByTheSystemsCode) {
  const std::pair<int, std::uint16_t> numberings[] = {
      {ERROR_WRITE_PROTECT, 150}, {ERROR_NOT_READY, 152}, {ERROR_SHARING_VIOLATION, 5},
      {ERROR_ACCESS_DENIED, 5}, {ERROR_INVALID_HANDLE, 6}, {ERROR_CRC, 23},
      // Only a fake can fail with no code at all; the number is never 0.
      {ERROR_SUCCESS, ERROR_READ_FAULT},
  };
  for (const auto& [code, number] : numberings) {
    test::console_fake fake;
    fake.input = {.bytes = "7\n", .fail_after = 2, .fail_code = code};
    EXPECT_EQ(console::read_integer(), 7);
    console::skip_line();
    console::skip_line();
    EXPECT_EQ(console::pending_io_error, number) << "code " << code;
  }
}

}  // namespace
