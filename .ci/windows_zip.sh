#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# CI: one Windows architecture's zip, built by `--target package` in two clones of the last
# commit that lie at different depths, one after the other, with different umasks, time zones and
# locales, must be the same bytes. Its texts, its program and its entries' times are judged by
# tests/release/windows_zip_test.py, which tries the zip builder's refusals too. Then the program,
# unzipped as a user does in a folder that holds only the zip and run under that architecture's
# wine in a new prefix, with neither WINEPATH nor WINEDLLPATH to find a DLL elsewhere, with 40000
# as input, must stop with error 201, and the symbolizer, naming the unzipped .exe, must look its
# report up through the zip's debug file to dialogue/dialogue.cpp and startup/main.cpp.
#   windows_zip.sh CPU TOOLCHAIN-FILE
set -euo pipefail
cd "$(dirname "$0")/.."
cpu=$1 toolchain=$2
source=$PWD
fail() { echo "Windows $cpu zip: $*" >&2; exit 1; }
fact() { cmake -DCPU="$cpu" -DFACT="$1" -P "$source/cmake/windows_architectures.cmake"; }
wine=$(fact wine)
objdump=$(fact triple)-objdump
work=$(mktemp -d)
trap 'bash "$source/tests/support/wine_prefix.sh" --remove "$work/wine-prefix"; rm -rf "$work"' EXIT

zips=()
# The commit checked out here, named by its hash: a clone's own choice of branch could be another.
commit=$(git rev-parse HEAD)
build() { # directory umask time-zone locale
  git clone -q --no-checkout "$source" "$work/$1"
  git -C "$work/$1" checkout -q --detach "$commit"
  (cd "$work/$1" && umask "$2" && export TZ=$3 LC_ALL=$4 \
    && cmake -B build -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTOGGLE_WERROR=ON >/dev/null \
    && cmake --build build --target package >/dev/null) || fail "the build in $work/$1 failed"
  zips+=("$(echo "$work/$1"/build/*.zip)")
}
build one 0022 UTC C.UTF-8
build two/at/another/depth 0002 Pacific/Auckland et_EE.UTF-8
sha256sum "${zips[@]}"
cmp "${zips[@]}" || fail "the two builds differ"

python3 tests/release/windows_zip_test.py --zip "${zips[0]}" --source "$source" --objdump "$objdump" || fail "see the faults above"

mkdir "$work/user"
cp "${zips[0]}" "$work/user/"
(cd "$work/user" && unzip -q ./*.zip)
folder=$(echo "$work"/user/*/)
folder=${folder%/}
[ "$(ls -A "$work/user" | wc -l)" = 2 ] || fail "unzipped, it is more than one folder: $(ls -A "$work/user")"
for name in toggle-solver.exe toggle-solver.exe.debug README.txt LICENSE.txt; do
  [ -f "$folder/$name" ] || fail "it holds no $name"
done
status=0
(cd "$folder" && printf '40000\n' | env -u WINEPATH -u WINEDLLPATH \
  bash "$source/tests/support/wine_prefix.sh" --wine "$wine" "$work/wine-prefix" "$wine" toggle-solver.exe) \
  >"$work/run.txt" || status=$?
[ "$status" = 201 ] || { cat "$work/run.txt"; fail "its program ended with status $status, not 201"; }
# The symbolizer as a native build makes it, which configuring alone does.
cmake -S "$source" -B "$work/native" -DTOGGLE_TESTS=OFF >/dev/null || fail "a native tree for the symbolizer would not configure"
"$work/native/toggle-solver-symbolize" -e "$folder/toggle-solver.exe" "$work/run.txt" | tee "$work/looked-up.txt"
grep -q ' dialogue/dialogue\.cpp:[0-9]*$' "$work/looked-up.txt" && grep -q ' startup/main\.cpp:[0-9]*$' "$work/looked-up.txt" \
  || fail "its report does not look up to dialogue/dialogue.cpp and startup/main.cpp"
echo "Windows $cpu zip: the same bytes twice, and its program's report looked up"
