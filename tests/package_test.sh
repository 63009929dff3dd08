#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that the Debian package is sound: cpack -G DEB, run elsewhere and under umask 000, leaves
# the program's package and its debug package in the build tree and nothing where it was run, and
# makes the same packages bit for bit under umask 077; every directory in them is 0755, every
# file 0644 and every program 0755, and every ar member 0644, also after a member of odd length;
# every time stamp is the changelog's; each package has a summary of its own; lintian finds no error
# and no warning in either; and, unpacked into a scratch root, the installed program runs a
# transcript and its report is looked up through the debug package.
# Argument: a build tree of the program.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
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
# The ar members of a .deb, as dpkg-deb writes them: 0644, owned by root, each header whole and
# in its place, as ar tv and the headers' own bytes show.
members_are_0644() { # package
  local mode owner name
  while read -r mode owner _ _ _ _ _ name; do
    [ "$mode" = rw-r--r-- ] && [ "$owner" = 0/0 ] || fail "$(basename "$1"): its ar member $name is $mode $owner, not rw-r--r-- 0/0"
  done < <(ar tv "$1")
  [[ "$(ar t "$1" | tr '\n' ' ')" =~ ^"debian-binary control.tar."[a-z]+" data.tar."[a-z]+" "$ ]] || fail "$(basename "$1") holds the members $(ar t "$1")"
  perl -e 'open(my $deb, "<:raw", $ARGV[0]) or die "$!\n"; read($deb, my $magic, 8); $magic eq "!<arch>\n" or die "no ar archive\n";
    while (read($deb, my $header, 60) == 60) {
      my ($name, $uid, $gid, $mode, $size, $end) = unpack("A16 x12 a6 a6 a8 A10 a2", $header);
      $end eq "`\n" && $uid eq "0     " && $gid eq "0     " && $mode eq "100644  "
        or die "the header of $name reads uid [$uid] gid [$gid] mode [$mode] end [$end]\n";
      seek($deb, $size + $size % 2, 1);
    }' "$1" || fail "$(basename "$1"): an ar header is not as dpkg-deb writes it"
}
for package in "${packages[@]}"; do members_are_0644 "$package"; done
# Every entry's time stamp is the date of the changelog's latest entry, with git or without.
release=$(TZ=UTC date -d "$(sed -n 's/^ -- .*  \(.*\)$/\1/p' "$source/packaging/changelog" | head -n 1)" '+%Y-%m-%d %H:%M')
for package in "${packages[@]}"; do
  while read -r _ _ _ day time name; do
    [ "$day $time" = "$release" ] || fail "$(basename "$package"): $name is dated $day $time, not $release as the changelog"
  done < <(TZ=UTC dpkg-deb -c "$package")
done

# The member modes are set right after a member of odd length, which ar follows with a pad byte:
# a small package, made under umask 077 with the same fix, whose payload is grown until its
# control or data member has an odd length.
odd=$scratch/odd-member
mkdir "$odd"
cat >"$odd/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.20)
project(odd-member VERSION 1.0 LANGUAGES NONE)
install(FILES payload DESTINATION share/odd-member)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "nobody <nobody@example.invalid>")
set(CPACK_POST_BUILD_SCRIPTS "$source/cmake/deb_member_modes.cmake")
include(CPack)
END
: >"$odd/payload"
cmake -S "$odd" -B "$odd/build" >/dev/null
odd_package=
for _ in $(seq 16); do
  head -c 7 /dev/urandom >>"$odd/payload"
  rm -f "$odd"/build/*.deb
  (umask 077 && cd "$odd/build" && cpack -G DEB >/dev/null)
  odd_package=$(ls "$odd"/build/*.deb)
  if ar tv "$odd_package" | awk '$NF != "debian-binary" && $3 % 2 { found = 1 } END { exit !found }'; then break; fi
  odd_package=
done
[ -n "$odd_package" ] || fail "no package with a member of odd length came of 16 payloads"
dpkg-deb --info "$odd_package" >/dev/null || fail "dpkg-deb cannot read the package with a member of odd length"
dpkg-deb -c "$odd_package" >/dev/null || fail "dpkg-deb cannot list the package with a member of odd length"
members_are_0644 "$odd_package"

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
