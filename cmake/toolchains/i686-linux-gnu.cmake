# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Linux on 32-bit x86 (i386): Debian's g++-i686-linux-gnu and binutils-i686-linux-gnu.
set(toggle_processor i686)
set(toggle_triple i686-linux-gnu)
# qemu-i386 7.2 cannot fork a 32-bit program: the child hangs, or dies of SIGSEGV without rseq.
# An x86-64 kernel runs 32-bit x86 code itself, so the tests run the programs with the target's
# own loader and libraries from Debian's cross packages, making the kernel's own 32-bit calls.
set(toggle_launcher /usr/${toggle_triple}/lib/ld-linux.so.2 --library-path /usr/${toggle_triple}/lib)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
