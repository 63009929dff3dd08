# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Linux on little-endian 64-bit POWER (ppc64el): Debian's g++-powerpc64le-linux-gnu and binutils-powerpc64le-linux-gnu, the tests under qemu-ppc64le (qemu-user).
set(toggle_processor ppc64le)
set(toggle_triple powerpc64le-linux-gnu)
set(toggle_qemu qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
