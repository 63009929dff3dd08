# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Linux on little-endian 64-bit MIPS (mips64el): Debian's g++-mips64el-linux-gnuabi64 and binutils-mips64el-linux-gnuabi64, the tests under qemu-mips64el (qemu-user).
set(toggle_processor mips64)
set(toggle_triple mips64el-linux-gnuabi64)
set(toggle_qemu qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
