#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# CI: on a new, minimal Debian root (12, bookworm, by default), the README's Prerequisites command,
# both lines of its Quick start with no CMake warning, and its lines that install the program and
# remove it through GNU Stow (its optional prerequisite) and that build, install and remove its
# Debian packages, taken from the README as it
# stands, so that this fails when the README does. The package is built as a user who is not
# root, with no home and no network; lintian, a second build compared bit for bit, and the
# autopkgtest tests on the null runner check what it made. Needs root, mmdebstrap and the host's apt sources, which the new root is made from.
#   new_debian_root.sh [SUITE]
set -euo pipefail
cd "$(dirname "$0")/.."
suite=${1:-bookworm}
fail() { echo "new Debian root ($suite): $*" >&2; exit 1; }

# The lines of the Nth code block (the first by default) under a README heading.
readme_block() {
  awk -v heading="## $1" -v wanted="${2:-1}" '
    $0 == heading { inside = 1; next }
    inside && /^## / { exit }
    inside && /^```/ { if (block == wanted) exit; if (!open) block++; open = !open; next }
    open && block == wanted { print }' README.md
}
prerequisites=$(readme_block Prerequisites)
mapfile -t quick_start < <(readme_block "Quick start")
mapfile -t install < <(readme_block "Installing and removing" 1)
mapfile -t package < <(readme_block "Installing and removing" 2)
[ -n "$prerequisites" ] && [ "$(wc -l <<<"$prerequisites")" -eq 1 ] \
  || fail "the README's Prerequisites has no one-line command: '$prerequisites'"
[[ $prerequisites == *"apt-get install "* ]] || fail "the Prerequisites command installs nothing: $prerequisites"
[ ${#quick_start[@]} -eq 2 ] || fail "the README's Quick start has ${#quick_start[@]} lines, not 2"
[[ ${install[0]-} == "cmake --install "* && ${install[-1]} == "stow "*" -D "* ]] \
  || fail "the README's install block is not cmake --install ... stow -D: ${install[*]}"
[[ ${package[0]-} == "apt-get build-dep "* && ${package[1]-} == "dpkg-buildpackage "* && ${package[-1]} == "apt-get remove "* ]] \
  || fail "the README's package block is not apt-get build-dep, dpkg-buildpackage ... apt-get remove: ${package[*]}"

. .ci/debian_root.sh
started=$SECONDS
new_root "$suite"
made=$SECONDS

# The tree as it is checked out, where a new user would have cloned it.
mkdir "$root/root/toggle-solver"
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$root/root/toggle-solver"

in_root() { # command, run by a login shell's plain environment in the source tree
  env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
    chroot "$root" /bin/bash -c "cd /root/toggle-solver && $1"
}

echo "== Prerequisites: $prerequisites"
# apt asks before it installs; the answer is typed as a user would.
(yes || true) | in_root "$prerequisites"
installed=$SECONDS

# CMake's own warnings, such as those of a policy the build leaves unset, count as failures here.
no_cmake_warning() { # log, what printed it
  ! grep -B2 -A8 '^CMake [A-Za-z ]*Warning' "$1" || fail "$2 printed a CMake warning"
}

echo "== Quick start, first line, answering the dialogue: ${quick_start[0]}"
in_root "${quick_start[0]}" <tests/fixtures/all-off.input >"$work/first.log" 2>&1 \
  || { cat "$work/first.log"; fail "the Quick start's first line failed"; }
# The program's dialogue ends the log, after the build's lines.
tail -c "$(stat -c %s tests/fixtures/all-off.transcript)" "$work/first.log" | cmp -s - tests/fixtures/all-off.transcript \
  || { tail -n 14 "$work/first.log" | od -c; fail "the dialogue is not that of tests/fixtures/all-off.transcript"; }
no_cmake_warning "$work/first.log" "the Quick start's first line"
echo "the dialogue answered 1 3 5 7 9"

echo "== Quick start, second line: ${quick_start[1]}"
in_root "${quick_start[1]}" </dev/null 2>&1 | tee "$work/second.log"
no_cmake_warning "$work/second.log" "the Quick start's second line"
built=$SECONDS

step() { # README line, log
  in_root "$1" >"$2" 2>&1 || { cat "$2"; fail "failed: $1"; }
}
# GNU Stow, the README's optional prerequisite, which its install block uses; and /usr/local as
# the new root holds it before the install, to compare with once stow -D has removed its links.
echo "== the optional prerequisite: apt-get install stow"
step "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq stow" "$work/tools.log"
# The suite skipped its install through Stow without it; with it, that test runs.
step "ctest --test-dir build -R '^install_with_stow\$' --output-on-failure" "$work/stow-test.log"
grep -q 'install_with_stow .* Passed' "$work/stow-test.log" || { cat "$work/stow-test.log"; fail "the install through Stow did not pass"; }
usr_local() { find "$root/usr/local" -path "$root/usr/local/stow" -prune -o -printf '%P %y %m %l\n' | LC_ALL=C sort; }
usr_local_before=$(usr_local)
for line in "${install[@]}"; do
  echo "== Installing and removing: $line"
  step "$line" "$work/install.log"
  if [[ $line == "man "* ]]; then
    grep -q 'solve the three-by-three toggle puzzle' "$work/install.log" \
      || { cat "$work/install.log"; fail "$line did not show the manual page"; }
  fi
done
[ -x "$root/usr/local/stow/toggle-solver/bin/toggle-solver" ] || fail "the install is not in /usr/local/stow/toggle-solver"
[ "$(usr_local)" = "$usr_local_before" ] \
  || fail "stow -D did not leave /usr/local as it was: $(diff <(echo "$usr_local_before") <(usr_local))"

# The package is built from a tree of its own, as a user who is not root, has no home and no
# network, as a build daemon builds; its parent directory, where the packages land, is the user's.
useradd --root "$root" --system --user-group --no-create-home --home-dir /nonexistent builder
builder=$(chroot "$root" id -u builder):$(chroot "$root" id -g builder)
mkdir -p "$root/build/toggle-solver"
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$root/build/toggle-solver"
chown -R "$builder" "$root/build"
as_builder() { # directory, umask, command, then environment settings
  local directory=$1 mask=$2 command=$3
  shift 3
  unshare --net chroot --userspec="$builder" "$root" env -i HOME=/nonexistent PATH=/usr/bin:/bin TERM=dumb "$@" \
    /bin/sh -c "cd $directory && umask $mask && $command"
}
in_package_tree() { # command, run as root in the package's tree
  env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
    chroot "$root" /bin/bash -c "cd /build/toggle-solver && $1"
}
packaged=$SECONDS
debs=()
for line in "${package[@]}"; do
  echo "== The Debian package: $line"
  if [[ $line == "dpkg-buildpackage "* ]]; then
    started_build=$SECONDS
    as_builder /build/toggle-solver 022 "$line" >"$work/package.log" 2>&1 \
      || { tail -n 60 "$work/package.log"; fail "failed, as a user with no home and no network: $line"; }
    build_seconds=$((SECONDS - started_build))
    grep -q '^100% tests passed' "$work/package.log" || fail "the package build ran no test suite"
    mapfile -t debs < <(cd "$root/build" && ls ./*.deb)
    [ ${#debs[@]} = 2 ] || fail "the package build made ${debs[*]}"
    echo "built ${debs[*]} in ${build_seconds}s"
    echo "== lintian --pedantic on what the build made"
    step "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq lintian autopkgtest" "$work/tools.log"
    as_builder /build 022 "lintian --pedantic -I -E --fail-on error,warning toggle-solver_*.changes" >"$work/lintian.log" 2>&1 \
      || { cat "$work/lintian.log"; fail "lintian found errors or warnings"; }
    cat "$work/lintian.log"
    echo "== the package built again, in another directory, umask, time zone and locale, and compared"
    mkdir -p "$root/build/again/and/further"
    cp -a "$root/build/toggle-solver" "$root/build/again/and/further/"
    rm -rf "$root/build/again/and/further/toggle-solver/obj-"*
    chown -R "$builder" "$root/build/again"
    as_builder /build/again/and/further/toggle-solver 077 "$line" TZ=XYZ-14 LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS=nocheck \
      >"$work/again.log" 2>&1 || { tail -n 60 "$work/again.log"; fail "the second build failed"; }
    for deb in "${debs[@]}"; do
      cmp "$root/build/$deb" "$root/build/again/and/further/$deb" || fail "$deb differs when built again"
    done
    echo "the same packages, bit for bit"
    continue
  fi
  # apt asks before it installs or removes; the answer is typed as a user would.
  (yes || true) | in_package_tree "$line" >"$work/package.log" 2>&1 || { cat "$work/package.log"; fail "failed: $line"; }
  if [[ $line == "apt-get install "* ]]; then
    # The installed, stripped program's report, looked up with the dbgsym package's debug file.
    step "printf '40000\\n' | toggle-solver | toggle-solver-symbolize" "$work/package.log"
    cat "$work/package.log"
    grep -q ' main startup/main.cpp:[0-9]*$' "$work/package.log" || fail "the packaged program's report did not look up"
    # Without the dbgsym package the symbolizer names it, for the program is the package's.
    step "dpkg -r toggle-solver-dbgsym" "$work/package.log"
    status=0
    in_package_tree "printf '40000\\n' | toggle-solver | toggle-solver-symbolize" >"$work/package.log" 2>&1 || status=$?
    [ $status = 7 ] && grep -q "found no debug file of its build, wanted as /usr/lib/debug/.build-id/.*: install toggle-solver-dbgsym" "$work/package.log" \
      || { cat "$work/package.log"; fail "without the dbgsym package the symbolizer gave $status and not its way out"; }
    in_package_tree "dpkg -i ../toggle-solver-dbgsym_*.deb" >"$work/package.log" 2>&1 || { cat "$work/package.log"; fail "the dbgsym package would not install again"; }
  fi
done
[ ! -e "$root/usr/bin/toggle-solver" ] || fail "apt-get remove left /usr/bin/toggle-solver"
# The look-up through the dbgsym package, which no test depends on, runs where it is installed.
echo "== autopkgtest, null runner, on the packages that the build made, both installed"
in_package_tree "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ${debs[*]/#.\//../} >/dev/null && autopkgtest --no-built-binaries . ${debs[*]/#.\//../} -- null" >"$work/autopkgtest.log" 2>&1 \
  || { cat "$work/autopkgtest.log"; fail "autopkgtest failed"; }
sed -n '/@ summary$/,$p' "$work/autopkgtest.log"

echo "new Debian root ($suite): made in $((made - started))s, prerequisites in $((installed - made))s," \
  "both Quick start lines in $((built - installed))s, installing and removing in $((packaged - built))s," \
  "the package built in ${build_seconds}s and all its steps in $((SECONDS - packaged))s," \
  "$((SECONDS - started))s in all"
