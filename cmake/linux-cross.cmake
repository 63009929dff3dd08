# Cross-compiling for Linux on another CPU with Debian's cross g++ and binutils; the tests run
# under qemu-user. Each cmake/<triple>.cmake sets toggle_processor, toggle_triple and toggle_qemu
# (or toggle_launcher, the whole command that runs the target's programs), then includes this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${toggle_processor})
set(CMAKE_C_COMPILER ${toggle_triple}-gcc)
set(CMAKE_CXX_COMPILER ${toggle_triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${toggle_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The target's C library and loader come from Debian's cross packages under /usr/<triple>.
if(NOT toggle_launcher)
  set(toggle_launcher ${toggle_qemu} -L /usr/${toggle_triple})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${toggle_launcher})
set(TOGGLE_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the target")
set(TOGGLE_ADDR2LINE ${toggle_triple}-addr2line CACHE STRING "addr2line for the target's executables")
