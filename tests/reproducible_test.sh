#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that the Debian packages are reproducible: two builds of the current commit, each from a
# clean clone, give the same .deb files bit for bit, though the second lies in another directory
# and runs under another umask, time zone and locale, on another number of processors and with
# its clock months ahead. reprotest makes both builds and varies all of that; on a difference it
# shows what diffoscope finds. In a git checkout what is tested is the commit: changes not
# committed are left out. Without git, or outside a checkout, it is the tree as it lies, less its
# build trees.
# Argument, optional: a directory in which to keep reprotest's artifacts and differences.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
store=${1:-$work/store}

if command -v git >/dev/null && git rev-parse --verify -q HEAD >/dev/null 2>&1; then
  git clone -q --no-hardlinks . "$work/source"
  git -C "$work/source" checkout -q --detach "$(git rev-parse HEAD)"
  built="commit $(git rev-parse --short HEAD)"
else
  # A build tree is any directory that holds a CMakeCache.txt.
  excluded=(--exclude=./.git)
  while IFS= read -r -d '' cache; do excluded+=("--exclude=$(dirname "$cache")"); done \
    < <(find . -name CMakeCache.txt -print0)
  mkdir "$work/source"
  tar -c "${excluded[@]}" . | tar -x -C "$work/source"
  built="the tree $(pwd)"
fi

# The tests are not part of the package, so they are not built; nproc follows the processors
# that reprotest gives each build.
build='cmake -B build -DTOGGLE_TESTS=OFF >/dev/null
cmake --build build --parallel "$(nproc)" >/dev/null
cpack -G DEB --config build/CPackConfig.cmake >/dev/null'

cd "$work"
reprotest --vary=-all,+build_path,+umask,+timezone,+locales,+num_cpus,+time \
          --store-dir="$store" -c "$build" source 'build/*.deb'
echo "two builds of $built gave the same packages"
