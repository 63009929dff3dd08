# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Linux on 64-bit RISC-V (riscv64): Debian's g++-riscv64-linux-gnu and binutils-riscv64-linux-gnu, the tests under qemu-riscv64 (qemu-user).
set(toggle_processor riscv64)
set(toggle_triple riscv64-linux-gnu)
set(toggle_qemu qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
