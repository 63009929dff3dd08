// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Parsing the error report at the end of some output.
#include "tests/support/report.hpp"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <utility>

namespace test {
namespace {

// Takes exactly eight digits, with upper-case hex letters only, so "0040A1B2" passes while
// "0040a1b2" and "40A1B2" do not.
bool is_address(const std::string& text) {
  if (text.size() != 8) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace

// Searches from the end for the last heading, so an earlier report stays in report.before. The
// text from there on is split at CR LF and checked line by line. On false, address and trace may
// already have been overwritten, while before and number are set only on success.
bool parse_report(const std::string& out, error_report& report) {
  const std::string heading = "Runtime error ";
  const std::size_t start = out.rfind(heading);
  if (start == std::string::npos) return false;
  std::vector<std::string> report_lines;
  for (std::size_t at = start; at < out.size();) {
    const std::size_t end = out.find("\r\n", at);
    // A last line without its CR LF is refused, and so is anything written after the closing empty
    // line.
    if (end == std::string::npos) return false;
    report_lines.push_back(out.substr(at, end - at));
    at = end + 2;
  }
  // The heading, at least one backtrace line, and the empty line that closes the report.
  if (report_lines.size() < 3 || !report_lines.back().empty()) return false;
  const std::string& first = report_lines.front();
  const std::size_t at = first.find(" at 0x");
  // The separator is 6 characters and the address 8, and nothing may follow. With a three-digit
  // number the separator starts at 14 + 3 = 17, so the line must be 17 + 6 + 8 = 31 long. A
  // separator right after the heading means the number is missing.
  if (at == std::string::npos || at == heading.size() || first.size() != at + 6 + 8) return false;
  const std::string number = first.substr(heading.size(), at - heading.size());
  if (number.find_first_not_of("0123456789") != std::string::npos) return false;
  report.address = first.substr(at + 6);
  if (!is_address(report.address)) return false;
  report.trace.clear();
  // Skips the heading and the closing empty line; the size check above leaves at least one line
  // between them.
  for (std::size_t k = 1; k + 1 < report_lines.size(); ++k) {
    const std::string& line = report_lines[k];
    if (line.size() != 12 || line.compare(0, 4, "  0x") != 0 || !is_address(line.substr(4))) return false;
    report.trace.push_back(line.substr(4));
  }
  report.before = out.substr(0, start);
  report.number = std::stoi(number);
  return true;
}

std::string without_emulator_notes(const std::string& text) {
  const std::string note = "qemu: uncaught target signal ";
  const std::size_t at = text.find(note);
  // The note counts only at the start of a line; the same words further along a line leave the
  // text as it was.
  if (at == std::string::npos || (at != 0 && text[at - 1] != '\n')) return text;
  const std::size_t end = text.find('\n', at);
  return text.substr(0, at) + (end == std::string::npos ? "" : text.substr(end + 1));
}

namespace {

// Output that is some text, then one report of a number, its point repeated first in the walk.
class report_after : public testing::MatcherInterface<const std::string&> {
 public:
  report_after(std::string before, int number, int lines_after_point)
      : before_(std::move(before)), number_(number), lines_after_point_(lines_after_point) {}
  bool MatchAndExplain(const std::string& out, testing::MatchResultListener*) const override {
    error_report report;
    // An emulator's note after the report would keep the output from ending in CR LF, so it is
    // taken out before parsing.
    if (!parse_report(without_emulator_notes(out), report) || report.before != before_ || report.number != number_) return false;
    if (report.trace.empty() || report.trace.front() != report.address) return false;
    // The trace also holds the repeated point, so 0 lines after it means a trace of size 1.
    return lines_after_point_ < 0 || report.trace.size() == static_cast<std::size_t>(lines_after_point_) + 1;
  }
  void DescribeTo(std::ostream* os) const override {
    *os << "is " << testing::PrintToString(before_) << " then one report of error " << number_
        << ", its point repeated first in the backtrace and ";
    if (lines_after_point_ < 0) {
      *os << "any number of lines after it";
    } else {
      *os << lines_after_point_ << " lines after it";
    }
  }

 private:
  std::string before_;
  int number_;
  int lines_after_point_;
};

}  // namespace

testing::Matcher<const std::string&> is_report_after(const std::string& before, int number, int lines_after_point) {
  // MakeMatcher takes ownership of the new object.
  return testing::MakeMatcher(new report_after(before, number, lines_after_point));
}

std::string look_up(const char* addr2line, const char* executable, unsigned long long image_base,
                    const std::string& address) {
  // A return address points just past its call; one byte back lies inside it.
  char command[512];
  std::snprintf(command, sizeof command, "%s -f -C -e '%s' %llx", addr2line, executable,
                image_base + std::strtoull(address.c_str(), nullptr, 16) - 1);
  std::string result;
  // If the command cannot be started, the result stays empty.
  if (FILE* pipe = popen(command, "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result += buffer;
    pclose(pipe);
  }
  return result;
}

std::string why_addr2line_cannot_run(const char* addr2line) {
  if (addr2line == nullptr || addr2line[0] == '\0') {
    return "this build names no addr2line that its tests can run (under wine they cannot run the target's)";
  }
  // The shell gives a non-zero status for a command it cannot find, so a missing tool and a
  // failing one are told alike.
  const std::string command = std::string(addr2line) + " --version >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::string(addr2line) + " cannot be run here";
  return {};
}

}  // namespace test
