# Linux on 32-bit x86 (i386): Debian's g++-i686-linux-gnu and binutils-i686-linux-gnu, the tests under qemu-i386 (qemu-user).
set(toggle_processor i686)
set(toggle_triple i686-linux-gnu)
set(toggle_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
