# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Cross-compiling for Windows x64 with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix); the tests
# run under 64-bit wine.
set(toggle_processor x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-cross.cmake)
