#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that a user's own flags are kept where they do not break the report, however and wherever
# they are given: a _FORTIFY_SOURCE level given wins with no warning; -fomit-frame-pointer, in
# CXXFLAGS or in a build type's own flags, is overridden with one line that says so and the report
# keeps its four lines; a flag under which no report could be looked up is refused at configure,
# naming the flag, or, however else it is written, fails the build, and the next build too, under
# make and under Ninja; compressed debug information builds, and its reports look up; of two debug
# levels in a build type's flags the last one is the one judged, as the compiler takes it; and
# GCC's link-time optimisation, however it is asked for, gives the same program in another
# directory.
# Arguments: the source tree and the C++ compiler.
set -euo pipefail
source_dir=$1
compiler=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "$case_name: $*"; failures=$((failures + 1)); }
# CMake wraps a message's words over lines; compare them as one line.
says() { tr -s ' \n' '  ' <"$1" | grep -qF -- "$2"; }

# The report of a failed check: its heading, two addresses and a blank line; the first address
# looks up to the dialogue's source.
report_looks_up() { # build directory
  local program=$1/toggle-solver report address
  [ -x "$program" ] || program=$1/Release/toggle-solver
  report=$(printf '40000\n' | "$program" | tr -d '\r' || true)
  [ "$(printf '%s\n' "$report" | grep -c '^  0x')" = 2 ] || { fail "the report lost a line: $report"; return; }
  address=$(printf '%s\n' "$report" | sed -n 's/^Runtime error 201 at \(0x[0-9A-F]*\)$/\1/p')
  addr2line -e "$program" "$address" | grep -q '^dialogue/dialogue[.]cpp:[0-9]' \
    || fail "the report's $address does not look up: $(addr2line -e "$program" "$address")"
}

# One case: its name, what must come of it, then environment assignments, then -- and cmake's
# own arguments. What must come of it:
#   kept              it builds, with the -D_FORTIFY_SOURCE=3 given and not ours
#   overridden        it builds, configure says once that -fomit-frame-pointer is overridden
#   refused:FLAG      configure fails and names FLAG
#   unlinked          configure or the build fails, saying to strip at install instead
#   unreadable        the build fails, saying that addr2line cannot read .zdebug_line
#   looks-up          it builds
#   full-debug        it builds, with the debug information of -g, which describes each parameter
#   same-elsewhere    it builds, and a build in another directory gives the same program bit for bit
# and every build that succeeds gives a report that looks up.
run_case() {
  case_name=$1
  local expected=$2 environment=() build=$scratch/$1 failures_before=$failures
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  if ! env "${environment[@]}" CXX="$compiler" cmake -S "$source_dir" -B "$build" -DTOGGLE_TESTS=OFF \
         -DTOGGLE_WERROR=ON "$@" >"$build.configure" 2>&1; then
    case $expected in
      refused:*) says "$build.configure" "${expected#refused:} " || fail "configure did not name ${expected#refused:}" ;;
      unlinked) says "$build.configure" "strip at install instead" || fail "configure failed without saying why" ;;
      *) fail "configure failed" ;;
    esac
    [ $failures = "$failures_before" ] || cat "$build.configure"
    return
  fi
  case $expected in refused:*) fail "configure took it"; return ;; esac
  if ! cmake --build "$build" --config Release --target toggle-solver >"$build.build" 2>&1; then
    if [ "$expected" = unlinked ] || [ "$expected" = unreadable ]; then
      local why="strip at install instead"
      [ "$expected" = unlinked ] || why="(.zdebug_line,"
      says "$build.build" "$why" || { cat "$build.build"; fail "the build failed without saying why"; }
      # Left there it would be taken as built by the next build, and run by the tests.
      [ ! -e "$build/toggle-solver" ] || fail "the program without line tables was left in the build tree"
      ! cmake --build "$build" --config Release --target toggle-solver >"$build.again" 2>&1 \
        || fail "the next build took the refused program as built"
    else
      cat "$build.build"; fail "the build failed"
    fi
    return
  fi
  case $expected in unlinked | unreadable) fail "it built a program whose reports cannot be looked up"; return ;; esac
  if [ "$expected" = overridden ]; then
    [ "$(grep -c -- "-fomit-frame-pointer is overridden" "$build.configure")" = 1 ] \
      || { cat "$build.configure"; fail "configure did not say once that -fomit-frame-pointer is overridden"; }
  fi
  if [ "$expected" = full-debug ]; then
    [ "$(readelf --debug-dump=info "$build/toggle-solver" | grep -c DW_TAG_formal_parameter)" -gt 0 ] \
      || fail "the program was built with a lower debug level than -g"
  fi
  if [ "$expected" = same-elsewhere ]; then
    local elsewhere=$scratch/elsewhere/a-longer-name/$case_name
    env "${environment[@]}" CXX="$compiler" cmake -S "$source_dir" -B "$elsewhere" -DTOGGLE_TESTS=OFF \
      -DTOGGLE_WERROR=ON "$@" >"$build.elsewhere" 2>&1 \
      && cmake --build "$elsewhere" --target toggle-solver >>"$build.elsewhere" 2>&1 \
      || { cat "$build.elsewhere"; fail "the build in another directory failed"; }
    cmp -s "$build/toggle-solver" "$elsewhere/toggle-solver" || fail "a build in another directory gave another program"
  fi
  if [ "$expected" = kept ]; then
    local flags=$build/dialogue/CMakeFiles/dialogue.dir/flags.make
    grep -q -- "-D_FORTIFY_SOURCE=3" "$flags" && ! grep -q -- "-D_FORTIFY_SOURCE=2" "$flags" \
      || fail "the level given is not the one built with"
  fi
  report_looks_up "$build"
}

# Warnings are errors, so a redefined _FORTIFY_SOURCE fails the build.
run_case kept kept CXXFLAGS="-O2 -D_FORTIFY_SOURCE=3" --
run_case omitted-frame-pointer overridden CXXFLAGS="-O2 -fomit-frame-pointer" --
run_case build-type-flags overridden -- -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG -fomit-frame-pointer"
if command -v ninja >/dev/null; then
  run_case multi-configuration overridden -- -G "Ninja Multi-Config" "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG -fomit-frame-pointer"
else
  echo "multi-configuration: skipped, ninja is not installed"
fi
run_case stripped refused:-s LDFLAGS=-s --
run_case stripped-by-the-linker refused:-Wl,-s LDFLAGS=-Wl,-s --
run_case stripped-all refused:-Wl,--strip-all LDFLAGS=-Wl,--strip-all --
run_case split refused:-gsplit-dwarf CXXFLAGS=-gsplit-dwarf --
run_case stripped-among-others unlinked LDFLAGS=-Wl,-O1,-s --
run_case stripped-after-relro unlinked LDFLAGS=-Wl,-z,relro,-s --
run_case stripped-by-xlinker unlinked "LDFLAGS=-Xlinker --strip-all" --
run_case debug-stripped-among-others unlinked LDFLAGS=-Wl,--strip-debug,-O1 --
run_case stripped-in-the-build-type unlinked -- -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Wl,-O1,-s
# make removes a target whose commands failed; Ninja leaves it to the check.
if command -v ninja >/dev/null; then
  run_case stripped-under-ninja unlinked LDFLAGS=-Wl,-O1,-s -- -G Ninja
else
  echo "stripped-under-ninja: skipped, ninja is not installed"
fi
run_case lower-debug-level-last full-debug -- -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -g -g1"
run_case full-debug-level-last full-debug -- -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -g1 -g"
# GCC compiles and assembles again at the link, in the linking directory; clang's objects carry
# the compiler's maps into its link.
if "$compiler" -v 2>&1 | grep -q '^gcc version'; then
  run_case optimised-at-link same-elsewhere CXXFLAGS="-O2 -flto" --
  run_case optimised-at-link-as-debian-asks same-elsewhere CXXFLAGS="-O2 -flto=auto -ffat-lto-objects" LDFLAGS=-flto=auto --
  run_case optimised-at-link-in-the-build-type same-elsewhere -- -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -flto"
else
  echo "optimised-at-link: skipped, $compiler is not GCC"
fi
run_case compressed looks-up CXXFLAGS=-gz --
run_case compressed-by-zlib looks-up CXXFLAGS=-gz=zlib LDFLAGS=-Wl,--compress-debug-sections=zlib --
run_case compressed-the-gnu-way unreadable LDFLAGS=-Wl,--compress-debug-sections=zlib-gnu --
[ $failures = 0 ] || exit 1
echo "a user's flags: kept, overridden and refused as they should be"
