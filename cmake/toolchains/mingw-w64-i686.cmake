# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Cross-compiling for 32-bit Windows (i686) with Debian's MinGW-w64 (g++-mingw-w64-i686-posix); the
# tests run under 32-bit wine (Debian: wine32:i386).
set(toggle_processor i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-cross.cmake)
