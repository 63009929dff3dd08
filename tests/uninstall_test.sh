#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
#
# Show that the uninstall target undoes the last install from the build tree, as it was written,
# and nothing else: each case below installs, changes the tree as a user might, uninstalls and
# checks what is left.
# Arguments: the build tree, then the names of the cases to run, if not all.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
only=("$@")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
fail() { echo "$case: $*"; exit 1; }
record="$build/install_record.txt"

# One helper per kind of run: an install from the build tree (cmake --install's arguments; DESTDIR
# from the environment), and the uninstall target, whose output lands in $said.
install_tree() { cmake --install "$build" "$@" >"$scratch/install.log" 2>&1; }
uninstall() {
  local status=0
  cmake --build "$build" --target uninstall >"$scratch/said" 2>&1 || status=$?
  said=$(<"$scratch/said")
  return $status
}
# Every file and symlink below a directory, one per NUL, with its content, so two trees compare.
snapshot() { (cd "$1" && find . ! -type d -print0 | sort -z | xargs -0r sha256sum --); }
someone_elses() { for file; do mkdir -p "$(dirname "$file")"; echo "someone else's $file" >"$file"; done; }
kept() { for file; do [ -e "$file" ] || [ -L "$file" ] || fail "removed someone else's $file"; done; }
# A directory that the install made goes with its files, so the root itself may be gone.
gone_below() { local left=; [ ! -e "$1" ] || left=$(find "$1" ! -type d); [ -z "$left" ] || fail "the uninstall left: $left"; }

case_destdir_staging() {
  # Another install in the live prefix; the staged one is the last and goes, the live one stays.
  install_tree --prefix "$scratch/live"
  local before; before=$(snapshot "$scratch/live")
  DESTDIR="$scratch/stage" install_tree --prefix "$scratch/live"
  uninstall || fail "the uninstall failed: $said"
  [ "$(snapshot "$scratch/live")" = "$before" ] || fail "the uninstall changed the live prefix"
  gone_below "$scratch/stage"
}

case_symlinked_directory() {
  # A directory of the install replaced by a symlink to the user's own, with files of the same
  # names and contents: they stay.
  install_tree --prefix "$scratch/p"
  local docs="$scratch/p/share/man/man1"
  mkdir "$scratch/mine" && cp "$docs"/* "$scratch/mine/" && rm -r "$docs" && ln -s "$scratch/mine" "$docs"
  uninstall || fail "the uninstall failed: $said"
  kept "$scratch/mine/toggle-solver.1.gz" "$scratch/mine/toggle-solver-symbolize.1.gz"
  grep -q "share/man/man1.* is now a symlink" <<<"$said" || fail "no reason given: $said"
  [ ! -e "$scratch/p/bin/toggle-solver" ] || fail "the uninstall left the program"
}

case_replaced_file() {
  # The user's own manual page and another program where the install's were: both stay.
  install_tree --prefix "$scratch/p"
  echo "my own" >"$scratch/p/share/man/man1/toggle-solver.1.gz"
  rm "$scratch/p/bin/toggle-solver" && cp "$(type -P true)" "$scratch/p/bin/toggle-solver"
  uninstall || fail "the uninstall failed: $said"
  kept "$scratch/p/share/man/man1/toggle-solver.1.gz" "$scratch/p/bin/toggle-solver"
  [ "$(grep -c 'content changed since the install' <<<"$said")" = 2 ] || fail "not both named: $said"
  [ ! -e "$scratch/p/bin/toggle-solver-symbolize" ] || fail "the uninstall left the symbolizer"
}

case_edited_record() {
  # A path added to the manifest, or to the record with its right hash, outside the install's
  # root, stays; a line that no install writes stops the uninstall before it removes anything.
  someone_elses "$scratch/victim"
  install_tree --prefix "$scratch/p"
  echo "$scratch/victim" >>"$build/install_manifest.txt"
  printf 'file %s %s\n' "$(sha256sum "$scratch/victim" | cut -d' ' -f1)" \
    "$(printf '%s' "$scratch/victim" | od -An -tx1 | tr -d ' \n')" >>"$record"
  cp "$record" "$scratch/record"
  echo "file 00 $(printf '%s' "$scratch/p/bin/toggle-solver" | od -An -tx1 | tr -d ' \n') /etc" >>"$record"
  if uninstall; then fail "the uninstall took a line that no install writes"; fi
  grep -q "is none that an install writes" <<<"$said" || fail "no reason given: $said"
  [ -e "$scratch/p/bin/toggle-solver" ] || fail "the uninstall that refused removed a file"
  cp "$scratch/record" "$record"
  uninstall || fail "the uninstall failed: $said"
  kept "$scratch/victim"
  grep -q "victim\": it is not below the install's root" <<<"$said" || fail "no reason given: $said"
  gone_below "$scratch/p"
}

case_empty_directory_kept() {
  # An empty directory of mode 0700 that was there before the install is there after the uninstall.
  mkdir -p "$scratch/p/share/man" && mkdir -m 0700 "$scratch/p/share/man/man1"
  install_tree --prefix "$scratch/p"
  uninstall || fail "the uninstall failed: $said"
  [ "$(stat -c %a "$scratch/p/share/man/man1")" = 700 ] || fail "the uninstall removed the user's directory"
  [ ! -e "$scratch/p/bin" ] || fail "the uninstall left the bin directory that the install made"
  gone_below "$scratch/p"
}

case_component() {
  # One component installed after a whole install: the uninstall undoes the component's.
  install_tree --prefix "$scratch/whole"
  local before; before=$(snapshot "$scratch/whole")
  install_tree --prefix "$scratch/part" --component program
  uninstall || fail "the uninstall failed: $said"
  [ "$(snapshot "$scratch/whole")" = "$before" ] || fail "the uninstall changed the whole install"
  [ ! -e "$scratch/part" ] || fail "the uninstall left $(find "$scratch/part")"
}

case_cut_short() {
  # An install that fails midway, where a file stands in the way of the manual's directory:
  # the uninstall undoes what it wrote, and leaves the install before it and the file.
  install_tree --prefix "$scratch/whole"
  local before; before=$(snapshot "$scratch/whole")
  someone_elses "$scratch/cut/share/man"
  if install_tree --prefix "$scratch/cut"; then fail "the install did not fail"; fi
  [ -e "$scratch/cut/bin/toggle-solver" ] || fail "the install failed before it wrote the program"
  uninstall || fail "the uninstall failed: $said"
  [ "$(snapshot "$scratch/whole")" = "$before" ] || fail "the uninstall changed the install before"
  kept "$scratch/cut/share/man"
  [ "$(find "$scratch/cut" ! -type d)" = "$scratch/cut/share/man" ] || fail "the uninstall left $(find "$scratch/cut")"
}

case_no_record() {
  # No record, and so no install known: the uninstall refuses, and removes nothing.
  install_tree --prefix "$scratch/p"
  rm "$record"
  if uninstall; then fail "the uninstall ran without a record"; fi
  # CMake wraps an error's text at its own width, so where the lines break depends on the path.
  tr -s ' \n' '  ' <<<"$said" | grep -q "does not exist: no install from" || fail "no reason given: $said"
  [ -e "$scratch/p/bin/toggle-solver" ] || fail "the uninstall removed a file"
}

case_concurrent() {
  # Two installs at once into one prefix both end well and write every file whole; a check, so
  # bounded.
  install_tree --prefix "$scratch/reference"
  local expected; expected=$(snapshot "$scratch/reference")
  for try in $(seq 20); do
    local status=0
    cmake --install "$build" --prefix "$scratch/p" >/dev/null 2>"$scratch/first" & local first=$!
    cmake --install "$build" --prefix "$scratch/p" >/dev/null 2>"$scratch/second" || status=$?
    wait $first || status=$?
    [ $status = 0 ] || fail "try $try: an install failed: $(cat "$scratch/first" "$scratch/second")"
    [ "$(snapshot "$scratch/p")" = "$expected" ] || fail "try $try: a file is not whole"
  done
  # The last install found the directories there, so they stay.
  uninstall || fail "the uninstall failed: $said"
  gone_below "$scratch/p"
}

case_dangling_symlink() {
  # A symlink that an install made goes, its target gone or not; a project of one symlink, with
  # this project's uninstall rules, installs it.
  command -v make >/dev/null || { echo "$case: skipped: no make"; return; }
  local project="$scratch/project"
  mkdir -p "$project"
  cat >"$project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(links NONE)
include([==[$source_dir/cmake/uninstall_rules.cmake]==])
file(CREATE_LINK gone "\${CMAKE_BINARY_DIR}/dangling" SYMBOLIC)
file(CREATE_LINK CMakeCache.txt "\${CMAKE_BINARY_DIR}/pointing" SYMBOLIC)
install(FILES "\${CMAKE_BINARY_DIR}/dangling" "\${CMAKE_BINARY_DIR}/pointing" DESTINATION share/links)
EOF
  cmake -S "$project" -B "$project/build" -G "Unix Makefiles" >/dev/null
  cmake --install "$project/build" --prefix "$scratch/p" >/dev/null
  [ -L "$scratch/p/share/links/dangling" ] || fail "the project installed no symlink"
  ln -s somewhere-else "$scratch/p/share/links/mine"
  rm "$scratch/p/share/links/pointing" && ln -s elsewhere "$scratch/p/share/links/pointing"
  cmake --build "$project/build" --target uninstall >"$scratch/said" 2>&1 || fail "the uninstall failed: $(<"$scratch/said")"
  [ ! -L "$scratch/p/share/links/dangling" ] || fail "the uninstall left the dangling symlink"
  kept "$scratch/p/share/links/mine" "$scratch/p/share/links/pointing"
  grep -q "pointing\": the symlink points elsewhere" "$scratch/said" || fail "no reason given: $(<"$scratch/said")"
}

case_prefixes() {
  # Whatever a prefix holds, each path is taken literally: what was installed goes, and so do the
  # directories the install made; the files at the paths that a ';' or a line end would split
  # off, or that a pattern would match, stay, and so do others' files in the install's directories.
  local others_outside=("$scratch/s" "$scratch/n" "$scratch/t1" "$scratch/sxt" "$scratch/qxr" "$scratch/a")
  someone_elses "${others_outside[@]}"
  for name in 't[1]' 'a]b' 's*t' 'q?r' 's;t' 'a b' $'n\nl' $'n\n/l'; do
    local root="$scratch/$name"
    install_tree --prefix "$root" || fail "the install into the prefix $name failed: $(<"$scratch/install.log")"
    local others=("$root/share/notes" "$root/bin/another-program")
    someone_elses "${others[@]}"
    uninstall || fail "the uninstall from the prefix $name failed: $said"
    kept "${others[@]}" "${others_outside[@]}"
    [ "$(find "$root" ! -type d | sort)" = "$(printf '%s\n' "${others[@]}" | sort)" ] ||
      fail "the uninstall from the prefix $name left: $(find "$root" ! -type d)"
    [ ! -e "$root/share/man" ] || fail "the uninstall from the prefix $name left the manual's directory"
    rm "${others[@]}"
  done
}

# Each case and the fault that it catches.
cases=(
  "destdir_staging    | a DESTDIR install undone in the live prefix, whose own files went"
  "symlinked_directory| a directory on the way replaced by a symlink: the user's files went"
  "replaced_file      | a file replaced after the install went"
  "edited_record      | any absolute path added to the manifest went"
  "empty_directory_kept| an empty directory that was there before the install went"
  "component          | a component's install left, the one before it undone"
  "cut_short          | a failed install left, the one before it undone"
  "no_record          | no record, and files removed all the same"
  "concurrent         | two installs at once wrote a truncated file"
  "dangling_symlink   | an installed symlink whose target is gone left in place"
  "prefixes           | a prefix holding ';', a line end, a space or a pattern split or matched"
)
ran=0
for row in "${cases[@]}"; do
  case=$(sed 's/ *|.*//' <<<"$row")
  [ ${#only[@]} = 0 ] || [[ " ${only[*]} " = *" $case "* ]] || continue
  rm -f "$record"
  "case_$case"
  ran=$((ran + 1))
  chmod -R u+w "$scratch" && rm -rf "${scratch:?}"/* && rm -f "$record"
done
echo "$ran cases: the uninstall undid the last install and kept all else"
