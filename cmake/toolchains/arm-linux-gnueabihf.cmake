# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Linux on 32-bit ARMv7 with hardware floating point (armhf): Debian's g++-arm-linux-gnueabihf and binutils-arm-linux-gnueabihf, the tests under qemu-arm (qemu-user).
set(toggle_processor armv7l)
set(toggle_triple arm-linux-gnueabihf)
set(toggle_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
