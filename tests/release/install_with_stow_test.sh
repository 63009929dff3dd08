#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that the program installs and goes again through GNU Stow, as docs/package.md says, into a
# prefix that already holds files of other software: cmake --install into PREFIX/stow/toggle-solver,
# then stow links it into PREFIX. Through the links the program runs the all-off dialogue, man finds
# both pages by MANPATH=PREFIX/share/man, and the symbolizer finds the program beside it and looks
# up the program's report; stow -D leaves the prefix as it was, entry for entry. A file of another's
# at a path that the install would link is refused and kept as it was.
# Arguments: the build tree, the addr2line for its executables, and what runs them, if anything.
set -euo pipefail
build=$1
export ADDR2LINE=$2
shift 2
launcher=("$@")
for tool in stow:stow man:man-db; do
  command -v "${tool%%:*}" >/dev/null \
    || { echo "skipped: ${tool%%:*} is not installed (Debian: ${tool#*:}); this test installs through GNU Stow"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }
# Every entry below a directory but its stow directory: its name, type, mode, link target and,
# for a file, its content's hash.
entries() { # directory
  (cd "$1" && find . -path ./stow -prune -o -printf '%p %y %m %l\n' | LC_ALL=C sort \
    && find . -path ./stow -prune -o -type f -exec sha256sum {} + | LC_ALL=C sort)
}

# Another tool's program and manual page, already in the prefix, in the directories the install uses.
prefix=$scratch/prefix
mkdir -p "$prefix/bin" "$prefix/share/man/man1"
printf '#!/bin/sh\necho another tool\n' >"$prefix/bin/another-tool"
chmod 755 "$prefix/bin/another-tool"
printf '.TH ANOTHER-TOOL 1\n' >"$prefix/share/man/man1/another-tool.1"
cmake --install "$build" --prefix "$prefix/stow/toggle-solver" >"$scratch/install.log" 2>&1 \
  || { cat "$scratch/install.log"; fail "cmake --install into the stow directory failed"; }
before=$(entries "$prefix")
stow -d "$prefix/stow" toggle-solver 2>"$scratch/stow.log" || { cat "$scratch/stow.log"; fail "stow failed"; }
for name in toggle-solver toggle-solver-symbolize; do
  [ -L "$prefix/bin/$name" ] || fail "stow made no link $prefix/bin/$name"
done

sh "$(dirname "$0")/../support/all_off_dialogue.sh" "${launcher[@]}" "$prefix/bin/toggle-solver" \
  || fail "the program run through its link did not give the fixture's dialogue"

for page in toggle-solver toggle-solver-symbolize; do
  found=$(MANPATH=$prefix/share/man man -w "$page" 2>&1) || fail "man -w $page with MANPATH=$prefix/share/man: $found"
  # man names the file that the link leads to.
  [ "$(readlink -f "$found")" = "$(readlink -f "$prefix/share/man/man1/$page.1.gz")" ] \
    || fail "man found $page at $found, not through $prefix/share/man/man1/$page.1.gz"
  rendered=$(MANPATH=$prefix/share/man MANWIDTH=80 man -P cat "$page" 2>&1 | sed 's/.\x08//g')
  grep -q "^NAME" <<<"$rendered" && grep -q "$page" <<<"$rendered" || fail "man $page showed: $rendered"
done

# A report of the program run through its link, looked up by the symbolizer through its own,
# which finds the program beside it: each line names a function and its file and line.
status=0
report=$(printf '40000\n' | "${launcher[@]}" "$prefix/bin/toggle-solver") || status=$?
[ "$status" = 201 ] || fail "the program ended the range stop with status $status, not 201"
looked_up=$(printf '%s\n' "$report" | "$prefix/bin/toggle-solver-symbolize" 2>&1) || fail "the look-up failed: $looked_up"
grep -q 'dialogue::main.* dialogue/dialogue\.cpp:[0-9]' <<<"$looked_up" || fail "the report did not look up: $looked_up"
grep -q '\<main\>.* startup/main\.cpp:[0-9]' <<<"$looked_up" || fail "the report did not look up: $looked_up"

stow -d "$prefix/stow" -D toggle-solver 2>"$scratch/stow.log" || { cat "$scratch/stow.log"; fail "stow -D failed"; }
after=$(entries "$prefix")
[ "$after" = "$before" ] || fail "stow -D did not leave the prefix as it was: $(diff <(echo "$before") <(echo "$after"))"

# Another's file where the install would link its program: stow refuses, links nothing, keeps it.
printf '#!/bin/sh\necho not this one\n' >"$prefix/bin/toggle-solver"
before=$(entries "$prefix")
if stow -d "$prefix/stow" toggle-solver 2>"$scratch/stow.log"; then fail "stow linked over a file it did not make"; fi
grep -q 'bin/toggle-solver' "$scratch/stow.log" || fail "stow's refusal does not name bin/toggle-solver: $(cat "$scratch/stow.log")"
after=$(entries "$prefix")
[ "$after" = "$before" ] || fail "the refused stow changed the prefix: $(diff <(echo "$before") <(echo "$after"))"
echo "installed through stow, run, looked up, read with man, removed, and refused over another's file"
