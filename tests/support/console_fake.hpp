// A stand-in for the system behind the console seam: scripted deliveries and recorded hand-overs.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

namespace test {

inline constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1);

struct scripted_input {
  std::string bytes;
  // The sizes of the first deliveries, in order; after them, chunk limits each one.
  std::vector<std::size_t> cuts;
  // The most bytes one read call delivers.
  std::size_t chunk = kUnlimited;
  // Once this many bytes have been delivered, every further read call fails with fail_errno.
  std::size_t fail_after = kUnlimited;
  int fail_errno = EIO;
  // The next this many read calls are interrupted before they deliver anything.
  int interruptions = 0;
  // A stop key comes while the read call with this index, counted from 0, is under way.
  int key_during_call = -1;
  std::size_t delivered = 0;
  std::size_t deliveries = 0;
  int calls = 0;
};

struct captured_output {
  std::string bytes;
  // What each write call was given, in order.
  std::vector<std::string> calls;
  // The most bytes one write call takes.
  std::size_t accept_at_most = kUnlimited;
  // The write call with this index, counted from 0, and every later one fail with fail_errno.
  std::size_t fail_from_call = kUnlimited;
  int fail_errno = ENOSPC;
  // The next this many write calls are interrupted before they take anything.
  int interruptions = 0;
  bool character_device = false;
  // A stop key comes while the write call with this index, counted from 0, is under way.
  int key_during_call = -1;
  // Every byte taken is also written here, for a test whose process ends with the run.
  int mirror_to = -1;
};

// Puts the fake in place of the system and empties the console's state; the destructor puts
// the system back. One at a time.
class console_fake {
 public:
  console_fake();
  ~console_fake();
  console_fake(const console_fake&) = delete;
  console_fake& operator=(const console_fake&) = delete;

  scripted_input input;
  captured_output output;
};

// Empties every channel and clears every pending error and stop.
void reset_console();

}  // namespace test
