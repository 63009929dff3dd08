# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# The Windows zip, made by `cmake --build BUILD --target package`: the program stripped, its debug
# file beside it, found through the program's .gnu_debuglink, and the licence and the README as text
# with CR LF line ends. The README is docs/windows.txt, the page for Windows users that is also the
# program's manual there: the Markdown README and the Linux manual page speak of terminals,
# signals and files that the zip lacks.
find_package(Python3 COMPONENTS Interpreter)
set(zip_folder ${PROJECT_NAME}-${PROJECT_VERSION}-windows-${toggle_windows_architecture})
set(zip_file ${PROJECT_BINARY_DIR}/${zip_folder}.zip)
set(zip_stage ${PROJECT_BINARY_DIR}/zip)
if(NOT Python3_Interpreter_FOUND OR NOT CMAKE_OBJCOPY)
  add_custom_target(package COMMAND ${CMAKE_COMMAND} -E echo "the zip needs python3 and ${toggle_windows_triple}-objcopy (Debian: python3 binutils-mingw-w64)"
                            COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
  return()
endif()
# The link's CRC of the debug file is of its bytes as they are here, so it is made first. Without
# --preserve-dates objcopy writes the time of its run into each PE header, not the program's 0.
add_custom_command(OUTPUT ${zip_stage}/toggle-solver.exe ${zip_stage}/toggle-solver.exe.debug
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}
                   COMMAND ${CMAKE_OBJCOPY} --preserve-dates --only-keep-debug $<TARGET_FILE:toggle-solver>
                           ${zip_stage}/toggle-solver.exe.debug
                   COMMAND ${CMAKE_OBJCOPY} --preserve-dates --strip-all --add-gnu-debuglink=${zip_stage}/toggle-solver.exe.debug
                           $<TARGET_FILE:toggle-solver> ${zip_stage}/toggle-solver.exe
                   DEPENDS toggle-solver VERBATIM)
add_custom_target(package
                  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/windows_zip.py --output ${zip_file}
                          --folder ${zip_folder} --source ${PROJECT_SOURCE_DIR}
                          toggle-solver.exe=${zip_stage}/toggle-solver.exe
                          toggle-solver.exe.debug=${zip_stage}/toggle-solver.exe.debug
                          README.txt=text:${PROJECT_SOURCE_DIR}/docs/windows.txt
                          LICENSE.txt=text:${PROJECT_SOURCE_DIR}/LICENSE
                  DEPENDS ${zip_stage}/toggle-solver.exe ${zip_stage}/toggle-solver.exe.debug VERBATIM)
