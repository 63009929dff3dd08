#!/usr/bin/env bash
# Show that the Debian package is sound: cpack -G DEB, run elsewhere and under umask 000, leaves
# the program's package and its debug package in the build tree and nothing where it was run, and
# makes the same packages bit for bit under umask 077; every directory in them is 0755, every
# file 0644 and every program 0755; each package has a summary of its own; lintian finds no error
# and no warning in either; and, unpacked into a scratch root, the installed program runs a
# transcript and its report is looked up through the debug package.
# Argument: a build tree of the program.
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }

rm -f "$build"/toggle-solver_*.deb "$build"/toggle-solver-dbgsym_*.deb
mkdir "$scratch/run-here"
(cd "$scratch/run-here" && umask 000 && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
left=$(ls -A "$scratch/run-here")
[ -z "$left" ] || fail "cpack left in the directory it was run from: $left"
packages=("$build"/toggle-solver_*.deb "$build"/toggle-solver-dbgsym_*.deb)
for package in "${packages[@]}"; do [ -f "$package" ] || fail "not in the build tree: $package"; done
# A umask that takes more away gives the same packages, bit for bit.
(umask 077 && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/umask-077" >/dev/null)
for package in "${packages[@]}"; do
  cmp -s "$package" "$scratch/umask-077/$(basename "$package")" || fail "$(basename "$package") differs when made under umask 077"
done

for package in "${packages[@]}"; do
  # Lines of tar tv: mode, owner, size, date, time, name.
  while read -r mode owner _ _ _ name; do
    case $mode in
      d*) wanted=drwxr-xr-x ;;
      -*) if [[ $name == ./usr/bin/* ]]; then wanted=-rwxr-xr-x; else wanted=-rw-r--r--; fi ;;
      *) fail "$(basename "$package"): $name is neither a file nor a directory: $mode" ;;
    esac
    [ "$mode" = "$wanted" ] || fail "$(basename "$package"): $name is $mode, not $wanted"
    [ "$owner" = root/root ] || fail "$(basename "$package"): $name belongs to $owner"
  done < <(dpkg-deb -c "$package")
done
summary() { dpkg-deb -f "$1" Description | head -n 1; }
[ "$(summary "${packages[0]}")" != "$(summary "${packages[1]}")" ] || fail "both packages have the summary: $(summary "${packages[0]}")"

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
