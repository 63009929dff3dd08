# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Run after the link: fails the build when the linked program has no line tables for its own code,
# whatever flag left them out, since its reports could then never be looked up.
# -DTOOL=readelf or objdump -DFORMAT=elf|pe -DPROGRAM=file -DSOURCE=a source file's name
if(FORMAT STREQUAL "pe")
  # The PE sections' names are in objdump's section table; readelf reads ELF only.
  execute_process(COMMAND ${TOOL} -h ${PROGRAM} OUTPUT_VARIABLE sections RESULT_VARIABLE status ERROR_QUIET)
  set(lines_command ${TOOL} --dwarf=rawline ${PROGRAM})
else()
  execute_process(COMMAND ${TOOL} -S -W ${PROGRAM} OUTPUT_VARIABLE sections RESULT_VARIABLE status ERROR_QUIET)
  set(lines_command ${TOOL} --debug-dump=rawline ${PROGRAM})
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} could not read ${PROGRAM}")
endif()
# Compressed the old GNU way the sections are renamed .zdebug_*, which addr2line 2.40 cannot look
# a report up in (it misses .debug_rnglists); the standard way (-gz) keeps their names.
if(sections MATCHES "[.]zdebug_line[ \t\n]")
  file(REMOVE ${PROGRAM})
  message(FATAL_ERROR "${PROGRAM}'s debug information is compressed the old GNU way (.zdebug_line, from "
                      "-gz=zlib-gnu or --compress-debug-sections=zlib-gnu), in which addr2line cannot look its "
                      "reports up: compress with -gz or -Wl,--compress-debug-sections=zlib instead")
endif()
set(found -1)
if(sections MATCHES "[.]debug_line[ \t\n]")
  execute_process(COMMAND ${lines_command} OUTPUT_VARIABLE lines RESULT_VARIABLE status ERROR_QUIET)
  string(FIND "${lines}" "${SOURCE}" found)
  # LLVM's readelf, which CMake takes for clang, dumps no DWARF: the section is all it can show.
  if(NOT status EQUAL 0)
    set(found 0)
  endif()
endif()
if(found EQUAL -1)
  # Removed, so that the next build links it again and fails again instead of taking it as built.
  file(REMOVE ${PROGRAM})
  get_filename_component(name ${PROGRAM} NAME)
  message(FATAL_ERROR "${name} was linked without line tables for its own code (no ${SOURCE} in .debug_line), "
                      "so its reports could never be looked up. The likely cause is a stripping or split-DWARF flag "
                      "in CFLAGS, CXXFLAGS or LDFLAGS (-s, -Wl,...,-s, -Wl,--strip-all, -Wl,--strip-debug, "
                      "-Xlinker --strip-all, -gsplit-dwarf): leave it out and strip at install instead "
                      "(cmake --install BUILD --strip)")
endif()
