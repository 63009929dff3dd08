// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The seam on Windows: ReadConsoleA on a console, ReadFile on files and pipes, WriteFile, and a
// waiting read that a stop key, which comes on a thread of the system's, can cut short.
#include "console/system_windows.hpp"

#include <atomic>

#include "console/error_numbers.hpp"
#include "console/stop_keys.hpp"
#include "console/system.hpp"

// The start of the executable's image, put there by the linker.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace console {
namespace {

// Windows' own numbers for the conditions that the error numbering names.
constexpr DWORD kWriteProtect = ERROR_WRITE_PROTECT;        // 19
constexpr DWORD kNotReady = ERROR_NOT_READY;                // 21
constexpr DWORD kSharingViolation = ERROR_SHARING_VIOLATION;  // 32
// How a console program ends after Ctrl-C or Ctrl-Break, so that cmd stops a batch file too.
constexpr UINT kControlCExit = 0xC000013AU;  // STATUS_CONTROL_C_EXIT
// A read that has not begun to wait cannot be cancelled yet; the key's thread tries again this
// often, and for this long at most, so that it never keeps trying for the whole of a read that
// cannot be cancelled at all, such as a pipe's under wine. That read is taken when it returns.
constexpr DWORD kCancelRetryMilliseconds = 1;
constexpr ULONGLONG kCancelPatienceMilliseconds = 100;

HANDLE system_handle(int handle) {
  return GetStdHandle(handle == kStandardInputHandle ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
}

// Where the reading thread is, as the key's thread sees it. The reading thread moves it between
// idle and reading, and from cancelling to left when it leaves the read while a cancel is in
// flight; the key's thread moves it from reading to cancelling, and back to idle once it has
// stopped calling CancelSynchronousIo.
enum read_state : int { idle, reading, cancelling, left };
std::atomic<int> reader_state{idle};
// The reading thread, as a handle that the key's thread can use; null where it could not be had,
// and then a key is taken when the read returns.
HANDLE reading_thread = nullptr;

// Gives false, with nothing to read, when a stop key came before the read could begin.
bool enter_read() {
  if (reading_thread == nullptr &&
      !DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &reading_thread, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    reading_thread = nullptr;
    return pending_stop_key() == no_stop_key;
  }
  reader_state.store(reading);
  // A key recorded before the store saw no read to cancel: it is found here instead.
  return pending_stop_key() == no_stop_key;
}

// Once this returns, no cancel can come any more: what this thread does next, the report's writes
// among it, is its own.
void leave_read() {
  int expected = reading;
  if (reader_state.compare_exchange_strong(expected, idle)) return;
  // The key's thread tries no more once it sees that the read is left; wait until it has stopped.
  expected = cancelling;
  reader_state.compare_exchange_strong(expected, left);
  while (reader_state.load() != idle) windows_api.sleep(0);
}

transfer read_handle(int handle, void* buffer, std::size_t size) {
  const HANDLE input = system_handle(handle);
  const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  // Asked before the read, never inside it, where a cancel could end the question instead.
  DWORD mode = 0;
  const bool console = windows_api.get_console_mode(input, &mode) != FALSE;
  if (!enter_read()) {
    leave_read();
    return {.outcome = transfer::interrupted};
  }
  DWORD delivered = 0;
  SetLastError(ERROR_SUCCESS);
  // ReadFile on a console ends the input at a line of Ctrl-Z alone; ReadConsoleA gives the line.
  const BOOL ok = console ? windows_api.read_console(input, buffer, wanted, &delivered, nullptr)
                          : windows_api.read_file(input, buffer, wanted, &delivered, nullptr);
  const DWORD code = GetLastError();
  leave_read();
  if (ok) {
    // A console read that Ctrl-C cut short succeeds with nothing, which is no end of input.
    if (delivered == 0 && code == ERROR_OPERATION_ABORTED) return {.outcome = transfer::interrupted};
    return {.outcome = transfer::done, .count = delivered};
  }
  switch (code) {
    // That is how a pipe ends once its writer has closed it.
    case ERROR_BROKEN_PIPE: return {.outcome = transfer::done, .count = 0};
    case ERROR_OPERATION_ABORTED: return {.outcome = transfer::interrupted};
    default: return {.outcome = transfer::failed, .code = static_cast<int>(code)};
  }
}

transfer write_handle(int handle, const void* buffer, std::size_t size) {
  DWORD taken = 0;
  const DWORD offered = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  if (!windows_api.write_file(system_handle(handle), buffer, offered, &taken, nullptr)) {
    return {.outcome = transfer::failed, .code = static_cast<int>(GetLastError())};
  }
  return {.outcome = transfer::done, .count = taken};
}

bool handle_is_character_device(int handle) { return GetFileType(system_handle(handle)) == FILE_TYPE_CHAR; }

// A disk file's reads come back at once; a console's and a pipe's can wait.
bool handle_read_can_wait(int handle) { return GetFileType(system_handle(handle)) != FILE_TYPE_DISK; }

// There is no wait of its own: the read itself waits, and a stop key cancels it.
transfer wait_before_read(int, void (*before_wait)()) {
  before_wait();
  return {.outcome = transfer::done};
}

// WriteFile waits by itself until it has taken the bytes or failed: no write here comes back as
// one that would wait, so nothing asks for this wait. Should anything, the write is made again.
transfer wait_for_output(int) { return {.outcome = transfer::done}; }

// Asked only of a console that both standard handles are: a run with a file or a pipe on either
// keeps its report there, whoever made the window.
int count_console_processes() {
  DWORD mode = 0;
  if (!windows_api.get_console_mode(system_handle(kStandardInputHandle), &mode) ||
      !windows_api.get_console_mode(system_handle(kStandardOutputHandle), &mode)) {
    return 0;
  }
  // The count comes back whole even when the list does not fit.
  DWORD processes[2];
  return static_cast<int>(windows_api.get_console_process_list(processes, 2));
}

// The host's own line, not the dialogue's: written on the console and read back from it by the
// calls of the system, through neither channel of the run.
constexpr char kPressEnter[] = "Press Enter to close this window.\r\n";

void wait_for_enter_on_console() {
  DWORD taken = 0;
  if (!windows_api.write_file(system_handle(kStandardOutputHandle), kPressEnter, sizeof kPressEnter - 1, &taken,
                              nullptr)) {
    return;
  }
  const HANDLE input = system_handle(kStandardInputHandle);
  // Lines typed or pasted ahead, which the dialogue never read, would end the wait before the
  // report could be read. A key's thread cancels this read as any other.
  windows_api.flush_console_input(input);
  for (;;) {
    char line[64];
    DWORD delivered = 0;
    if (!enter_read()) break;
    const BOOL ok = windows_api.read_console(input, line, sizeof line, &delivered, nullptr);
    leave_read();
    if (!ok || delivered == 0) break;
    bool enter = false;
    for (DWORD k = 0; k < delivered; ++k) enter = enter || line[k] == '\n' || line[k] == '\r';
    if (enter) break;
  }
}

constexpr system_calls kNativeCalls = {read_handle,          write_handle,     handle_is_character_device,
                                       handle_read_can_wait, wait_before_read, wait_for_output,
                                       count_console_processes, wait_for_enter_on_console};

// ReadConsoleA's last parameter has a type of its own in Windows' headers; the seam's has not.
BOOL WINAPI read_console_line(HANDLE console, LPVOID buffer, DWORD size, LPDWORD delivered, LPVOID) {
  return ReadConsoleA(console, buffer, size, delivered, nullptr);
}

constexpr windows_calls kNativeWindowsCalls = {ReadFile,       read_console_line,     WriteFile, GetConsoleMode,
                                               CancelSynchronousIo, GetTickCount64, Sleep,     GetConsoleProcessList,
                                               FlushConsoleInputBuffer};

}  // namespace

system_calls native_system_calls() { return kNativeCalls; }

system_calls host = kNativeCalls;

windows_calls native_windows_calls() { return kNativeWindowsCalls; }

windows_calls windows_api = kNativeWindowsCalls;

std::uint16_t read_error_number(int code) {
  switch (static_cast<DWORD>(code)) {
    case kWriteProtect: return kMediumWriteProtected;
    case kNotReady: return kDriveNotReady;
    case kSharingViolation: return kSharingViolationNumber;
    case ERROR_SUCCESS: return ERROR_READ_FAULT;  // a failure is never numbered 0
    default: return static_cast<std::uint16_t>(code);
  }
}

code_address image_base() { return reinterpret_cast<code_address>(&__ImageBase); }

void wake_waiting_read() {
  // Only a read under way is cancelled, and by one key's thread at a time.
  int expected = reading;
  if (!reader_state.compare_exchange_strong(expected, cancelling)) return;
  // The read may not have begun to wait yet, and then there is nothing to cancel: try again a
  // little later, for a short while, unless the reading thread has left the read meanwhile.
  const ULONGLONG began = windows_api.tick_count();
  while (!windows_api.cancel_synchronous_io(reading_thread) && GetLastError() == ERROR_NOT_FOUND &&
         windows_api.tick_count() - began < kCancelPatienceMilliseconds) {
    windows_api.sleep(kCancelRetryMilliseconds);
    if (reader_state.load() != cancelling) break;
  }
  reader_state.store(idle);
}

BOOL WINAPI record_console_key(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: recognise_stop_key(interrupt_key); return TRUE;
    case CTRL_BREAK_EVENT: recognise_stop_key(break_key); return TRUE;
    // Closing the console, logging off and shutting down are left to the next handler.
    default: return FALSE;
  }
}

// A write to a pipe whose reader has gone simply fails here; no signal comes of it.
void let_failed_writes_be_reported() {}

void install_stop_keys() {
  // Should the handler not be added, the system's own ends the run at a key, with the same
  // status but no report: there is nothing better to fall back on, so the dialogue goes on.
  static_cast<void>(SetConsoleCtrlHandler(record_console_key, TRUE));
}

namespace {

// Ends at once, running no DLL's detach routine: those of the C runtime and of the console, which
// talks to conhost, are the very flushing and closing that the end of the run leaves out. Under
// wine, a run that a key stopped and that ended by ExitProcess was now and then killed by wine
// after its report, and its status was lost.
[[noreturn]] void terminate_with(UINT code) {
  TerminateProcess(GetCurrentProcess(), code);
  // Only where that failed does this thread get here.
  ExitProcess(code);
}

}  // namespace

void end_process_after_stop_key(stop_key) { terminate_with(kControlCExit); }

void end_process(int status) { terminate_with(static_cast<UINT>(status)); }

}  // namespace console
