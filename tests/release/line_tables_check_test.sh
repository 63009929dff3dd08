#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that the check after the link judges a program by the lines of its own source, with the
# target's own tool and that tool's own options: it takes a program with them, and refuses and
# removes one without them, also where other code linked in brings a .debug_line of its own, as
# MinGW's runtime does on Windows.
# Arguments: the source tree, cmake, the C++ compiler, the tool (readelf or objdump), the format
# (elf or pe). Exit status 77 where the tool dumps no line tables (LLVM's readelf).
set -euo pipefail
source_dir=$1
cmake=$2
compiler=$3
tool=$4
format=$5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "$case_name: $*"; failures=$((failures + 1)); }

printf 'int helper() { return 1; }\n' >"$scratch/helper.cpp"
printf 'int helper();\nint main() { return helper(); }\n' >"$scratch/own.cpp"
"$compiler" -g -c -o "$scratch/helper.o" "$scratch/helper.cpp"
program=$scratch/program
[ "$format" != pe ] || program+=.exe

# name | how own.cpp is compiled | whether the check takes the program
cases=(
  "with its own line tables|-g|taken"
  "without them, beside code that has them|-g0|refused"
)
for row in "${cases[@]}"; do
  IFS='|' read -r case_name flag expected <<<"$row"
  "$compiler" "$flag" -c -o "$scratch/own.o" "$scratch/own.cpp"
  "$compiler" -o "$program" "$scratch/own.o" "$scratch/helper.o"
  if [ "$expected" = refused ] && [ "$format" = elf ] && ! "$tool" --debug-dump=rawline "$program" >/dev/null 2>&1; then
    echo "$case_name: skipped, $tool dumps no line tables"
    exit 77
  fi
  status=0
  "$cmake" -DTOOL="$tool" -DFORMAT="$format" -DPROGRAM="$program" -DSOURCE=own.cpp \
    -P "$source_dir/cmake/check_line_tables.cmake" >"$scratch/out" 2>&1 || status=$?
  if [ "$expected" = taken ]; then
    [ "$status" = 0 ] || { cat "$scratch/out"; fail "the check refused it"; }
    [ -e "$program" ] || fail "the check removed it"
  else
    [ "$status" != 0 ] || fail "the check took it"
    tr -s ' \n' '  ' <"$scratch/out" | grep -qF "linked without line tables" || { cat "$scratch/out"; fail "the check did not say why"; }
    # Left there it would be taken as built by the next build.
    [ ! -e "$program" ] || fail "the refused program was left in place"
  fi
done
[ "$failures" = 0 ] || exit 1
echo "the line-table check ($tool, $format): a program with its own lines taken, one without refused and removed"
