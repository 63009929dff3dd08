# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Cross-compiling for Windows x64 with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix); the tests
# run under wine.
set(toggle_system Windows)
set(toggle_processor x86_64)
set(toggle_triple x86_64-w64-mingw32)
set(toggle_compiler_suffix -posix)
set(toggle_launcher wine)
set(CMAKE_RC_COMPILER ${toggle_triple}-windres)
# Static, so that the executables need only the DLLs of Windows itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
