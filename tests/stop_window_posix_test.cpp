// Show that a stop key that comes after the last look for one, just before the wait for input,
// still ends that wait: the key is raised at that very moment, every time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "console/input.hpp"
#include "console/run.hpp"
#include "startup/stop_keys.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/stop_exit.hpp"

namespace {

void (*look_for_stop_key)() = nullptr;

// The system's own wait, with the key raised after the look and before the wait begins.
console::transfer wait_with_key_at_the_last_moment(int handle, void (*before_wait)()) {
  look_for_stop_key = before_wait;
  return console::native_system_calls().wait_to_read(handle, [] {
    look_for_stop_key();
    raise(SIGINT);
  });
}

TEST(StopKeyDeathTest, ThatComesJustBeforeTheWaitForInputEndsTheWait) {
  EXPECT_EXIT(
      {
        test::reset_console();
        console::host = console::native_system_calls();
        console::host.wait_to_read = wait_with_key_at_the_last_moment;
        startup::install_stop_keys();
        // A pipe that stays open and empty: a read of it waits for ever unless the key ends it.
        int empty[2];
        if (pipe(empty) != 0 || dup2(empty[0], STDIN_FILENO) < 0) _exit(2);
        // The report goes where the death test reads.
        if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) _exit(2);
        // A missed key would leave the read waiting; end it another way.
        alarm(5);
        console::read_integer();
        _exit(0);
      },
      test::ended_by_stop_key(console::interrupt_key), testing::StartsWith("Runtime error 0 at"));
}

}  // namespace
