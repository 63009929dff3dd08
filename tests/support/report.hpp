// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Reading an error report back out of what the program wrote.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace test {

// The pieces of an error report at the end of some output.
struct error_report {
  std::string before;  // everything written before the report
  int number = -1;
  std::string address;             // the 8 digits in the first line
  std::vector<std::string> trace;  // the 8 digits of each backtrace line, the repeated point first
};

// Gives false unless the output ends in exactly one well-formed report.
bool parse_report(const std::string& out, error_report& report);

// The text without the line in which an emulator such as qemu-user tells, on standard error, of
// the signal that ended the program it ran: that line is the emulator's, not the program's.
std::string without_emulator_notes(const std::string& text);

// Matches output that is `before` and then one report of the given error number, with the given
// number of backtrace lines after the repeated point (any number when negative).
testing::Matcher<const std::string&> is_report_after(const std::string& before, int number, int lines_after_point = -1);

// Turns a report address into "function\nfile:line\n" with the given addr2line, after adding the
// image base that the report leaves out.
std::string look_up(const char* addr2line, const char* executable, unsigned long long image_base,
                    const std::string& address);

// Empty if the given addr2line runs here; otherwise why not, for a test's skip.
std::string why_addr2line_cannot_run(const char* addr2line);

}  // namespace test
