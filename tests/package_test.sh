#!/usr/bin/env bash
# Show that the Debian package is sound: cpack -G DEB builds the program's package and its debug
# package, lintian finds no error and no warning in either, and, unpacked into a scratch root,
# the installed program runs a transcript and its report is looked up through the debug package.
# Argument: a build tree of the program.
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
packages=("$scratch"/*.deb)
[ ${#packages[@]} -eq 2 ] || fail "expected the program's package and its debug package, got: ${packages[*]}"

for package in "${packages[@]}"; do dpkg -x "$package" "$scratch/root"; done
program=$scratch/root/usr/bin/toggle-solver
expected=$(printf 'please write down the %s\r\n' 1 2 3 4 5 6 7 8 9; printf 'the answer is\r\n1 3 5 7 9 \r\nVendrix chu pin\r\n')
actual=$(printf '0\n0\n0\n0\n0\n0\n0\n0\n0\n\n\n' | "$program")
[ "$actual" = "$expected" ] || fail "the packaged program wrote: $actual"
looked_up=$(printf '40000\n' | "$program" | "$scratch/root/usr/bin/toggle-solver-symbolize" || true)
grep -q ' dialogue::main() dialogue/dialogue\.cpp:[0-9]' <<<"$looked_up" || fail "the report did not look up: $looked_up"
grep -q ' main startup/main\.cpp:[0-9]' <<<"$looked_up" || fail "the report did not look up: $looked_up"

# Informational tags are shown; an error or a warning fails.
lintian --display-info --fail-on error,warning "${packages[@]}" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error,warning "${packages[@]}" >/dev/null 2>&1 || fail "lintian found errors or warnings"
echo "packaged, unpacked, run, looked up, and passed by lintian"
