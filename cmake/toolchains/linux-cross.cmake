# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Cross-compiling for Linux on another CPU with Debian's cross g++ and binutils; the tests run
# under qemu-user. Each cmake/toolchains/<triple>.cmake sets toggle_processor, toggle_triple and toggle_qemu
# (or toggle_launcher, the whole command that runs the target's programs), then includes this file.
set(toggle_system Linux)
# The target's C library and loader come from Debian's cross packages under /usr/<triple>.
if(NOT toggle_launcher)
  set(toggle_launcher ${toggle_qemu} -L /usr/${toggle_triple})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
