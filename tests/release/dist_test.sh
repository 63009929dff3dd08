#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that cmake/dist.sh, which the dist target runs, makes the tarball of a clean checkout and
# refuses, in one line on standard error and with a status other than 0, a tree that its last
# commit does not describe: tracked files changed or staged since the commit, a project() version
# that is not the commit's, a tree that lies inside another checkout (one that tracks it too), a
# tree outside any checkout. And that a failure part way, a gzip that fails or a full disk, leaves
# nothing in the directory of the tarball: no partial tarball, no .tar, no .part. Each case is made
# in a small checkout of its own, so that it holds in the project's tarball too, which has no .git.
# The full disk is a small tmpfs in a mount namespace, which needs root or a user namespace.
# Argument: cmake/dist.sh.
set -euo pipefail
dist=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
command -v git >/dev/null || { echo "skipped: git is not installed (Debian: git), which dist makes the tarball with"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$case: $*"; exit 1; }
# git as on a machine of no one's settings, finding no checkout above the scratch directory.
export GIT_CEILING_DIRECTORIES=$scratch GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=dist GIT_AUTHOR_EMAIL=dist@example.org GIT_COMMITTER_NAME=dist GIT_COMMITTER_EMAIL=dist@example.org
name=toggle-solver-1.0.0

# A checkout as the project's: CMakeLists.txt names the version, docs/ holds a page, and data that
# gzip cannot make smaller is some 300 KiB, so that a small disk fills part way.
new_checkout() { # directory
  mkdir -p "$1/docs"
  printf 'project(toggle-solver VERSION 1.0.0 LANGUAGES CXX\n        DESCRIPTION "a puzzle")\n' >"$1/CMakeLists.txt"
  echo "a page" >"$1/docs/page.md"
  head -c 300000 /dev/urandom >"$1/data"
  git -C "$1" init -q
  git -C "$1" add .
  git -C "$1" commit -q -m "the sources"
}

# What each case does to its checkout, $tree (or to where the tree lies, $work), before dist runs.
clean() { :; }
changed() { echo "more" >>"$tree/docs/page.md"; }
staged() { changed; git -C "$tree" add docs/page.md; }
new_version() { sed -i 's/VERSION 1.0.0/VERSION 1.0.1/' "$tree/CMakeLists.txt"; }
# The tree unpacked from a tarball into another repository, which does not track it, or does and
# ignores its docs/.
inside_another() { rm -rf "$tree/.git"; git -C "$work" init -q; }
tracked_by_another() {
  inside_another
  echo "docs/" >"$work/.gitignore"
  git -C "$work" add .
  git -C "$work" commit -q -m "another project, holding the tree"
}
no_checkout() { rm -rf "$tree/.git"; }
# A gzip that writes part of its output and fails.
failing_gzip() {
  mkdir "$work/bin"
  printf '#!/bin/sh\nhead -c 4096\necho "gzip: write error" >&2\nexit 1\n' >"$work/bin/gzip"
  chmod +x "$work/bin/gzip"
}

# How dist runs: as the dist target runs it, or with its output directory a tmpfs of this many KiB.
full_disk_unavailable=
if [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null; then
  in_namespace=(unshare --mount)
elif unshare --user --map-root-user --mount true 2>/dev/null; then
  in_namespace=(unshare --user --map-root-user --mount)
else
  full_disk_unavailable="no mount namespace can be made here (it needs root or user namespaces)"
fi
run_dist() { # how: plain, or the tmpfs's size in KiB
  local path=$PATH
  [ ! -d "$work/bin" ] || path=$work/bin:$PATH
  if [ "$1" = plain ]; then
    local status=0
    PATH=$path sh "$dist" "$tree" "$name" "$out/$name.tar.gz" >/dev/null 2>"$work/said" || status=$?
    ls -A "$out" >"$work/left"
    return $status
  fi
  # The tmpfs goes with the namespace: what is left in it is listed inside.
  PATH=$path "${in_namespace[@]}" sh -c 'mount -t tmpfs -o "size=$1k" none "$2" || exit 99
    status=0; sh "$3" "$4" "$5" "$2/$5.tar.gz" >/dev/null 2>"$6/said" || status=$?
    ls -A "$2" >"$6/left"; exit $status' sh "$1" "$out" "$dist" "$tree" "$name" "$work"
}

# case | what is done before | how dist runs | what it says on failure, or "made" for a tarball
cases="
clean                      | clean              | plain | made
tracked file changed       | changed            | plain | ^dist: tracked files differ from the last commit, whose tarball this is: docs/page.md; commit them or stash them$
tracked file staged        | staged             | plain | ^dist: tracked files differ from the last commit, whose tarball this is: docs/page.md; commit them or stash them$
version not committed      | new_version        | plain | ^dist: CMakeLists.txt gives the version 1.0.1, the last commit 1.0.0; commit the version
inside another checkout    | inside_another     | plain | ^dist: .* is not the top of a git checkout of its own but lies inside the checkout .*; clone it
tracked by another         | tracked_by_another | plain | ^dist: .* is not the top of a git checkout of its own but lies inside the checkout .*; clone it
outside any checkout       | no_checkout        | plain | ^dist: .* is no git checkout with a commit
gzip fails part way        | failing_gzip       | plain |
disk full in the tar       | clean              | 64    |
disk full in the gzip      | clean              | 448   |
"
number=0
while IFS='|' read -r case setup how wanted; do
  case=$(echo $case) setup=$(echo $setup) how=$(echo $how) wanted=$(echo "$wanted" | sed 's/^ *//; s/ *$//')
  [ -n "$case" ] || continue
  if [ "$how" != plain ] && [ -n "$full_disk_unavailable" ]; then
    echo "$case: skipped, $full_disk_unavailable"
    continue
  fi
  number=$((number + 1))
  work=$scratch/$number tree=$scratch/$number/$name out=$scratch/$number/out
  mkdir -p "$out"
  new_checkout "$tree"
  $setup
  status=0
  run_dist "$how" || status=$?
  [ "$status" != 99 ] || fail "no tmpfs could be mounted"
  said=$(cat "$work/said") left=$(cat "$work/left")
  if [ "$wanted" = made ]; then
    [ "$status" = 0 ] || fail "dist ended with $status: $said"
    [ "$left" = "$name.tar.gz" ] || fail "dist left, beside the tarball: $left"
    held=$(tar -tzf "$out/$name.tar.gz" | grep -v '/$' | LC_ALL=C sort)
    [ "$held" = "$(git -C "$tree" ls-files | sed "s|^|$name/|" | LC_ALL=C sort)" ] || fail "the tarball holds: $held"
    [ "$(stat -c %a "$out/$name.tar.gz")" = "$(printf '%o' $((0666 & ~0$(umask))))" ] \
      || fail "the tarball is made $(stat -c %a "$out/$name.tar.gz") under umask $(umask)"
    echo "$case: made $name.tar.gz"
    continue
  fi
  [ "$status" != 0 ] || fail "dist ended with 0"
  [ -z "$left" ] || fail "dist failed ($status) and left: $left"
  if [ -n "$wanted" ]; then
    [ "$(wc -l <<<"$said")" = 1 ] && grep -q -- "$wanted" <<<"$said" || fail "dist said: $said"
  fi
  echo "$case: failed with $status, nothing left${said:+: $said}"
done <<<"$cases"
