// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The seam on POSIX systems: read, write and poll on descriptors 0 and 1, signals for the keys.
#include "console/system_posix.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#if __has_include(<sys/prctl.h>)
#include <sys/prctl.h>
#endif

#include "console/error_numbers.hpp"
#include "console/stop_keys.hpp"

#if defined(__ELF__)
// The first byte of the ELF image, put there by the linker.
extern "C" const char __ehdr_start[];
#elif defined(__APPLE__)
#include <mach-o/ldsyms.h>
#endif

namespace console {
namespace {

transfer transfer_of(ssize_t result) {
  if (result >= 0) return {.outcome = transfer::done, .count = static_cast<std::size_t>(result)};
  if (errno == EINTR) return {.outcome = transfer::interrupted, .code = EINTR};
  if (errno == EAGAIN || errno == EWOULDBLOCK) return {.outcome = transfer::would_block, .code = errno};
  return {.outcome = transfer::failed, .code = errno};
}

transfer read_handle(int handle, void* buffer, std::size_t size) {
  return transfer_of(::read(handle, buffer, size));
}

transfer write_handle(int handle, const void* buffer, std::size_t size) {
  return transfer_of(::write(handle, buffer, size));
}

bool handle_is_character_device(int handle) {
  struct stat status;
  return fstat(handle, &status) == 0 && S_ISCHR(status.st_mode);
}

// A file's reads come back at once; only these can wait on somebody at the other end. A handle
// open for writing only never has input to wait for: its read fails at once instead.
bool handle_read_can_wait(int handle) {
  const int flags = fcntl(handle, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_WRONLY) return false;
  struct stat status;
  if (fstat(handle, &status) != 0) return false;
  return S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

transfer wait_for_input(int handle, void (*before_wait)()) {
  const sigset_t keys = stop_key_signals();
  sigset_t open_mask;
  sigprocmask(SIG_BLOCK, &keys, &open_mask);
  before_wait();
  // The keys are let through only while the process sleeps in ppoll: one that came after
  // before_wait looked is delivered there, and the wait ends with EINTR.
  pollfd wanted = {handle, POLLIN, 0};
  const int ready = ppoll(&wanted, 1, nullptr, &open_mask);
  const int code = errno;
  sigprocmask(SIG_SETMASK, &open_mask, nullptr);
  if (ready >= 0) return {.outcome = transfer::done};
  if (code == EINTR) return {.outcome = transfer::interrupted, .code = code};
  // A wait the system refuses (too low an open-file limit, say) would refuse again, for ever.
  return {.outcome = transfer::failed, .code = code};
}

transfer wait_for_output(int handle) {
  pollfd wanted = {handle, POLLOUT, 0};
  for (;;) {
    if (poll(&wanted, 1, -1) >= 0) return {.outcome = transfer::done};
    // An interrupted wait just goes round again: the write under way is finished first.
    if (errno != EINTR) return {.outcome = transfer::failed, .code = errno};
  }
}

// A terminal is never made for one process alone and closed with it: its window, if it has one,
// belongs to whoever opened it, and the report stays there.
int no_console_process_count() { return 0; }
void no_wait_for_enter() {}

constexpr system_calls kNativeCalls = {read_handle,         write_handle,   handle_is_character_device,
                                       handle_read_can_wait, wait_for_input, wait_for_output,
                                       no_console_process_count, no_wait_for_enter};

// A write to a pipe whose reader has gone, and one past the file-size limit.
constexpr int kWriteFailureSignals[] = {SIGPIPE, SIGXFSZ};

stop_key key_of(int signal_number) {
  for (const key_signal& k : kStopKeySignals) {
    if (k.signal_number == signal_number) return k.key;
  }
  return no_stop_key;
}

// Runs asynchronously, anywhere: it only recognises the key.
extern "C" void recognise_stop_signal(int signal_number) { recognise_stop_key(key_of(signal_number)); }

}  // namespace

int signal_of(stop_key key) {
  for (const key_signal& k : kStopKeySignals) {
    if (k.key == key) return k.signal_number;
  }
  // A terminal has no break key; whatever else is asked for is taken as the interrupt key.
  return kStopKeySignals[0].signal_number;
}

sigset_t stop_key_signals() {
  sigset_t keys;
  sigemptyset(&keys);
  for (const key_signal& k : kStopKeySignals) sigaddset(&keys, k.signal_number);
  return keys;
}

void let_failed_writes_be_reported() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int signal_number : kWriteFailureSignals) sigaction(signal_number, &ignore, nullptr);
}

void install_stop_keys() {
  struct sigaction record = {};
  record.sa_handler = recognise_stop_signal;
  record.sa_mask = stop_key_signals();
  // No SA_RESTART: a read waiting for a line must come back so that the stop can be taken.
  record.sa_flags = 0;
  for (const key_signal& k : kStopKeySignals) {
    struct sigaction previous = {};
    sigaction(k.signal_number, &record, &previous);
    // A caller that ignores the keys, as a shell does for a background job, keeps them ignored.
    if (previous.sa_handler == SIG_IGN) sigaction(k.signal_number, &previous, nullptr);
  }
}

system_calls native_system_calls() { return kNativeCalls; }

system_calls host = kNativeCalls;

std::uint16_t read_error_number(int code) {
  switch (code) {
    case EROFS: return kMediumWriteProtected;
#ifdef ENOMEDIUM
    case ENOMEDIUM: return kDriveNotReady;
#endif
    case 0: return EIO;  // a failure is never numbered 0
    default: return static_cast<std::uint16_t>(code);
  }
}

// The key's signal itself ends the wait.
void wake_waiting_read() {}

code_address image_base() {
#if defined(__ELF__)
  return reinterpret_cast<code_address>(__ehdr_start);
#elif defined(__APPLE__)
  return reinterpret_cast<code_address>(&_mh_execute_header);
#else
  return 0;
#endif
}

// Dies of the key's own signal: a shell stops its script only for a child that really died of
// it. No core image is left behind for Ctrl-\, whatever the core limit and the core pattern.
void end_process_after_stop_key(stop_key key) {
  const int signal_number = signal_of(key);
  const rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
#ifdef PR_SET_DUMPABLE
  // A core pattern that pipes to a program ignores the core limit; this it does not.
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  sigset_t only_this;
  sigemptyset(&only_this);
  sigaddset(&only_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &only_this, nullptr);
  raise(signal_number);
  // Should the signal not end the process, its status still tells of the key.
  _exit(128 + signal_number);
}

void end_process(int status) { _exit(status); }

}  // namespace console
