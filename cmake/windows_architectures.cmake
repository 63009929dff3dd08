# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# What differs between the Windows architectures that the program is built for, written here once:
# for each, the CPU as the toolchain file names it, its PE header's machine number, Debian's
# MinGW-w64 triple, the image base that the program is linked at (its reports' addresses are
# relative to it), and the wine that a user runs its programs with.
set(toggle_windows_architectures
  # CPU  machine triple             image base  wine
  x86_64 0x8664  x86_64-w64-mingw32 0x140000000 wine64
  i686   0x14C   i686-w64-mingw32   0x400000    wine)

# Sets toggle_windows_processor, _machine, _triple, _image_base, _architecture (x64 or x86, as
# Windows names them) and
# _wine for the architecture of a CPU or of a PE machine number.
function(toggle_windows_architecture key)
  set(facts ${toggle_windows_architectures})
  set(processor)
  while(facts)
    list(POP_FRONT facts cpu machine triple image_base wine)
    if("${key}" STREQUAL "${cpu}" OR "${key}" STREQUAL "${machine}")
      set(processor ${cpu})
      break()
    endif()
  endwhile()
  if(NOT processor)
    message(FATAL_ERROR "No Windows architecture is known for ${key}: cmake/windows_architectures.cmake lists them")
  endif()
  # Debian keeps the 64-bit loader out of PATH, as /usr/lib/wine/wine64; wine is the 32-bit one
  # once wine32 is installed.
  find_program(found NAMES ${wine} PATHS /usr/lib/wine NO_CACHE NO_CMAKE_FIND_ROOT_PATH)
  if(found)
    set(wine ${found})
  endif()
  if(processor STREQUAL "x86_64")
    set(architecture x64)
  else()
    set(architecture x86)
  endif()
  foreach(fact processor machine triple image_base architecture wine)
    set(toggle_windows_${fact} ${${fact}} PARENT_SCOPE)
  endforeach()
endfunction()

# The same for the architecture of a built .exe, read from the machine field of its PE header.
function(toggle_windows_architecture_of executable)
  if(NOT EXISTS "${executable}")
    message(FATAL_ERROR "${executable} does not exist: build the Windows program first")
  endif()
  file(READ "${executable}" pointer OFFSET 60 LIMIT 4 HEX)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" pointer "${pointer}")
  math(EXPR machine_at "0x${pointer} + 4")
  file(READ "${executable}" machine OFFSET ${machine_at} LIMIT 2 HEX)
  string(REGEX REPLACE "(..)(..)" "\\2\\1" machine "${machine}")
  string(TOUPPER "${machine}" machine)
  string(REGEX REPLACE "^0+" "" machine "${machine}")
  toggle_windows_architecture(0x${machine})
  foreach(fact processor machine triple image_base architecture wine)
    set(toggle_windows_${fact} ${toggle_windows_${fact}} PARENT_SCOPE)
  endforeach()
endfunction()

# Run as a script, it prints one fact for a CPU, for a shell script such as CI's:
#   cmake -DCPU=i686 -DFACT=wine -P cmake/windows_architectures.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  toggle_windows_architecture(${CPU})
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${toggle_windows_${FACT}}")
endif()
