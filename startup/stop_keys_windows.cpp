// The stop keys on a Windows console: Ctrl-C and Ctrl-Break, which come on a thread of their own.
#include <windows.h>

#include "console/run.hpp"
#include "startup/stop_keys.hpp"

namespace startup {

// Runs on a thread of the system's for each console event; the keys' tests call it directly.
BOOL WINAPI record_console_key(DWORD event);

BOOL WINAPI record_console_key(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: console::record_stop_key(console::interrupt_key); break;
    case CTRL_BREAK_EVENT: console::record_stop_key(console::break_key); break;
    // Closing the console, logging off and shutting down are left to the next handler.
    default: return FALSE;
  }
  console::wake_waiting_read();
  return TRUE;
}

// A write to a pipe whose reader has gone simply fails here; no signal comes of it.
void let_failed_writes_be_reported() {}

void install_stop_keys() {
  // Should the handler not be added, the system's own ends the run at a key, with the same
  // status but no report: there is nothing better to fall back on, so the dialogue goes on.
  static_cast<void>(SetConsoleCtrlHandler(record_console_key, TRUE));
}

}  // namespace startup
