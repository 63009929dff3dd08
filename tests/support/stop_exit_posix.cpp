// On POSIX systems the run ends by the key's own signal.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/stop_exit.hpp"

namespace test {

std::function<bool(int)> ended_by_stop_key(console::stop_key key) {
  return testing::KilledBySignal(key == console::quit_key ? SIGQUIT : SIGINT);
}

}  // namespace test
