// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show how standard input is read on Windows: ReadConsoleA on a console, where ReadFile would
// end the input at a line of Ctrl-Z alone, and ReadFile elsewhere; a closed pipe is the end of
// input; a stop key cancels the read under way, whenever it comes, only once it is recorded, and
// nothing but that read; and the key's thread gives up on a read that no cancel can end within a
// tenth of a second, and at once when the read gives its line meanwhile.
// A console, and conhost's ways with it, cannot be had on demand under wine: a stand-in for
// Windows' calls plays them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/error_numbers.hpp"
#include "console/input.hpp"
#include "console/run.hpp"
#include "console/start.hpp"
#include "console/stop_keys.hpp"
#include "console/system.hpp"
#include "console/system_windows.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/death_test.hpp"
#include "tests/support/report.hpp"
#include "tests/support/stop_exit.hpp"

namespace {

constexpr char kCtrlZ = 26;
// How long a read that a key should have cancelled waits before it gives up and says so.
constexpr DWORD kReadPatienceMilliseconds = 5000;
// How long each write of the report takes, so that a cancel that comes during the report meets one.
constexpr DWORD kWriteMilliseconds = 5;
// How long a cancel that found nothing stays in flight, to see whether the reading thread goes on.
constexpr DWORD kInFlightMilliseconds = 200;
// The key's thread's try at which a read that no cancel can end gives its line.
constexpr int kTriesBeforeTheLine = 3;

// When, in the read call with the given index, the key is pressed on a thread of its own.
enum class key_moment {
  never,
  // After the last look for a pending stop, before the read call begins.
  before_read,
  // Once the read call waits for a line.
  while_waiting,
  // As the read call begins; it begins to wait only after a first cancel has found nothing.
  before_waiting,
  // As the read call begins; it gives its line without waiting, after a first cancel found
  // nothing, and that cancel stays in flight a while.
  as_the_read_returns,
};

// How a read that a cancel ends comes back: failed, or, as conhost's own Ctrl-C ends a console
// read, with nothing and ERROR_OPERATION_ABORTED.
enum class cancelled_read { fails, gives_nothing };

// When a read that no cancel can end gives its line: once the key's thread has stopped trying,
// or at its third try, while it pauses after a cancel or while that cancel is still in flight.
// The key's thread then stays there until the reading thread waits for it.
enum class line_comes { once_the_key_thread_stops, while_it_pauses, while_a_cancel_is_in_flight };

struct console_script {
  bool is_console = true;
  // What the read calls give, in order: for a console one typed line each. Past the end a read
  // waits until it is cancelled.
  std::vector<std::string> lines;
  key_moment key = key_moment::never;
  int key_at_read = 0;
  DWORD key_event = CTRL_C_EVENT;
  cancelled_read cancelled = cancelled_read::fails;
  // Whether a cancel can end the read at all: a pipe's under wine cannot be, and that read gives
  // its line when line_comes says.
  bool cancellable = true;
  line_comes line = line_comes::once_the_key_thread_stops;
  // The first this many console reads are ended by conhost's own Ctrl-C, before the key's
  // handler has recorded anything, and come back as a cancelled read does.
  int ended_by_conhost = 0;
  // A second key is pressed during the first write of the report.
  bool second_key_during_report = false;
  // Writes go to the test's standard error, where a death test sees them, each taking a while.
  bool writes_to_standard_error = false;
  // The first console read gives its line and leaves ERROR_OPERATION_ABORTED as the last error,
  // from an earlier cancel, as a successful call may.
  bool first_line_leaves_aborted = false;
};

// The stand-in's own state. It plays one console at a time.
struct played_console {
  console_script script;
  std::size_t next_line = 0;
  // What conhost's ReadFile holds back after a line of Ctrl-Z alone: the rest of that line.
  std::string held_back;
  int read_calls = 0;
  int console_reads = 0;
  int file_reads = 0;
  int writes = 0;
  std::atomic<bool> waiting{false};
  std::atomic<bool> writing{false};
  std::atomic<bool> write_cancelled{false};
  HANDLE cancel = nullptr;
  HANDLE cancel_found_nothing = nullptr;
  HANDLE write_began = nullptr;
  HANDLE cancel_looked = nullptr;
  std::thread key_thread;
  std::atomic<bool> key_handled{false};
  // The key's thread's clock, in milliseconds, which only its own pauses move on, and where it
  // stood when the key's handler returned.
  std::atomic<ULONGLONG> clock{0};
  ULONGLONG clock_when_handled = 0;
  std::atomic<int> cancels{0};
  std::atomic<int> pauses{0};
  // Cancels tried once the read call had given its line back.
  std::atomic<int> cancels_after_the_line{0};
  std::atomic<bool> line_given{false};
  DWORD reading_thread = 0;
  HANDLE reader_waits_for_key_thread = nullptr;
  std::atomic<bool> reader_never_waited{false};
  std::atomic<bool> cancelled_before_the_key{false};
};

played_console* playing = nullptr;

// Where a death test sees it, as the C runtime's standard error, which the test leaves in binary mode.
void note(const std::string& text) {
  if (write(STDERR_FILENO, text.data(), static_cast<unsigned>(text.size())) < 0) return;
}

void press(DWORD event) {
  if (!console::record_console_key(event)) note("<key refused>");
  playing->clock_when_handled = playing->clock;
  playing->key_handled = true;
}

void press_on_own_thread(DWORD event) { playing->key_thread = std::thread(press, event); }

void press_and_wait(DWORD event) {
  std::thread key(press, event);
  key.join();
}

BOOL give_line(const std::string& line, LPVOID buffer, DWORD size, LPDWORD delivered) {
  const DWORD count = line.size() < size ? static_cast<DWORD>(line.size()) : size;
  line.copy(static_cast<char*>(buffer), count);
  *delivered = count;
  return TRUE;
}

// Whether a read that no cancel can end gives its line now.
bool line_is_due() {
  const played_console& c = *playing;
  switch (c.script.line) {
    case line_comes::once_the_key_thread_stops: return c.key_handled;
    case line_comes::while_it_pauses: return c.pauses >= kTriesBeforeTheLine;
    case line_comes::while_a_cancel_is_in_flight: return c.cancels >= kTriesBeforeTheLine;
  }
  return true;
}

// A read that only a cancel ends; one that waits too long says so.
BOOL wait_for_cancel(LPVOID buffer, DWORD size, LPDWORD delivered) {
  playing->waiting = true;
  if (playing->script.key == key_moment::while_waiting) press_on_own_thread(playing->script.key_event);
  if (!playing->script.cancellable) {
    // Comes back with a line when it is due, as a pipe read does once the line arrives; a thread
    // that tries for the whole of the read would never stop.
    for (DWORD waited = 0; !line_is_due() && waited < kReadPatienceMilliseconds; ++waited) Sleep(1);
    if (!line_is_due()) note("<key's thread still cancelling>");
    playing->waiting = false;
    playing->line_given = true;
    return give_line("7\r\n", buffer, size, delivered);
  }
  const DWORD ended = WaitForSingleObject(playing->cancel, kReadPatienceMilliseconds);
  playing->waiting = false;
  *delivered = 0;
  if (ended != WAIT_OBJECT_0) {
    note("<read not cancelled>");
    SetLastError(ERROR_TIMEOUT);
    return FALSE;
  }
  SetLastError(ERROR_OPERATION_ABORTED);
  return playing->script.cancelled == cancelled_read::gives_nothing ? TRUE : FALSE;
}


// The moments at which a key comes as a read call begins.
void begin_read_call() {
  played_console& c = *playing;
  const int index = c.read_calls++;
  if (c.script.writes_to_standard_error) note("<read>");
  if (index != c.script.key_at_read) return;
  if (c.script.key == key_moment::before_waiting || c.script.key == key_moment::as_the_read_returns) {
    press_on_own_thread(c.script.key_event);
    if (WaitForSingleObject(c.cancel_found_nothing, kReadPatienceMilliseconds) != WAIT_OBJECT_0) note("<no cancel came>");
  }
}

BOOL WINAPI play_read_console(HANDLE, LPVOID buffer, DWORD size, LPDWORD delivered, LPVOID) {
  played_console& c = *playing;
  const int index = c.read_calls;
  begin_read_call();
  if (c.console_reads++ < c.script.ended_by_conhost) {
    *delivered = 0;
    SetLastError(ERROR_OPERATION_ABORTED);
    return c.script.cancelled == cancelled_read::gives_nothing ? TRUE : FALSE;
  }
  const bool returns_at_once = c.script.key == key_moment::as_the_read_returns && index == c.script.key_at_read;
  if (c.next_line < c.script.lines.size() && (returns_at_once || index != c.script.key_at_read || c.script.key == key_moment::never)) {
    const BOOL given = give_line(c.script.lines[c.next_line++], buffer, size, delivered);
    if (c.script.first_line_leaves_aborted && c.console_reads == 1) SetLastError(ERROR_OPERATION_ABORTED);
    return given;
  }
  return wait_for_cancel(buffer, size, delivered);
}

// ReadFile on a console, as conhost makes it: a line that begins with Ctrl-Z gives nothing, the
// end of input, and what followed the Ctrl-Z comes with the next read.
BOOL WINAPI play_read_file(HANDLE, LPVOID buffer, DWORD size, LPDWORD delivered, LPOVERLAPPED) {
  played_console& c = *playing;
  begin_read_call();
  ++c.file_reads;
  if (!c.held_back.empty()) return give_line(std::exchange(c.held_back, {}), buffer, size, delivered);
  if (c.next_line >= c.script.lines.size()) return wait_for_cancel(buffer, size, delivered);
  const std::string& line = c.script.lines[c.next_line++];
  if (c.script.is_console && !line.empty() && line[0] == kCtrlZ) {
    c.held_back = line.substr(1);
    *delivered = 0;
    return TRUE;
  }
  return give_line(line, buffer, size, delivered);
}

BOOL WINAPI play_write_file(HANDLE, LPCVOID buffer, DWORD size, LPDWORD taken, LPOVERLAPPED) {
  played_console& c = *playing;
  *taken = 0;
  c.writing = true;
  SetEvent(c.write_began);
  if (c.script.key == key_moment::as_the_read_returns) WaitForSingleObject(c.cancel_looked, kInFlightMilliseconds);
  if (c.writes++ == 0 && c.script.second_key_during_report) press_and_wait(CTRL_C_EVENT);
  if (c.script.writes_to_standard_error) Sleep(kWriteMilliseconds);
  c.writing = false;
  if (c.write_cancelled.exchange(false)) {
    SetLastError(ERROR_OPERATION_ABORTED);
    return FALSE;
  }
  if (c.script.writes_to_standard_error) note(std::string(static_cast<const char*>(buffer), size));
  *taken = size;
  return TRUE;
}

BOOL WINAPI play_get_console_mode(HANDLE, LPDWORD mode) {
  played_console& c = *playing;
  // The last call before the read: a key here has come after the last look for a stop.
  if (c.script.key == key_moment::before_read && c.read_calls == c.script.key_at_read) press_and_wait(c.script.key_event);
  *mode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  if (c.script.is_console) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

// Where the key's thread stays until the reading thread, having left the read, waits for it.
void hold_the_key_thread_at_try(line_comes where, int index) {
  played_console& c = *playing;
  if (c.script.cancellable || c.script.line != where || index != kTriesBeforeTheLine) return;
  if (WaitForSingleObject(c.reader_waits_for_key_thread, kReadPatienceMilliseconds) != WAIT_OBJECT_0) {
    note("<the reading thread never waited for the key's thread>");
    c.reader_never_waited = true;
  }
}

// Cancels the read that waits, or the write under way; finds nothing otherwise.
BOOL WINAPI play_cancel_synchronous_io(HANDLE) {
  played_console& c = *playing;
  const int index = ++c.cancels;
  // The key that wakes the read is recorded first: a read cancelled before it would find no key,
  // and go on to wait again while the key's thread has stopped cancelling. The first cancel is
  // made before the reading thread can take the key's stop.
  if (index == 1 && console::pending_stop_key() == console::no_stop_key) {
    note("<cancel before its key>");
    c.cancelled_before_the_key = true;
  }
  if (c.line_given) ++c.cancels_after_the_line;
  if (c.waiting && c.script.cancellable) {
    SetEvent(c.cancel);
    return TRUE;
  }
  SetEvent(c.cancel_found_nothing);
  hold_the_key_thread_at_try(line_comes::while_a_cancel_is_in_flight, index);
  // A cancel still in flight once the reading thread goes on lands on what that thread does next.
  if (c.script.key == key_moment::as_the_read_returns) WaitForSingleObject(c.write_began, kInFlightMilliseconds);
  const bool hit_a_write = c.writing;
  SetEvent(c.cancel_looked);
  if (hit_a_write) {
    note("<cancel hit a write>");
    c.write_cancelled = true;
    return TRUE;
  }
  SetLastError(ERROR_NOT_FOUND);
  return FALSE;
}

ULONGLONG WINAPI play_tick_count() { return playing->clock; }

// The key's thread's pause moves its clock on; the reading thread's says that it waits for the
// key's thread. Each also pauses for real, so that the other thread goes on meanwhile.
VOID WINAPI play_sleep(DWORD milliseconds) {
  played_console& c = *playing;
  if (GetCurrentThreadId() == c.reading_thread) {
    SetEvent(c.reader_waits_for_key_thread);
  } else {
    c.clock += milliseconds;
    hold_the_key_thread_at_try(line_comes::while_it_pauses, ++c.pauses);
  }
  Sleep(milliseconds);
}

// Puts the stand-in in place of Windows' calls, under the seam's own Windows side, and empties
// the console's state; the destructor puts both back.
class windows_console_stand_in {
 public:
  explicit windows_console_stand_in(const console_script& script) {
    played_.script = script;
    played_.cancel = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    played_.cancel_found_nothing = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    played_.write_began = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    played_.cancel_looked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    played_.reader_waits_for_key_thread = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    played_.reading_thread = GetCurrentThreadId();
    playing = &played_;
    console::windows_api = {play_read_file, play_read_console, play_write_file, play_get_console_mode,
                            play_cancel_synchronous_io, play_tick_count, play_sleep, GetConsoleProcessList,
                            FlushConsoleInputBuffer};
    console::host = console::native_system_calls();
    console::reset_state();
  }
  ~windows_console_stand_in() {
    if (played_.key_thread.joinable()) played_.key_thread.join();
    console::windows_api = console::native_windows_calls();
    console::reset_state();
    CloseHandle(played_.cancel);
    CloseHandle(played_.cancel_found_nothing);
    CloseHandle(played_.write_began);
    CloseHandle(played_.cancel_looked);
    CloseHandle(played_.reader_waits_for_key_thread);
    playing = nullptr;
  }
  windows_console_stand_in(const windows_console_stand_in&) = delete;
  windows_console_stand_in& operator=(const windows_console_stand_in&) = delete;

  played_console& played() { return played_; }
  // Waits until the key's thread is done.
  void join_key_thread() {
    if (played_.key_thread.joinable()) played_.key_thread.join();
  }

 private:
  played_console played_;
};

TEST(WindowsRead, ReadsAConsoleWithReadConsoleAndAnythingElseWithReadFile) {
  for (const bool is_console : {true, false}) {
    SCOPED_TRACE(is_console ? "a console" : "a file or a pipe");
    windows_console_stand_in stand_in({.is_console = is_console, .lines = {"7\r\n"}});
    EXPECT_EQ(console::read_integer(), 7);
    EXPECT_EQ(stand_in.played().console_reads, is_console ? 1 : 0);
    EXPECT_EQ(stand_in.played().file_reads, is_console ? 0 : 1);
  }
}

TEST(WindowsRead, TakesALineOfCtrlZAloneAtAFinalWaitAsOneLine) {
  // The two waits after the answer: the first reads the line of Ctrl-Z, the second still waits
  // for a line of its own.
  windows_console_stand_in stand_in({.lines = {std::string(1, kCtrlZ) + "\r\n", "\r\n"}});
  console::skip_line();
  console::skip_line();
  EXPECT_EQ(stand_in.played().next_line, 2U) << "lines read by the two waits";
  EXPECT_EQ(console::state.pending_io_error, 0);
}

TEST(WindowsRead, TakesAConsoleReadThatCtrlCEndedWithNothingAsNoEndOfInput) {
  // Ended by conhost's Ctrl-C before any key is recorded, the read is made again.
  for (const cancelled_read cancelled : {cancelled_read::gives_nothing, cancelled_read::fails}) {
    SCOPED_TRACE(cancelled == cancelled_read::gives_nothing ? "succeeds with nothing" : "fails");
    windows_console_stand_in stand_in({.lines = {"5\r\n"}, .cancelled = cancelled, .ended_by_conhost = 1});
    EXPECT_EQ(console::read_integer(), 5);
    EXPECT_EQ(console::state.pending_io_error, 0);
    EXPECT_EQ(stand_in.played().console_reads, 2);
  }
}

TEST(WindowsRead, KeepsTheLineOfAConsoleReadWhoseLastErrorStillSaysAborted) {
  windows_console_stand_in stand_in({.lines = {"7\r\n", "8\r\n"}, .first_line_leaves_aborted = true});
  EXPECT_EQ(console::read_integer(), 7);
  EXPECT_EQ(console::state.pending_io_error, 0);
  EXPECT_EQ(stand_in.played().console_reads, 1);
}

TEST(WindowsRead, TakesAClosedPipeAsTheEndOfInput) {
  // A real pipe, whose writer has closed it once it wrote one line.
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writer, "7\n", 2, &written, nullptr));
  ASSERT_TRUE(CloseHandle(writer));
  const HANDLE own_input = GetStdHandle(STD_INPUT_HANDLE);
  ASSERT_TRUE(SetStdHandle(STD_INPUT_HANDLE, reader));
  console::reset_state();
  console::host = console::native_system_calls();
  EXPECT_EQ(console::read_integer(), 7);
  console::skip_line();
  console::skip_line();
  const std::uint16_t after_the_end = console::state.pending_io_error;
  SetStdHandle(STD_INPUT_HANDLE, own_input);
  CloseHandle(reader);
  console::reset_state();
  EXPECT_EQ(after_the_end, 0) << "a closed pipe was taken as a failed read";
}

TEST(WindowsKeyThread, StopsTryingToCancelWithinATenthOfASecondAndOnceTheReadHasGivenItsLine) {
  // The key comes while a read waits that no cancel can end, as a pipe's under wine; the key's
  // thread tries again and again, by its own clock. The key is only recorded, so the read's line
  // comes back to this test, with no stop taken.
  constexpr ULONGLONG kTenthOfASecond = 100;
  struct line_case {
    const char* name;
    line_comes line;
  };
  const line_case cases[] = {
      {"the line comes once the key's thread has stopped", line_comes::once_the_key_thread_stops},
      {"the line comes while the key's thread pauses between tries", line_comes::while_it_pauses},
      {"the line comes while a cancel is in flight", line_comes::while_a_cancel_is_in_flight},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.name);
    windows_console_stand_in stand_in({.key = key_moment::while_waiting, .cancellable = false, .line = c.line});
    char buffer[16];
    const console::transfer got = console::host.read(console::kStandardInputHandle, buffer, sizeof buffer);
    stand_in.join_key_thread();
    const played_console& played = stand_in.played();
    EXPECT_EQ(got.outcome, console::transfer::done);
    EXPECT_EQ(got.count, 3U);
    EXPECT_EQ(console::pending_stop_key(), console::interrupt_key);
    EXPECT_GE(played.cancels, 1);
    EXPECT_LE(played.clock_when_handled, kTenthOfASecond) << "milliseconds the key's thread kept trying";
    EXPECT_EQ(played.cancels_after_the_line, 0) << "cancels tried after the read had given its line";
    EXPECT_FALSE(played.reader_never_waited) << "the reading thread went on while the key's thread still tried";
    EXPECT_FALSE(played.cancelled_before_the_key) << "the read was cancelled before its key was recorded";
  }
}

struct key_case {
  const char* name;
  console_script script;
  // What the stand-in noted before the report: one <read> for each read call, and any fault.
  std::string before;
};

TEST(WindowsReadDeathTest, AKeyCancelsOnlyTheReadAndItsReportComesOutWhole) {
  const std::string typed = "1\r\n";
  const key_case cases[] = {
      {"a key after the last look and before the read", {.key = key_moment::before_read}, ""},
      {"a key while the read waits", {.key = key_moment::while_waiting}, "<read>"},
      {"Ctrl-Break while the read waits", {.key = key_moment::while_waiting, .key_event = CTRL_BREAK_EVENT}, "<read>"},
      {"a key that a read ended with nothing", {.key = key_moment::while_waiting, .cancelled = cancelled_read::gives_nothing},
       "<read>"},
      {"a key before the read begins to wait", {.key = key_moment::before_waiting}, "<read>"},
      {"a key as the read returns with its line", {.lines = {typed}, .key = key_moment::as_the_read_returns}, "<read>"},
      {"a key during a read that cannot be cancelled", {.key = key_moment::while_waiting, .cancellable = false}, "<read>"},
      {"a key in the read after one that no key cancelled", {.lines = {typed}, .key = key_moment::while_waiting, .key_at_read = 1},
       "<read><read>"},
      {"a second key during the report of a key before the read",
       {.key = key_moment::before_read, .second_key_during_report = true}, ""},
      {"a second key during the report of a key while the read waits",
       {.key = key_moment::while_waiting, .second_key_during_report = true}, "<read>"},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.name);
    console_script script = c.script;
    script.writes_to_standard_error = true;
    const console::stop_key key = script.key_event == CTRL_BREAK_EVENT ? console::break_key : console::interrupt_key;
    test::expect_child_end_on([&script] { return windows_console_stand_in(script); },
                              [](windows_console_stand_in&) {
                                console::read_integer();
                                console::skip_line();
                                console::read_integer();
                                note("<not stopped>");
                              },
                              test::ended_by_stop_key(key), test::is_report_after(c.before, 0));
  }
}

}  // namespace
