# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Run by cpack once the packages' files are staged (CPACK_TEMPORARY_INSTALL_DIRECTORY), before
# it packs them. The install makes each directory with mode 0755 less the umask, so a umask such
# as 027 would leave drwxr-x--- directories in the package; they are set to 0755 here. The files
# have their modes set by the install already, whatever the umask.
file(GLOB_RECURSE directories LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry IN LISTS directories)
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
