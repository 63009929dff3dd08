# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# What every Windows cross build shares: Debian's MinGW-w64 for the architecture that the toolchain
# file names in toggle_processor, and that architecture's wine to run the tests.
include(${CMAKE_CURRENT_LIST_DIR}/../windows_architectures.cmake)
toggle_windows_architecture(${toggle_processor})
set(toggle_system Windows)
set(toggle_triple ${toggle_windows_triple})
set(toggle_compiler_suffix -posix)
set(toggle_launcher ${toggle_windows_wine})
set(CMAKE_RC_COMPILER ${toggle_triple}-windres)
# Static, so that the executables need only the DLLs of Windows itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
