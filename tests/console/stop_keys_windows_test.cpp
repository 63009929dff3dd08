// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that the console's Ctrl-C and Ctrl-Break events stop the run with report 0 and the status
// of a console program stopped by Ctrl-C, once for two keys, and that other events are passed on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include "console/run.hpp"
#include "console/stop_keys.hpp"
#include "console/system_windows.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/death_test.hpp"
#include "tests/support/report.hpp"
#include "tests/support/stop_exit.hpp"

namespace {

TEST(ConsoleKeyDeathTest, CtrlBreakAndCtrlCStopTheRunOnceWithReportZero) {
  struct key_pair {
    DWORD first, second;
  };
  for (const key_pair keys : {key_pair{CTRL_BREAK_EVENT, CTRL_BREAK_EVENT}, key_pair{CTRL_C_EVENT, CTRL_BREAK_EVENT}}) {
    test::expect_child_end(
        [keys](test::console_fake&) {
          if (!console::record_console_key(keys.first) || !console::record_console_key(keys.second)) _exit(1);
          console::io_check();
        },
        test::ended_by_stop_key(console::break_key), test::is_report_after("", 0, 1));
  }
}

TEST(ConsoleKey, OtherEventsGoToTheNextHandler) {
  test::console_fake fake;
  for (const DWORD event : {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
    EXPECT_FALSE(console::record_console_key(event)) << "event " << event;
  }
  EXPECT_EQ(console::pending_stop_key(), console::no_stop_key);
}

}  // namespace
