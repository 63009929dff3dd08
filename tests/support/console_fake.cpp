// The fake system calls and the reset of the console's program-wide state.
#include "tests/support/console_fake.hpp"

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "console/io_error.hpp"
#include "console/run.hpp"
#include "console/system.hpp"

namespace test {
namespace {

console_fake* active = nullptr;

ssize_t fake_read(int, void* buffer, std::size_t size) {
  scripted_input& in = active->input;
  if (in.calls++ == in.key_during_call) console::pending_stop = SIGINT;
  if (in.interruptions > 0) {
    --in.interruptions;
    errno = EINTR;
    return -1;
  }
  if (in.delivered >= in.fail_after) {
    errno = in.fail_errno;
    return -1;
  }
  std::size_t count = in.bytes.size() - in.delivered;
  if (count > size) count = size;
  const std::size_t limit = in.deliveries < in.cuts.size() ? in.cuts[in.deliveries] : in.chunk;
  ++in.deliveries;
  if (count > limit) count = limit;
  if (in.fail_after != kUnlimited && count > in.fail_after - in.delivered) count = in.fail_after - in.delivered;
  std::memcpy(buffer, in.bytes.data() + in.delivered, count);
  in.delivered += count;
  return static_cast<ssize_t>(count);
}

ssize_t fake_write(int, const void* buffer, std::size_t size) {
  captured_output& out = active->output;
  if (out.interruptions > 0) {
    --out.interruptions;
    errno = EINTR;
    return -1;
  }
  const std::size_t index = out.calls.size();
  if (static_cast<int>(index) == out.key_during_call) console::pending_stop = SIGINT;
  out.calls.emplace_back(static_cast<const char*>(buffer), size);
  if (index >= out.fail_from_call) {
    errno = out.fail_errno;
    return -1;
  }
  const std::size_t taken = size < out.accept_at_most ? size : out.accept_at_most;
  out.bytes.append(static_cast<const char*>(buffer), taken);
  if (out.mirror_to >= 0 && write(out.mirror_to, buffer, taken) < 0) return -1;
  return static_cast<ssize_t>(taken);
}

bool fake_is_character_device(int) { return active->output.character_device; }

}  // namespace

void reset_console() {
  console::bind_standard_channels();
  console::pending_io_error = console::kNoError;
  console::error_number = 0;
  console::error_address = 0;
  console::error_frame = nullptr;
  console::exit_code = 0;
  console::outermost_frame = nullptr;
  console::run_ending = false;
  console::pending_stop = 0;
  console::stop_signal = 0;
}

console_fake::console_fake() {
  active = this;
  console::system = {fake_read, fake_write, fake_is_character_device};
  reset_console();
}

console_fake::~console_fake() {
  console::system = console::native_system_calls();
  reset_console();
  active = nullptr;
}

}  // namespace test
