# Run at install time, in one of two ways. With STRIP_INSTALLED: strips the installed program at
# PROGRAM (below the prefix). With DEBUG_OF: writes the debug information of the built program
# into lib/debug/.build-id/xx/yyyy.debug below the prefix, where addr2line and Debian's tools find
# it by build ID. Needs OBJCOPY and READELF.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
if(STRIP_INSTALLED)
  execute_process(COMMAND ${OBJCOPY} --strip-unneeded --remove-section=.comment --remove-section=.note
                          "${root}/${PROGRAM}" COMMAND_ERROR_IS_FATAL ANY)
  return()
endif()
execute_process(COMMAND ${READELF} -n ${DEBUG_OF} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
  message(FATAL_ERROR "${DEBUG_OF} has no build ID to name its debug file by")
endif()
set(debug_file "${root}/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
get_filename_component(debug_dir ${debug_file} DIRECTORY)
file(MAKE_DIRECTORY ${debug_dir})
execute_process(COMMAND ${OBJCOPY} --only-keep-debug --compress-debug-sections ${DEBUG_OF} ${debug_file}
                COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD ${debug_file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
