// The seam on Windows: ReadFile and WriteFile on the standard handles, and a waiting read that a
// stop key, which comes on a thread of the system's, can cut short.
#include <windows.h>

#include <atomic>

#include "console/io_error.hpp"
#include "console/system.hpp"

// The start of the executable's image, put there by the linker.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace console {
namespace {

// Windows' own numbers for the conditions that the error numbering names.
constexpr DWORD kWriteProtect = ERROR_WRITE_PROTECT;        // 19
constexpr DWORD kNotReady = ERROR_NOT_READY;                // 21
constexpr DWORD kSharingViolation = ERROR_SHARING_VIOLATION;  // 32
constexpr std::uint16_t kSharingViolationNumber = 5;
// How a console program ends after Ctrl-C or Ctrl-Break, so that cmd stops a batch file too.
constexpr UINT kControlCExit = 0xC000013AU;  // STATUS_CONTROL_C_EXIT
// How long the key's thread waits between attempts to cut a read short that has not begun yet.
constexpr DWORD kCancelRetryMilliseconds = 1;

HANDLE system_handle(int handle) {
  return GetStdHandle(handle == kStandardInputHandle ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
}

// The thread that reads, and whether it is about to wait or waiting in a read that a stop key
// must cut short. The flag is set before the last look for a pending key, so that the key's
// thread, which records the key before it looks at the flag, either is seen by that look or
// sees the flag and cancels the read.
HANDLE reading_thread = nullptr;
std::atomic<bool> read_may_wait{false};

transfer read_handle(int handle, void* buffer, std::size_t size) {
  DWORD delivered = 0;
  const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  SetLastError(ERROR_SUCCESS);
  const BOOL ok = ReadFile(system_handle(handle), buffer, wanted, &delivered, nullptr);
  const DWORD code = GetLastError();
  read_may_wait = false;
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
  if (!WriteFile(system_handle(handle), buffer, offered, &taken, nullptr)) {
    return {.outcome = transfer::failed, .code = static_cast<int>(GetLastError())};
  }
  return {.outcome = transfer::done, .count = taken};
}

bool handle_is_character_device(int handle) { return GetFileType(system_handle(handle)) == FILE_TYPE_CHAR; }

// A disk file's reads come back at once; a console's and a pipe's can wait.
bool handle_read_can_wait(int handle) { return GetFileType(system_handle(handle)) != FILE_TYPE_DISK; }

// There is no wait of its own: the read itself waits, and a stop key cancels it.
transfer prepare_waiting_read(int, void (*before_wait)()) {
  if (reading_thread == nullptr) {
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &reading_thread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
  }
  read_may_wait = true;
  before_wait();
  return {.outcome = transfer::done};
}

// Anonymous pipes do not refuse a write that would wait; nothing ever gets here.
transfer wait_for_output(int) {
  Sleep(kCancelRetryMilliseconds);
  return {.outcome = transfer::done};
}

constexpr system_calls kNativeCalls = {read_handle,          write_handle,         handle_is_character_device,
                                       handle_read_can_wait, prepare_waiting_read, wait_for_output};

}  // namespace

system_calls native_system_calls() { return kNativeCalls; }

system_calls host = kNativeCalls;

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
  // The read may not have begun yet, and then there is nothing to cancel: try until it has, or
  // until it has come back. Where the system cannot cancel it, it is taken when it returns.
  while (read_may_wait && reading_thread != nullptr && !CancelSynchronousIo(reading_thread)) {
    Sleep(kCancelRetryMilliseconds);
  }
}

void end_process_after_stop_key(stop_key) { ExitProcess(kControlCExit); }

void end_process(int status) { ExitProcess(static_cast<UINT>(status)); }

}  // namespace console
