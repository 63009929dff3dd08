#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that a missing test library is said, not tripped over: with GoogleTest but no gmock, with
# neither, and with no cram, the program still builds, the configure step names the Debian package
# to install, and the test command fails with the same words.
# Arguments: the source tree, and the directory of the installed GoogleTest's CMake files.
set -euo pipefail
source_dir=$1
gtest_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }
# CMake wraps a warning's words over lines; compare them as one line.
says() { tr -s ' \n' '  ' <"$1" | grep -qF "$2"; }

# GoogleTest as libgtest-dev installs it without libgmock-dev: its own targets, none of gmock's.
mkdir "$scratch/gtest-only"
cat >"$scratch/gtest-only/GTestConfig.cmake" <<CONFIG
include(CMakeFindDependencyMacro)
find_dependency(Threads)
include("$gtest_dir/GTestTargets.cmake")
CONFIG

check() { # name expected-words configure-options...; words of more than one message are split by |
  local name=$1 build="$scratch/$1" words
  IFS='|' read -r -a words <<<"$2"
  shift 2
  cmake -S "$source_dir" -B "$build" "$@" >"$scratch/$name.configure" 2>&1 \
    || { cat "$scratch/$name.configure"; fail "$name: the configure step failed"; }
  for said in "${words[@]}"; do
    says "$scratch/$name.configure" "$said" || { cat "$scratch/$name.configure"; fail "$name: configure did not say: $said"; }
  done
  cmake --build "$build" --target toggle-solver >"$scratch/$name.build" 2>&1 \
    || { cat "$scratch/$name.build"; fail "$name: the program did not build"; }
  if ctest --test-dir "$build" --output-on-failure --no-tests=error >"$scratch/$name.test" 2>&1; then
    cat "$scratch/$name.test"; fail "$name: the test command passed"
  fi
  for said in "${words[@]}"; do
    says "$scratch/$name.test" "$said" || { cat "$scratch/$name.test"; fail "$name: the test command did not say: $said"; }
  done
  echo "$name: built, said and failed as it should"
}

check no-gmock "gmock was not found (Debian: libgmock-dev), so the tests are not built" -DGTest_DIR="$scratch/gtest-only"
check no-googletest-no-cram "GoogleTest was not found (Debian: libgtest-dev libgmock-dev), so the tests are not built|cram was not found (Debian: python3-cram)" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DTOGGLE_CRAM="$scratch/no-cram"
