# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# What is installed, as CMake users expect it: the program as built, debug information included
# (cmake --install --strip strips it), the symbolizer and the manual pages; and the release tarball.
include(GNUInstallDirs)

# Directories made by the install are 0755, less the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The symbolizer as the build makes it, with the facts that it shares with the program.
include(cmake/symbolizer.cmake)

# Manual pages carry the version and are installed compressed, as Debian installs them.
find_program(GZIP gzip)
set(man_pages)
foreach(page toggle-solver toggle-solver-symbolize)
  configure_file(man/${page}.1.in man/${page}.1 @ONLY)
  if(GZIP)
    add_custom_command(OUTPUT man/${page}.1.gz
                       COMMAND ${GZIP} -9nc man/${page}.1 > man/${page}.1.gz
                       DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1 VERBATIM)
    list(APPEND man_pages ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz)
  else()
    list(APPEND man_pages ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1)
  endif()
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${man_pages})

install(TARGETS toggle-solver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${TOGGLE_SYMBOLIZER} DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The release tarball of the last commit's tracked files, the same bytes from any clone.
add_custom_target(dist COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/dist.sh ${PROJECT_SOURCE_DIR} ${PROJECT_NAME}-${PROJECT_VERSION}
                               ${CMAKE_CURRENT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz VERBATIM)

# For Windows, the zip that a Windows user unpacks.
if(WIN32)
  include(cmake/windows_zip.cmake)
endif()
