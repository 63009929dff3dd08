# What is installed, and the Debian package made of it with CPack (cpack -G DEB).
include(GNUInstallDirs)

# Before any other rule: each install is recorded as it runs, for the uninstall target.
include(cmake/uninstall_rules.cmake)

# Directories made by the install are 0755, less the umask; the package's are made 0755 as they
# are packed (cmake/package_modes.cmake).
set(directory_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${directory_permissions})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${directory_permissions})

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

# The program is installed stripped; its debug information is a component of its own, laid out
# where addr2line finds it by build ID, and the package toggle-solver-dbgsym.
install(TARGETS toggle-solver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
find_program(TOGGLE_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)
find_program(TOGGLE_READELF NAMES ${CMAKE_READELF} readelf)
if(NOT WIN32 AND TOGGLE_OBJCOPY AND TOGGLE_READELF)
  set(tools "set(OBJCOPY ${TOGGLE_OBJCOPY})\nset(READELF ${TOGGLE_READELF})\n")
  install(CODE "${tools}set(STRIP_INSTALLED ON)\nset(PROGRAM ${CMAKE_INSTALL_BINDIR}/toggle-solver)
                include(${PROJECT_SOURCE_DIR}/cmake/split_debug.cmake)" COMPONENT program)
  install(CODE "${tools}set(STRIP_INSTALLED OFF)\nset(DEBUG_OF $<TARGET_FILE:toggle-solver>)
                set(DEBUG_FILE ${CMAKE_CURRENT_BINARY_DIR}/toggle-solver.debug)
                include(${PROJECT_SOURCE_DIR}/cmake/split_debug.cmake)" COMPONENT debug)
endif()
install(PROGRAMS tools/toggle-solver-symbolize DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)

configure_file(packaging/changelog changelog @ONLY)
if(GZIP)
  add_custom_command(OUTPUT changelog.gz COMMAND ${GZIP} -9nc changelog > changelog.gz
                     DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
  add_custom_target(package_changelog ALL DEPENDS changelog.gz)
  foreach(component program debug)
    set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/toggle-solver)
    if(component STREQUAL "debug")
      set(docdir ${docdir}-dbgsym)
    endif()
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz packaging/copyright DESTINATION ${docdir} COMPONENT ${component})
  endforeach()
endif()

set(CPACK_GENERATOR DEB)
# The packages and CPack's work land in the build tree, wherever cpack is run from.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
# The packages' time stamps: SOURCE_DATE_EPOCH, by default the date of the changelog's latest
# entry, as Debian's own package builds take it, so that a tree with git and one without agree.
include(cmake/changelog_time.cmake)
changelog_time(${PROJECT_SOURCE_DIR}/packaging/changelog TOGGLE_RELEASE_TIME)
configure_file(cmake/package_time.cmake.in package_time.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/package_time.cmake)
# The modes of the packaged directories and of the .deb's own members, which would follow the umask.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_member_modes.cmake)
set(CPACK_PACKAGE_NAME toggle-solver)
set(CPACK_PACKAGE_VENDOR "The toggle-solver developers")
set(CPACK_PACKAGE_CONTACT "${TOGGLE_PACKAGE_MAINTAINER}")
# Each package's description opens with its own summary line; an empty common summary keeps
# CPack from putting the project's before both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "solve the three-by-three toggle puzzle at the console
The puzzle is a grid of nine cells, each off or on, with a button per cell
that toggles it and its neighbours above, below, left and right. You type
the nine cells; toggle-solver tries the 512 sets of button presses in a
fixed order and prints the buttons that turn every cell on.

Bad input, a failed write and the stop keys end the run with a numbered
error report and a matching exit status; toggle-solver-symbolize looks the
report's addresses up in the program's debug information.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The symbolizer asks addr2line; it runs on perl-base, which every Debian system has.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS binutils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The install step has stripped the program already.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program debug)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME toggle-solver)
set(CPACK_DEBIAN_DEBUG_PACKAGE_NAME toggle-solver-dbgsym)
set(CPACK_DEBIAN_DEBUG_PACKAGE_SECTION debug)
set(CPACK_DEBIAN_DEBUG_PACKAGE_DEPENDS "toggle-solver (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEBUG_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEBUG_DESCRIPTION "debug symbols for toggle-solver
The program's debug information, under /usr/lib/debug/.build-id, so that
addr2line and toggle-solver-symbolize can look up the addresses of an
error report from the stripped program.")
set(CPACK_DEBIAN_PACKAGE_SOURCE toggle-solver)
include(CPack)
