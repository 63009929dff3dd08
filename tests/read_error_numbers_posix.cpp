// Show that a failed read is numbered by its errno, with the conditions that have numbers of
// their own given those.
#include <gtest/gtest.h>

#include <cerrno>

#include "console/input.hpp"
#include "console/io_error.hpp"
#include "tests/support/console_fake.hpp"

namespace {

TEST(FailedRead, IsNumberedByTheSystemsCode) {
  const std::pair<int, std::uint16_t> numberings[] = {
      {EIO, 5}, {EISDIR, 21}, {EROFS, 150}, {ENOMEDIUM, 152},
      // Only a fake can fail with no code at all; the number is never 0.
      {0, EIO},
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
