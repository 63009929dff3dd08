#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that the program installs into a prefix like any Unix tool, both as built and stripped
# (cmake --install --strip): the installed program runs the dialogue; its report is looked up by
# the installed symbolizer in the program itself, or, stripped, through the debug file of its build
# ID under /usr/lib/debug (a private one, mounted for the test) or with the unstripped program of
# the build tree, and without either the symbolizer says so; the symbolizer, in the build tree and
# installed, can be run by any user, whatever the umask; both manual pages render without a
# warning, read with man and with groff alone (tests/release/install_with_stow_test.sh installs and
# removes through GNU Stow).
# Arguments: the build tree, the addr2line for its executables, and what runs them, if anything.
set -euo pipefail
build=$1
export ADDR2LINE=$2
shift 2
launcher=("$@")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "$*"; exit 1; }
objcopy=$(sed -n 's/^CMAKE_OBJCOPY:FILEPATH=//p' "$build/CMakeCache.txt")
built_program=$(find "$build" -maxdepth 1 -name toggle-solver -type f)

program="$prefix/bin/toggle-solver"
symbolizer="$prefix/bin/toggle-solver-symbolize"
# A look-up that names the report's calls, in the dialogue and in main.
looks_up() { # what is looked up, then the symbolizer's arguments
  local what=$1 looked_up
  shift
  looked_up=$(printf '%s\n' "$report" | "$symbolizer" "$@" 2>&1) || fail "$what: the look-up failed: $looked_up"
  grep -q ' dialogue::main() dialogue/dialogue\.cpp:[0-9]' <<<"$looked_up" || fail "$what: the report did not look up: $looked_up"
  grep -q ' main startup/main\.cpp:[0-9]' <<<"$looked_up" || fail "$what: the report did not look up: $looked_up"
}
# cmake --install's options: none, the program as built; --strip.
for option in "" --strip; do
  how=${option:-as built}
  cmake --install "$build" --prefix "$prefix" $option >/dev/null
  for file in "$program" "$symbolizer"; do [ -x "$file" ] || fail "$how: not installed: $file"; done
  # Read and run by any user: the build makes its symbolizer so, and the install keeps it so.
  for file in "$build/toggle-solver-symbolize" "$symbolizer"; do
    [ "$(stat -c %a "$file")" = 755 ] || fail "$how: $file is mode $(stat -c %a "$file"), not 755"
  done
  [ ! -e "$prefix/lib" ] || fail "$how: the install made $prefix/lib: $(find "$prefix/lib")"
  sh "$(dirname "$0")/../support/all_off_dialogue.sh" "${launcher[@]}" "$program" || fail "$how: the installed program's dialogue is not the fixture's"
  status=0
  report=$(printf '40000\n' | "${launcher[@]}" "$program") || status=$?
  [ "$status" = 201 ] || fail "$how: the installed program ended the range stop with status $status, not 201"
  if [ -z "$option" ]; then
    readelf -S "$program" | grep -q '\.debug_line' || fail "installed as built, the program has no debug information"
    looks_up "as built, in the program itself"
    continue
  fi
  if readelf -S "$program" | grep -q '\.debug_'; then fail "installed with --strip, the program is not stripped"; fi
  looks_up "stripped, with the unstripped program of the build tree" -e "$built_program"
  id=$(LC_ALL=C readelf -n "$program" | sed -n 's/^ *Build ID: //p')
  [ -n "$id" ] || fail "the stripped program has no build ID"
  # Its debug file under a /usr/lib/debug of the test's own, where toggle-solver-dbgsym puts it.
  if [ -d /usr/lib/debug ] && unshare -rm true 2>/dev/null; then
    mkdir -p "$prefix/debug/.build-id/${id:0:2}"
    "$objcopy" --only-keep-debug "$built_program" "$prefix/debug/.build-id/${id:0:2}/${id:2}.debug"
    looked_up=$(printf '%s\n' "$report" | unshare -rm sh -c 'mount --bind "$1" /usr/lib/debug && shift && exec "$@"' sh \
      "$prefix/debug" "$symbolizer" 2>&1) || fail "stripped, through the debug file of its build ID: the look-up failed: $looked_up"
    grep -q ' main startup/main\.cpp:[0-9]' <<<"$looked_up" || fail "stripped, through the debug file of its build ID: $looked_up"
    rm -r "$prefix/debug"
  else
    echo "skip: the debug file of its build ID, as no /usr/lib/debug or no private mount (unshare -rm) is here"
  fi
  # Without a debug file of its build, whatever this machine holds under /usr/lib/debug (such as
  # toggle-solver-dbgsym of this very commit): the program's build ID made one of its own.
  "$objcopy" -O binary --only-section=.note.gnu.build-id "$program" "$prefix/note"
  perl -e 'local $/; my $note = <STDIN>; open(my $random, "<:raw", "/dev/urandom") or die; read($random, my $id, 20);
           substr($note, -20) = $id; print $note' <"$prefix/note" >"$prefix/random.note"
  "$objcopy" --update-section .note.gnu.build-id="$prefix/random.note" "$program"
  rm "$prefix/note" "$prefix/random.note"
  status=0
  message=$(printf '%s\n' "$report" | "$symbolizer" 2>&1) || status=$?
  [ "$status" = 7 ] && grep -q "is stripped and .* found no debug file of its build, wanted as /usr/lib/debug/.build-id/.*: install toggle-solver-dbgsym for the packaged program, or name the unstripped program of its build tree with -e\$" <<<"$message" \
    || fail "stripped, with no debug file, the symbolizer ended with $status: $message"
done

for name in toggle-solver toggle-solver-symbolize; do
  page="$prefix/share/man/man1/$name.1.gz"
  [ -f "$page" ] || fail "not installed: $page"
  sections=(NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO")
  [ $name = toggle-solver ] && sections+=(INPUT "ERROR REPORT" "STOP KEYS" SIGNALS)
  # Each way a reader may have of reading the page: man, and groff alone (groff-base).
  renderers=()
  command -v man >/dev/null && renderers+=(man)
  command -v groff >/dev/null && renderers+=(groff)
  [ ${#renderers[@]} -gt 0 ] || fail "neither man nor groff is installed (Debian: groff-base)"
  for renderer in "${renderers[@]}"; do
    if [ $renderer = man ]; then
      rendered=$(MANWIDTH=80 man -l -P cat "$page" 2>&1)
    else
      rendered=$(gzip -dc "$page" | groff -man -Tutf8 -ww 2>&1)
    fi
    # groff marks bold and underlined text by overstriking or by SGR escapes; compare the plain text.
    rendered=$(sed -e 's/.\x08//g' -e 's/\x1b\[[0-9;]*m//g' <<<"$rendered")
    for heading in "${sections[@]}"; do
      grep -q "^$heading" <<<"$rendered" || fail "$name(1) has no $heading section when read with $renderer"
    done
    if grep -qi "warning" <<<"$rendered"; then echo "reading $name(1) with $renderer warned:"; grep -i warning <<<"$rendered"; exit 1; fi
  done
done
echo "installed, run, looked up and rendered"
