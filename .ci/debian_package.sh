#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# CI: the Debian package as the archive and a sponsor check it, in a new, minimal Debian root
# (13, trixie, by default) that holds only what `apt-get build-dep ./` installs, so that a
# Build-Depends entry left out fails the build. As a user with no home and no network: the source
# package and the packages, with the whole suite and no test skipped; lintian on the .dsc, the
# _source.changes and the binary .changes; blhc on the build's log; autopkgtest on the null runner
# without the dbgsym .deb and with it; the upgrade from the 1.0.0 CPack packages, which must leave
# what a fresh install leaves; piuparts' install, remove and purge; on trixie, the arm64 cross
# build with -Pcross,nocheck, whose program runs under qemu-user and whose report looks up through
# its dbgsym package; last, the package built again with both packages installed. Each step's
# time is shown. Needs root, mmdebstrap, piuparts and the host's apt sources.
#   debian_package.sh [SUITE]
set -euo pipefail
cd "$(dirname "$0")/.."
suite=${1:-trixie}
fail() { echo "Debian package ($suite): $*" >&2; exit 1; }
# The last commit whose package CPack made, at version 1.0.0.
cpack_commit=d86dacc

. .ci/debian_root.sh
started=$SECONDS
new_root "$suite"
useradd --root "$root" --system --user-group --no-create-home --home-dir /nonexistent builder
builder=$(chroot "$root" id -u builder):$(chroot "$root" id -g builder)
tree() { # directory in the root: the tracked files of the current commit's tree, the builder's
  mkdir -p "$root$1"
  git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$root$1"
  chown -R "$builder" "$(dirname "$root$1")"
}
tree /build/toggle-solver
in_root() { # command, run as root
  env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
    DEBIAN_FRONTEND=noninteractive chroot "$root" /bin/bash -c "$1"
}
as_builder() { # directory, command: as a user who is not root, with no home and no network
  unshare --net chroot --userspec="$builder" "$root" env -i HOME=/nonexistent PATH=/usr/bin:/bin TERM=dumb \
    /bin/sh -c "cd $1 && $2"
}
log() { echo "$work/$1.log"; }
failed_tests() { # the log of a package build: each failed test's own output, as ctest --verbose gave it
  local number
  for number in $(sed -n 's/^\t *\([0-9]*\) - .* (Failed)$/\1/p' "$1"); do grep "^$number: " "$1"; done
}
step() { # name, then a command run as root
  in_root "$2" >"$(log "$1")" 2>&1 || { tail -n 60 "$(log "$1")"; fail "failed: $2"; }
}
timed() { echo "-- $1: $((SECONDS - stage_started))s"; stage_started=$SECONDS; }
stage_started=$started
timed "a new root"

step build-dep "apt-get update -q && cd /build/toggle-solver && apt-get build-dep -y -q ./"
timed "apt-get build-dep ./"

# The source package, then the binary packages, each from a clean tree.
as_builder /build/toggle-solver "dpkg-buildpackage -S -us -uc" >"$(log source)" 2>&1 \
  || { tail -n 40 "$(log source)"; fail "the source package was not made"; }
as_builder /build/toggle-solver "dpkg-buildpackage -us -uc -b" >"$(log binary)" 2>&1 \
  || { failed_tests "$(log binary)"; tail -n 60 "$(log binary)"; fail "the packages were not built, with only what build-dep installs"; }
grep -q '^100% tests passed' "$(log binary)" || fail "the package build ran no test suite"
! grep ' (Skipped)$' "$(log binary)" || fail "the package build skipped the tests above: is a Build-Depends entry missing?"
version=$(in_root "dpkg-parsechangelog -l /build/toggle-solver/debian/changelog -S Version")
architecture=$(in_root "dpkg --print-architecture")
debs=("toggle-solver_${version}_$architecture.deb" "toggle-solver-dbgsym_${version}_$architecture.deb")
for deb in "${debs[@]}"; do [ -f "$root/build/$deb" ] || fail "not made: $deb"; done
timed "the source package and the packages built"

# The checks' own tools, now that the builds are done.
step tools "apt-get install -y -q lintian blhc autopkgtest"
as_builder /build "lintian --pedantic -I -E --fail-on error,warning toggle-solver_${version}.dsc toggle-solver_${version}_source.changes toggle-solver_${version}_${architecture}.changes" \
  >"$(log lintian)" 2>&1 || { cat "$(log lintian)"; fail "lintian found errors or warnings"; }
echo "lintian $(in_root 'dpkg-query -W -f "\${Version}" lintian') --pedantic:"
cat "$(log lintian)"
# blhc in its default mode: every compile and link line with dpkg-buildflags' flags, links with -pie.
cp "$(log binary)" "$root/build/binary.log"
in_root "blhc /build/binary.log" >"$(log blhc)" 2>&1 || { cat "$(log blhc)"; fail "blhc found lines without the build flags"; }
timed "lintian and blhc"

# autopkgtest without the dbgsym .deb, as Debian's CI runs it: the look-up is skipped and nothing
# fails (status 2: a test skipped); then with it installed, when every test passes.
autopkgtest_run() { # name, wanted status, the .deb files
  local name=$1 wanted=$2 status=0
  shift 2
  in_root "cd /build/toggle-solver && autopkgtest --no-built-binaries . ${*/#/../} -- null" >"$(log "$name")" 2>&1 || status=$?
  sed -n '/@ summary$/,$p' "$(log "$name")"
  [ "$status" = "$wanted" ] || { cat "$(log "$name")"; fail "autopkgtest $name ended with $status, not $wanted"; }
}
autopkgtest_run autopkgtest-without-dbgsym 2 "${debs[0]}"
grep -q '^look-up  *SKIP ' "$(log autopkgtest-without-dbgsym)" || fail "without the dbgsym package the look-up was not skipped"
! grep -v '^look-up ' <(sed -n '/@ summary$/,$p' "$(log autopkgtest-without-dbgsym)") | grep -q 'SKIP\|FAIL' \
  || fail "without the dbgsym package another test than the look-up did not pass"
# The look-up depends on no dbgsym package, so autopkgtest does not install it: it is installed
# first, as a user who has it installs it.
step purge "apt-get purge -y -q toggle-solver && cd /build && apt-get install -y -q ./${debs[0]} ./${debs[1]}"
autopkgtest_run autopkgtest-with-dbgsym 0 "${debs[@]}"
step purge-tested "apt-get purge -y -q toggle-solver toggle-solver-dbgsym"
timed "autopkgtest without and with the dbgsym package"

# The upgrade from the CPack packages of version 1.0.0, which the old commit's tree builds here.
mkdir -p "$root/build/cpack"
git archive "$cpack_commit" | tar -xf - -C "$root/build/cpack"
chown -R "$builder" "$root/build/cpack"
step cpack-tools "apt-get install -y -q file"
as_builder /build/cpack "cmake -B build -DTOGGLE_TESTS=OFF && cmake --build build && cpack -G DEB --config build/CPackConfig.cmake" \
  >"$(log cpack)" 2>&1 || { tail -n 40 "$(log cpack)"; fail "the 1.0.0 CPack packages were not built"; }
fresh_install() { # where its listing goes
  in_root "find /usr/bin /usr/share/man/man1 /usr/lib/debug /usr/share/doc/toggle-solver /usr/share/doc/toggle-solver-dbgsym \
             \\( -path '/usr/lib/debug/*' -o -name 'toggle-solver*' -o -path '/usr/share/doc/toggle-solver*' \\) \
             -printf '%y %m %p %l\\n' 2>/dev/null | sort; dpkg-query -W 'toggle-solver*'" >"$1" || true
}
step fresh "cd /build && apt-get install -y -q ./${debs[0]} ./${debs[1]}"
fresh_install "$work/fresh"
step fresh-purge "apt-get purge -y -q toggle-solver toggle-solver-dbgsym"
step old "cd /build/cpack/build && apt-get install -y -q ./toggle-solver_1.0.0_$architecture.deb ./toggle-solver-dbgsym_1.0.0_$architecture.deb"
# What docs/package.md tells a user to do before the upgrade: dpkg does not replace the old dbgsym
# package's directory with the new one's symlink.
step upgrade "rm -rf /usr/share/doc/toggle-solver-dbgsym && cd /build && apt-get install -y -q ./${debs[0]} ./${debs[1]}"
fresh_install "$work/upgraded"
diff -u "$work/fresh" "$work/upgraded" || fail "the upgrade from the CPack packages left another system than a fresh install"
step upgrade-purge "apt-get purge -y -q toggle-solver toggle-solver-dbgsym"
timed "the upgrade from the 1.0.0 CPack packages"

# piuparts, on the host, in a root of its own made from the same sources: install, remove and purge
# of toggle-solver, then of both. Debian 13's debconf leaves its directory /var/cache/debconf/tmp.ci
# in the root, which Debian 12's piuparts does not know and reports as left by the packages, which
# never touch debconf: that one false alarm is ignored by name.
mmdebstrap --variant=minbase --quiet "$suite" "$work/base.tar.gz" "${sources[@]}" </dev/null
# Its mirror, the first of the sources (deb822 or one-line).
mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p; s/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\).*/\2/p' "${sources[@]}" | head -n 1)
mirror="${mirror%/} main"
for set in "${debs[0]}" "${debs[0]} ${debs[1]}"; do
  # shellcheck disable=SC2086 # each set is a list of files
  (cd "$root/build" && piuparts --basetgz="$work/base.tar.gz" --mirror="$mirror" --distribution="$suite" --warn-on-debsums-errors \
     --ignore=/var/cache/debconf/tmp.ci/ \
     --no-upgrade-test $set) >"$(log piuparts)" 2>&1 || { tail -n 60 "$(log piuparts)"; fail "piuparts failed on $set"; }
  tail -n 1 "$(log piuparts)"
done
timed "piuparts"

if [ "$suite" = trixie ]; then
  # The arm64 build, as Debian cross-builds: only what build-dep installs for the host architecture
  # beside the cross compiler of crossbuild-essential and the C and C++ libraries for arm64, which
  # a cross build daemon (sbuild) installs as a native one installs build-essential, and which
  # build-dep does not; no test run. Its program under
  # qemu-user, and its report looked up through its dbgsym package with the symbolizer of the
  # package and the cross binutils.
  step cross-build-dep "dpkg --add-architecture arm64 && apt-get update -q && cd /build/toggle-solver && apt-get install -y -q crossbuild-essential-arm64 qemu-user && apt-get install -y -q libc6-dev:arm64 libstdc++-\$(aarch64-linux-gnu-g++ -dumpversion | cut -d. -f1)-dev:arm64 && apt-get build-dep -y -q -a arm64 ./"
  tree /build/arm64/toggle-solver
  as_builder /build/arm64/toggle-solver "dpkg-buildpackage -a arm64 -Pcross,nocheck -us -uc -b" >"$(log cross)" 2>&1 \
    || { grep -A 12 '^CMake Error' "$(log cross)" || tail -n 60 "$(log cross)"; fail "the arm64 cross build failed"; }
  ! grep -q 'Test project' "$(log cross)" || fail "the cross build ran tests"
  step cross-install "cd /build/arm64 && apt-get install -y -q ./toggle-solver_${version}_arm64.deb ./toggle-solver-dbgsym_${version}_arm64.deb"
  in_root "file -L /usr/bin/toggle-solver && sh /build/arm64/toggle-solver/tests/support/all_off_dialogue.sh qemu-aarch64 /usr/bin/toggle-solver" \
    >"$(log cross-run)" 2>&1 || { cat "$(log cross-run)"; fail "the arm64 program under qemu did not write the fixture's dialogue"; }
  cat "$(log cross-run)"
  echo "the arm64 program under qemu-aarch64 wrote the fixture's dialogue byte for byte"
  in_root "printf '40000\\n' | qemu-aarch64 /usr/bin/toggle-solver | ADDR2LINE=aarch64-linux-gnu-addr2line toggle-solver-symbolize" >"$(log cross-look-up)" 2>&1 || true
  cat "$(log cross-look-up)"
  grep -q ' main startup/main\.cpp:[0-9]' "$(log cross-look-up)" || fail "the arm64 program's report did not look up through its dbgsym package"
  step cross-purge "apt-get purge -y -q toggle-solver:arm64 toggle-solver-dbgsym:arm64"
  timed "the arm64 cross build, run under qemu and looked up"
fi

# With both packages of this commit installed, the package builds and passes its tests again.
step installed-packages "cd /build && apt-get install -y -q ./${debs[0]} ./${debs[1]}"
tree /build/again/toggle-solver
as_builder /build/again/toggle-solver "dpkg-buildpackage -us -uc -b" >"$(log installed)" 2>&1 \
  || { failed_tests "$(log installed)"; tail -n 30 "$(log installed)"; fail "with both packages installed the package build failed"; }
grep -q '^100% tests passed' "$(log installed)" || fail "the package build with both installed ran no test suite"
timed "the package built again with both packages installed"

echo "Debian package ($suite): passed in $((SECONDS - started))s"
