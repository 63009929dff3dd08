# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Linux on 32-bit ARM with soft-float calls (armel): Debian's g++-arm-linux-gnueabi and binutils-arm-linux-gnueabi, the tests under qemu-arm (qemu-user).
set(toggle_processor arm)
set(toggle_triple arm-linux-gnueabi)
set(toggle_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
