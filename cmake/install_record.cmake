# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
#
# Run by the first install rule of every install from this tree, which sets TOGGLE_INSTALL_RECORD,
# _LOCK and _SCRIPT (the top install script): writes the record that cmake/uninstall.cmake
# undoes, anew as each file is installed.
# The record is ASCII, one entry a line, each path hex-encoded (no ';', line end or pattern in it):
#   toggle-solver install record 1
#   root HEX            the install's root, DESTDIR and prefix
#   rootlink HEX        the root's target, if the root is a symlink
#   file SHA256 HEX     a file as installed, by its content's hash
#   link HEX HEX        a symlink as installed: its target, then its path
#   unsure HEX          the file the install stopped at: named, perhaps never written
#   dir HEX             a directory that the install made
# An empty string is written as "-".
cmake_policy(VERSION 3.20)

# One install from this tree at a time, to the end of its process: two installs at once would
# write the same files and the record over each other.
file(LOCK "${TOGGLE_INSTALL_LOCK}" GUARD PROCESS TIMEOUT 3600 RESULT_VARIABLE toggle_locked)
if(NOT toggle_locked EQUAL 0)
  message(FATAL_ERROR "Could not lock ${TOGGLE_INSTALL_LOCK} for the install: ${toggle_locked}")
endif()

function(toggle_hex string out)
  if(string STREQUAL "")
    set(${out} "-" PARENT_SCOPE)
  else()
    string(HEX "${string}" hex)
    set(${out} "${hex}" PARENT_SCOPE)
  endif()
endfunction()

# DESTDIR as file(INSTALL) joins it to each path (kwsys' ConvertToUnixSlashes), so that a path
# of the manifest is found where it was written.
string(REPLACE "\\" "/" toggle_destdir "$ENV{DESTDIR}")
# Every "//" goes once one is found past the first character (on Windows past the second).
set(toggle_double_slash "^..*//")
if(CMAKE_HOST_WIN32)
  set(toggle_double_slash "^...*//")
endif()
if(toggle_destdir MATCHES "${toggle_double_slash}")
  string(REPLACE "//" "/" toggle_destdir "${toggle_destdir}")
endif()
if(toggle_destdir MATCHES "^~(/|$)" AND DEFINED ENV{HOME})
  string(REGEX REPLACE "^~" "" toggle_destdir "${toggle_destdir}")
  string(PREPEND toggle_destdir "$ENV{HOME}")
endif()
string(LENGTH "${toggle_destdir}" toggle_length)
if(toggle_length GREATER 1 AND toggle_destdir MATCHES "/$" AND NOT toggle_destdir MATCHES "^.:/$")
  string(REGEX REPLACE "/$" "" toggle_destdir "${toggle_destdir}")
endif()

# Where a path that the install names lies: below DESTDIR, less a drive, if there is one.
function(toggle_real_path path out)
  if(NOT toggle_destdir STREQUAL "" AND path MATCHES "^[A-Za-z]:")
    string(SUBSTRING "${path}" 2 -1 path)
  endif()
  set(${out} "${toggle_destdir}${path}" PARENT_SCOPE)
endfunction()

set(toggle_prefix "${CMAKE_INSTALL_PREFIX}")
toggle_real_path("${toggle_prefix}" toggle_root)

# The directories that this install may make, each missing now: every one on the way to each
# destination of CMake's install scripts. A directory that exists now is not the install's.
set(toggle_missing 0)
set(toggle_scripts 1)
set(toggle_script_1 "${TOGGLE_INSTALL_SCRIPT}")
set(toggle_script 0)
while(toggle_script LESS toggle_scripts)
  math(EXPR toggle_script "${toggle_script} + 1")
  if(NOT EXISTS "${toggle_script_${toggle_script}}")
    continue()
  endif()
  file(READ "${toggle_script_${toggle_script}}" toggle_text)
  # Generated lines: file(INSTALL DESTINATION "..." and include(".../cmake_install.cmake").
  while(toggle_text MATCHES "(file\\(INSTALL DESTINATION \"|include\\(\")")
    string(FIND "${toggle_text}" "${CMAKE_MATCH_1}" toggle_at)
    string(LENGTH "${CMAKE_MATCH_1}" toggle_length)
    set(toggle_kind "${CMAKE_MATCH_1}")
    math(EXPR toggle_at "${toggle_at} + ${toggle_length}")
    string(SUBSTRING "${toggle_text}" ${toggle_at} -1 toggle_text)
    string(FIND "${toggle_text}" "\"" toggle_end)
    string(SUBSTRING "${toggle_text}" 0 ${toggle_end} toggle_path)
    if(toggle_kind MATCHES "^include")
      if(toggle_path MATCHES "/cmake_install\\.cmake$")
        math(EXPR toggle_scripts "${toggle_scripts} + 1")
        set(toggle_script_${toggle_scripts} "${toggle_path}")
      endif()
      continue()
    endif()
    string(REPLACE "\${CMAKE_INSTALL_PREFIX}" "${toggle_prefix}" toggle_path "${toggle_path}")
    toggle_real_path("${toggle_path}" toggle_directory)
    while(NOT EXISTS "${toggle_directory}" AND NOT IS_SYMLINK "${toggle_directory}")
      set(toggle_known OFF)
      set(toggle_index 0)
      while(toggle_index LESS toggle_missing)
        math(EXPR toggle_index "${toggle_index} + 1")
        if(toggle_missing_${toggle_index} STREQUAL toggle_directory)
          set(toggle_known ON)
        endif()
      endwhile()
      if(NOT toggle_known)
        math(EXPR toggle_missing "${toggle_missing} + 1")
        set(toggle_missing_${toggle_missing} "${toggle_directory}")
      endif()
      get_filename_component(toggle_parent "${toggle_directory}" DIRECTORY)
      if(toggle_parent STREQUAL toggle_directory OR toggle_parent STREQUAL "")
        break()
      endif()
      set(toggle_directory "${toggle_parent}")
    endwhile()
  endwhile()
endwhile()

# Writes the record as the tree now stands: each path of the manifest so far (CMake's list of
# what file(INSTALL) has named), with what is at it now; UNSURE names the file that the latest
# file(INSTALL) named last, which it may have failed to write.
function(toggle_write_record unsure)
  toggle_hex("${toggle_root}" hex)
  set(record "toggle-solver install record 1\nroot ${hex}\n")
  if(IS_SYMLINK "${toggle_root}")
    file(READ_SYMLINK "${toggle_root}" target)
    toggle_hex("${target}" hex)
    string(APPEND record "rootlink ${hex}\n")
  endif()
  # The manifest joins its paths with ';': one below the prefix runs to the first ';' after the
  # prefix, since GNUInstallDirs' directories and the project's file names hold none.
  set(rest "${CMAKE_INSTALL_MANIFEST_FILES}")
  string(LENGTH "${toggle_prefix}/" prefix_length)
  while(NOT rest STREQUAL "")
    set(skip 0)
    string(SUBSTRING "${rest}" 0 ${prefix_length} head)
    if(head STREQUAL "${toggle_prefix}/")
      set(skip ${prefix_length})
    endif()
    string(SUBSTRING "${rest}" ${skip} -1 tail)
    string(FIND "${tail}" ";" end)
    if(end EQUAL -1)
      set(entry "${rest}")
      set(rest "")
    else()
      math(EXPR end "${skip} + ${end}")
      string(SUBSTRING "${rest}" 0 ${end} entry)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${rest}" ${end} -1 rest)
    endif()
    toggle_real_path("${entry}" path)
    toggle_hex("${path}" hex)
    if(rest STREQUAL "" AND unsure)
      string(APPEND record "unsure ${hex}\n")
    elseif(IS_SYMLINK "${path}")
      file(READ_SYMLINK "${path}" target)
      toggle_hex("${target}" target)
      string(APPEND record "link ${target} ${hex}\n")
    elseif(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
      file(SHA256 "${path}" hash)
      string(APPEND record "file ${hash} ${hex}\n")
    endif()
  endwhile()
  set(index 0)
  while(index LESS toggle_missing)
    math(EXPR index "${index} + 1")
    set(directory "${toggle_missing_${index}}")
    if(IS_DIRECTORY "${directory}" AND NOT IS_SYMLINK "${directory}")
      toggle_hex("${directory}" hex)
      string(APPEND record "dir ${hex}\n")
    endif()
  endwhile()
  # Whole or not at all, whenever the install stops.
  file(WRITE "${TOGGLE_INSTALL_RECORD}.new" "${record}")
  file(RENAME "${TOGGLE_INSTALL_RECORD}.new" "${TOGGLE_INSTALL_RECORD}")
endfunction()

# file(INSTALL) reads the manifest's list as it starts and sets it as it ends, having named each
# file before writing it: a read means that all named so far were written.
set_property(GLOBAL PROPERTY toggle_manifest_length 0)
function(toggle_manifest_changed variable access)
  string(LENGTH "${CMAKE_INSTALL_MANIFEST_FILES}" length)
  get_property(before GLOBAL PROPERTY toggle_manifest_length)
  if(access STREQUAL "MODIFIED_ACCESS" AND length GREATER before)
    toggle_write_record(ON)
  else()
    toggle_write_record(OFF)
  endif()
  set_property(GLOBAL PROPERTY toggle_manifest_length ${length})
endfunction()
toggle_write_record(OFF)
variable_watch(CMAKE_INSTALL_MANIFEST_FILES toggle_manifest_changed)
