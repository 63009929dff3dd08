# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Run at install time, in one of two ways. With STRIP_INSTALLED: strips the installed program at
# PROGRAM (below the prefix). With DEBUG_OF: writes the debug information of the built program to
# DEBUG_FILE in the build tree and installs it as lib/debug/.build-id/xx/yyyy.debug below the
# prefix, where addr2line and Debian's tools find it by build ID; file(INSTALL) lists it in
# install_manifest.txt, so that an uninstall removes it too. Needs OBJCOPY and READELF.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
if(STRIP_INSTALLED)
  execute_process(COMMAND ${OBJCOPY} --strip-unneeded --remove-section=.comment --remove-section=.note
                          "${root}/${PROGRAM}" COMMAND_ERROR_IS_FATAL ANY)
  return()
endif()
# readelf's words are matched, so they must not be translated.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${READELF} -n ${DEBUG_OF} OUTPUT_VARIABLE notes
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
  message(FATAL_ERROR "${DEBUG_OF} has no build ID to name its debug file by")
endif()
set(id_directory ${CMAKE_MATCH_1})
set(id_rest ${CMAKE_MATCH_2})
execute_process(COMMAND ${OBJCOPY} --only-keep-debug --compress-debug-sections ${DEBUG_OF} ${DEBUG_FILE}
                COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL FILES ${DEBUG_FILE} DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/${id_directory}"
     RENAME ${id_rest}.debug PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
