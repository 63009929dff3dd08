# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Linux on 64-bit ARM (arm64): Debian's g++-aarch64-linux-gnu and binutils-aarch64-linux-gnu, the tests under qemu-aarch64 (qemu-user).
set(toggle_processor aarch64)
set(toggle_triple aarch64-linux-gnu)
set(toggle_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
