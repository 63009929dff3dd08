#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that a user's own flags are kept where they do not break the report: a _FORTIFY_SOURCE
# level given wins with no warning, -fomit-frame-pointer is overridden with one line that says so
# and the report keeps its four lines, and a flag under which no report could be looked up is
# refused at configure, naming the flag.
# Arguments: the source tree and the C++ compiler.
set -euo pipefail
source_dir=$1
compiler=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }
# CMake wraps a message's words over lines; compare them as one line.
says() { tr -s ' \n' '  ' <"$1" | grep -qF -- "$2"; }

configure() { # name, then environment assignments
  local name=$1; shift
  env "$@" CXX="$compiler" cmake -S "$source_dir" -B "$scratch/$name" -DTOGGLE_TESTS=OFF -DTOGGLE_WERROR=ON \
    >"$scratch/$name.configure" 2>&1
}

# Warnings are errors, so a redefined _FORTIFY_SOURCE fails the build.
configure kept CXXFLAGS="-O2 -fomit-frame-pointer -D_FORTIFY_SOURCE=3" \
  || { cat "$scratch/kept.configure"; fail "kept: the configure step failed"; }
[ "$(grep -c -- "-fomit-frame-pointer is overridden" "$scratch/kept.configure")" = 1 ] \
  || { cat "$scratch/kept.configure"; fail "kept: configure did not say once that -fomit-frame-pointer is overridden"; }
cmake --build "$scratch/kept" --target toggle-solver >"$scratch/kept.build" 2>&1 \
  || { cat "$scratch/kept.build"; fail "kept: the build failed"; }
flags=$scratch/kept/dialogue/CMakeFiles/dialogue.dir/flags.make
grep -q -- "-D_FORTIFY_SOURCE=3" "$flags" && ! grep -q -- "-D_FORTIFY_SOURCE=2" "$flags" \
  || fail "kept: the level given is not the one built with"
report=$(printf '40000\n' | "$scratch/kept/toggle-solver" | tr -d '\r' || true)
[ "$(printf '%s\n' "$report" | grep -c '^  0x')" = 2 ] || fail "kept: the report lost a line: $report"

refused() { # name flag environment-assignment
  local name=$1 flag=$2; shift 2
  if configure "$name" "$@"; then fail "$name: configure took $flag"; fi
  says "$scratch/$name.configure" "$flag " || { cat "$scratch/$name.configure"; fail "$name: configure did not name $flag"; }
}
refused stripped -s LDFLAGS=-s
refused stripped-by-the-linker -Wl,--strip-all LDFLAGS=-Wl,--strip-all
refused split -gsplit-dwarf CXXFLAGS=-gsplit-dwarf
echo "a user's flags: kept, overridden and refused as they should be"
