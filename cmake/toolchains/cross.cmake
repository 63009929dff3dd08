# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# What every cross build shares: Debian's cross g++ and binutils for a triple, the target's
# libraries and GoogleTest's sources under /usr, and the launcher that runs the target's programs.
# The toolchain file sets toggle_system, toggle_processor, toggle_triple, toggle_launcher and, where
# the compiler's name has one, toggle_compiler_suffix, then includes this file.
set(CMAKE_SYSTEM_NAME ${toggle_system})
set(CMAKE_SYSTEM_PROCESSOR ${toggle_processor})
set(CMAKE_C_COMPILER ${toggle_triple}-gcc${toggle_compiler_suffix})
set(CMAKE_CXX_COMPILER ${toggle_triple}-g++${toggle_compiler_suffix})
set(CMAKE_FIND_ROOT_PATH /usr/${toggle_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${toggle_launcher})
set(TOGGLE_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the target")
set(TOGGLE_ADDR2LINE ${toggle_triple}-addr2line CACHE STRING "addr2line for the target's executables")
