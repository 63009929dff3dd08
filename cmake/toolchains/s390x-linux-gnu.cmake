# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Linux on IBM Z (s390x), big-endian: Debian's g++-s390x-linux-gnu and binutils-s390x-linux-gnu, the tests under qemu-s390x (qemu-user).
set(toggle_processor s390x)
set(toggle_triple s390x-linux-gnu)
set(toggle_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
