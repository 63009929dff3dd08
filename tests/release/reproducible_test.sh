#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that the Debian packages are reproducible: reprotest builds the release tarball of the
# current commit twice with dpkg-buildpackage (nocheck), the second time with every variation of
# its default set that this machine can make, and the two give the same .deb files bit for bit;
# on a difference it shows what diffoscope finds. Run as root: domain_host needs it.
#   reproducible_test.sh [STORE-DIRECTORY]
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
store=${1:-$work/store}
command -v git >/dev/null || { echo "the reproducibility test builds the release tarball, which needs git"; exit 1; }

git clone -q --no-hardlinks "$source" "$work/clone"
git -C "$work/clone" checkout -q --detach "$(git -C "$source" rev-parse HEAD)"
cmake -S "$work/clone" -B "$work/clone/build" -DTOGGLE_TESTS=OFF >/dev/null
cmake --build "$work/clone/build" --target dist >/dev/null
tar -xzf "$work"/clone/build/toggle-solver-*.tar.gz -C "$work"
tree=$(basename "$work"/toggle-solver-*/)

# All but user_group: reprotest runs another user's build with "sudo -h localhost", which sudo
# 1.9 refuses ("a remote host may only be specified when listing privileges").
variations=(--vary=+all,-user_group)
# The control build gets some of the processors too.
cd "$work"
# The suite is not run: under faketime's preloaded library, whose files take the descriptors that
# a test closes and whose pipes fail man's, it would test faketime; nocheck makes the same packages.
reprotest "${variations[@]}" --min-cpus="$(( $(nproc) > 4 ? 4 : $(nproc) ))" --store-dir="$store" \
  -c 'DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b' "$tree" '../*.deb'
echo "two builds of commit $(git -C "$source" rev-parse --short HEAD) gave the same packages"
