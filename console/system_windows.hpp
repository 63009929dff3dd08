// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The calls of Windows that the seam on Windows reads, writes and cancels with, so that a test
// can stand in for a console and for conhost's own ways, which wine neither has nor shows.
#pragma once

#include <windows.h>

namespace console {

struct windows_calls {
  BOOL(WINAPI* read_file)(HANDLE file, LPVOID buffer, DWORD size, LPDWORD delivered, LPOVERLAPPED overlapped);
  BOOL(WINAPI* read_console)(HANDLE console, LPVOID buffer, DWORD size, LPDWORD delivered, LPVOID control);
  BOOL(WINAPI* write_file)(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD taken, LPOVERLAPPED overlapped);
  BOOL(WINAPI* get_console_mode)(HANDLE console, LPDWORD mode);
  BOOL(WINAPI* cancel_synchronous_io)(HANDLE thread);
  // The clock by which the key's thread gives up cancelling, and its pause between tries; the
  // reading thread pauses with it too while it waits for the key's thread to stop.
  ULONGLONG(WINAPI* tick_count)();
  VOID(WINAPI* sleep)(DWORD milliseconds);
  // How many processes the console is shared by: 1 for the console that Windows made for this
  // process alone.
  DWORD(WINAPI* get_console_process_list)(LPDWORD processes, DWORD size);
  // Drops what was typed ahead, so that only a press of Enter after the report ends the wait.
  BOOL(WINAPI* flush_console_input)(HANDLE console);
};

extern windows_calls windows_api;

// Windows' own.
windows_calls native_windows_calls();

// The console's handler of its events: runs on a thread of the system's for each one. The keys'
// tests call it directly.
BOOL WINAPI record_console_key(DWORD event);

}  // namespace console
