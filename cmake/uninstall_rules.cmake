# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
#
# Included before any other install rule: the first rule of every install, whole or of one
# component, records what it writes, as it writes it (install_record.cmake), and the uninstall
# target undoes the last install from this build tree by that record (uninstall.cmake).
set(install_record ${CMAKE_BINARY_DIR}/install_record.txt)
set(install_lock ${CMAKE_BINARY_DIR}/install.lock)
install(CODE "set(TOGGLE_INSTALL_RECORD [==[${install_record}]==])\nset(TOGGLE_INSTALL_LOCK [==[${install_lock}]==])
              set(TOGGLE_INSTALL_SCRIPT [==[${CMAKE_BINARY_DIR}/cmake_install.cmake]==])
              include([==[${CMAKE_CURRENT_LIST_DIR}/install_record.cmake]==])" ALL_COMPONENTS)
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -DRECORD=${install_record} -DLOCK=${install_lock}
                                    -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake VERBATIM)
