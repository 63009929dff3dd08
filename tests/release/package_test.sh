#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that the release tarball and the Debian package made from it are sound. The dist target
# of two clones of the current commit gives the same tarball, bit for bit, holding exactly the
# files that git tracks, 0644 or 0755 and owned by 0/0; without git, or outside a checkout, dist
# says why in one line. Unpacked, dpkg-buildpackage under umask 000 makes toggle-solver and
# toggle-solver-dbgsym, its whole suite passed and none of its tests skipped: every directory in
# them is 0755, every file 0644 and every program 0755, all owned by root; their ar members are
# as dpkg-deb writes them; every time stamp is the changelog's; each package has a summary of its own; lintian --pedantic finds no error and no
# warning; and, unpacked into a scratch root, the program runs a transcript and its report is
# looked up through the dbgsym package. A second build, in another directory and under another
# umask, time zone and locale, makes the same .deb files; and DEB_BUILD_OPTIONS nocheck, nostrip
# and parallel=N are honoured, and so is a SOURCE_DATE_EPOCH that the user gives.
# Argument, optional: the number of jobs of each build (default: the processors).
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${1:-$(nproc)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }
command -v git >/dev/null || fail "the package test makes the release tarball, which needs git"
locale -a | grep -qx 'et_EE.utf8' || fail "the second build runs in the locale et_EE.UTF-8 (Debian: locales-all)"
version=$(sed -n '1s/^toggle-solver (\([^)]*\)).*/\1/p' "$source/debian/changelog")
architecture=$(dpkg --print-architecture)
name=toggle-solver-$version

# The tarball from two clones that lie apart and were checked out under different umasks.
dist() { # clone directory
  git clone -q --no-hardlinks "$source" "$1"
  git -C "$1" checkout -q --detach "$(git -C "$source" rev-parse HEAD)"
  cmake -S "$1" -B "$1/build" -DTOGGLE_TESTS=OFF >/dev/null
  cmake --build "$1/build" --target dist >/dev/null
}
(umask 022 && dist "$scratch/clone")
(umask 077 && dist "$scratch/elsewhere/another-clone")
tarball=$scratch/clone/build/$name.tar.gz
cmp "$tarball" "$scratch/elsewhere/another-clone/build/$name.tar.gz" || fail "two clones made different tarballs"
tracked=$(git -C "$scratch/clone" ls-files | sort)
held=$(tar -tzf "$tarball" | grep -v '/$' | sed "s|^$name/||" | sort)
[ "$held" = "$tracked" ] || fail "the tarball does not hold what git tracks: $(diff <(echo "$tracked") <(echo "$held") | head)"
commit_time=$(git -C "$scratch/clone" log -1 --format=%ct)
while read -r mode owner _ day time entry; do
  case $mode in
    d*) wanted=drwxr-xr-x ;;
    *) wanted=$([ -x "$scratch/clone/${entry#"$name/"}" ] && echo -rwxr-xr-x || echo -rw-r--r--) ;;
  esac
  [ "$mode" = "$wanted" ] && [ "$owner" = 0/0 ] || fail "the tarball holds $entry as $mode $owner"
  [ "$(TZ=UTC date -d "@$commit_time" '+%Y-%m-%d %H:%M')" = "$day $time" ] || fail "the tarball dates $entry $day $time"
done < <(TZ=UTC tar --numeric-owner -tvzf "$tarball" | grep -v '^g')
# Without git, and outside a checkout, dist says why, in one line, and makes nothing.
mkdir "$scratch/no-git"
ln -s "$(command -v gzip)" "$scratch/no-git/gzip"
dist_fails() { # what is wrong, the message wanted, then the command
  local what=$1 wanted=$2 message
  shift 2
  if message=$("$@" 2>&1 >/dev/null); then fail "dist made a tarball $what"; fi
  [ "$(wc -l <<<"$message")" = 1 ] && grep -q "^dist: .*$wanted" <<<"$message" || fail "dist $what said: $message"
  [ ! -e "$scratch/failed.tar.gz" ] || fail "dist $what left a tarball"
}
dist_fails "without git" "git is not installed" \
  env PATH="$scratch/no-git" /bin/sh "$source/cmake/dist.sh" "$scratch/clone" "$name" "$scratch/failed.tar.gz"
mkdir "$scratch/unpacked"
tar -xzf "$tarball" -C "$scratch/unpacked"
dist_fails "outside a checkout" "is no git checkout" \
  sh "$source/cmake/dist.sh" "$scratch/unpacked/$name" "$name" "$scratch/failed.tar.gz"

# Each build: the tarball unpacked in a directory of its own, built there with dpkg-buildpackage,
# which leaves the packages beside the tree.
package_build() { # directory, umask, then environment settings
  local directory=$1 mask=$2
  shift 2
  mkdir -p "$directory"
  tar -xzf "$tarball" -C "$directory"
  (cd "$directory/$name" && umask "$mask" && env "$@" dpkg-buildpackage -us -uc -b >"$directory/build.log" 2>&1) \
    || { tail -n 40 "$directory/build.log"; fail "dpkg-buildpackage failed in $directory"; }
}
one=$scratch/one
package_build "$one" 000 TZ=UTC LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS="parallel=$jobs"
packages=("$one/toggle-solver_${version}_$architecture.deb" "$one/toggle-solver-dbgsym_${version}_$architecture.deb")
for package in "${packages[@]}"; do [ -f "$package" ] || fail "not made: $package"; done
grep -q "make -j$jobs" "$one/build.log" || fail "the build did not run $jobs jobs, as parallel=$jobs asks"
grep -q '^100% tests passed' "$one/build.log" || fail "the build did not pass the test suite"
# No test skips in the package build: what it needs is in Build-Depends, and docs/package.md says
# where a build daemon may still make one skip.
! grep ' (Skipped)$' "$one/build.log" || fail "the package build skipped the tests above"

# In both packages: modes, owners and every time stamp, the date of the changelog's latest entry.
release=$(TZ=UTC date -d "$(dpkg-parsechangelog -l "$source/debian/changelog" -S Date)" '+%Y-%m-%d %H:%M')
for package in "${packages[@]}"; do
  # Lines of tar tv: mode, owner, size, date, time, name.
  while read -r mode owner _ day time entry _; do
    case $mode in
      d*) wanted=drwxr-xr-x ;;
      l*) wanted=lrwxrwxrwx ;;
      -*) if [[ $entry == ./usr/bin/* ]]; then wanted=-rwxr-xr-x; else wanted=-rw-r--r--; fi ;;
      *) fail "$(basename "$package"): $entry is neither a file, a link nor a directory: $mode" ;;
    esac
    [ "$mode" = "$wanted" ] || fail "$(basename "$package"): $entry is $mode, not $wanted"
    [ "$owner" = root/root ] || fail "$(basename "$package"): $entry belongs to $owner"
    [ "$day $time" = "$release" ] || fail "$(basename "$package"): $entry is dated $day $time, not $release as the changelog"
  done < <(TZ=UTC dpkg-deb -c "$package")
  # The ar members, as dpkg-deb writes them: 0644, owned by 0/0, in dpkg's order.
  while read -r mode owner _ _ _ _ _ member; do
    [ "$mode" = rw-r--r-- ] && [ "$owner" = 0/0 ] || fail "$(basename "$package"): its ar member $member is $mode $owner"
  done < <(ar tv "$package")
  [[ "$(ar t "$package" | tr '\n' ' ')" =~ ^"debian-binary control.tar."[a-z]+" data.tar."[a-z]+" "$ ]] \
    || fail "$(basename "$package") holds the members $(ar t "$package")"
done
summary() { dpkg-deb -f "$1" Description | head -n 1; }
[ "$(summary "${packages[0]}")" != "$(summary "${packages[1]}")" ] || fail "both packages have the summary: $(summary "${packages[0]}")"

# Informational and pedantic tags are shown; an error or a warning fails.
lintian --pedantic -I -E --fail-on error,warning "$one/toggle-solver_${version}_$architecture.changes" 2>&1 \
  | grep -v 'running with root privileges' || fail "lintian found errors or warnings"

for package in "${packages[@]}"; do dpkg -x "$package" "$scratch/root"; done
program=$scratch/root/usr/bin/toggle-solver
if readelf -S "$program" | grep -q '\.debug_'; then fail "the packaged program is not stripped"; fi
sh "$source/tests/support/all_off_dialogue.sh" "$program" || fail "the packaged program's dialogue is not the fixture's"
# addr2line finds the dbgsym package's debug file under /usr/lib/debug, here the unpacked one,
# mounted there for the look-up alone.
looked_up=$(printf '40000\n' | "$program" | unshare -rm sh -c 'mount --bind "$1" /usr/lib/debug && shift && exec "$@"' sh \
  "$scratch/root/usr/lib/debug" "$scratch/root/usr/bin/toggle-solver-symbolize" 2>&1 || true)
grep -q ' dialogue::main() dialogue/dialogue\.cpp:[0-9]' <<<"$looked_up" || fail "the report did not look up: $looked_up"
grep -q ' main startup/main\.cpp:[0-9]' <<<"$looked_up" || fail "the report did not look up: $looked_up"

# Another directory, umask, time zone and locale, and no test run, make the same packages.
other=$scratch/a/much/longer/way
package_build "$other" 077 TZ=Pacific/Kiritimati LC_ALL=et_EE.UTF-8 DEB_BUILD_OPTIONS="nocheck parallel=$jobs"
for package in "${packages[@]}"; do
  cmp -s "$package" "$other/$(basename "$package")" || fail "$(basename "$package") differs when built elsewhere"
done
grep -q 'Test project' "$other/build.log" && fail "DEB_BUILD_OPTIONS=nocheck ran the tests"

# nostrip: the program keeps its debug information and no dbgsym package is made. A
# SOURCE_DATE_EPOCH that the user gives dates every entry instead of the changelog.
kept=$scratch/kept
given_time=1700000000
package_build "$kept" 022 SOURCE_DATE_EPOCH=$given_time DEB_BUILD_OPTIONS="nostrip nocheck parallel=2"
given_date=$(TZ=UTC date -d "@$given_time" '+%Y-%m-%d %H:%M')
while read -r _ _ _ day time entry _; do
  [ "$day $time" = "$given_date" ] || fail "with SOURCE_DATE_EPOCH=$given_time, $entry is dated $day $time, not $given_date"
done < <(TZ=UTC dpkg-deb -c "$kept/toggle-solver_${version}_$architecture.deb")
grep -q 'make -j2' "$kept/build.log" || fail "the build did not run 2 jobs, as parallel=2 asks"
[ ! -e "$kept/toggle-solver-dbgsym_${version}_$architecture.deb" ] || fail "DEB_BUILD_OPTIONS=nostrip made a dbgsym package"
dpkg -x "$kept/toggle-solver_${version}_$architecture.deb" "$kept/root"
readelf -S "$kept/root/usr/bin/toggle-solver" | grep -q '\.debug_line' || fail "DEB_BUILD_OPTIONS=nostrip stripped the program"
looked_up=$(printf '40000\n' | "$kept/root/usr/bin/toggle-solver" | "$kept/root/usr/bin/toggle-solver-symbolize" 2>&1 || true)
grep -q ' main startup/main\.cpp:[0-9]' <<<"$looked_up" || fail "the unstripped package's report did not look up: $looked_up"
echo "two clones made one tarball; packaged from it, unpacked, run, looked up, passed by lintian, rebuilt alike, and built with nocheck, nostrip and parallel"
