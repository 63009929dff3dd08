# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# The symbolizer, made from tools/toggle-solver-symbolize.in into the build tree with the facts that
# it shares with the program, each read from the one source that holds it: configure fails when one
# cannot be found, so that the symbolizer never checks reports against a stale copy.

# VARIABLE becomes the first group of REGEX in the one line of FILE (relative to the source tree)
# that REGEX matches.
function(toggle_symbolizer_fact variable file regex what)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${file} lines REGEX "${regex}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "The symbolizer needs ${what}, from the one line of ${file} that matches ${regex};"
                        " ${count} lines match")
  endif()
  # A list holds the line's own semicolons escaped.
  string(REPLACE "\\;" ";" line "${lines}")
  string(REGEX MATCH "${regex}" matched "${line}")
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

toggle_symbolizer_fact(TOGGLE_WALK_LINES_AT_MOST console/run.hpp
                       "^inline constexpr int kWalkLinesAtMost = ([0-9]+);$" "the walk's limit of lines")
# A plain string literal, which the script holds between single quotes.
toggle_symbolizer_fact(TOGGLE_CREDIT_LINE dialogue/dialogue.cpp
                       "^constexpr std::string_view kCredit = \"([^\"\\\\']+)\";$" "the credit line")
# The routine as addr2line -C names it: namespace::routine().
toggle_symbolizer_fact(dialogue_namespace dialogue/dialogue.hpp "^namespace ([a-z_]+) {$" "the dialogue's namespace")
toggle_symbolizer_fact(dialogue_routine dialogue/dialogue.hpp "^\\[\\[[a-z_:, ]+\\]\\] void ([a-z_]+)\\(\\);$"
                       "the dialogue's routine")
set(TOGGLE_DIALOGUE_ROUTINE "${dialogue_namespace}::${dialogue_routine}()")

set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             console/run.hpp dialogue/dialogue.cpp dialogue/dialogue.hpp)
set(TOGGLE_SYMBOLIZER ${PROJECT_BINARY_DIR}/toggle-solver-symbolize)
configure_file(${PROJECT_SOURCE_DIR}/tools/toggle-solver-symbolize.in ${TOGGLE_SYMBOLIZER} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
