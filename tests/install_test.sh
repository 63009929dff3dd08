#!/usr/bin/env bash
# Show that the program installs into a prefix like any Unix tool: the installed program runs the
# dialogue, and its manual page renders without a warning.
set -euo pipefail
build=$1
shift
# What runs the installed program, such as an emulator, if anything.
launcher=("$@")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

program="$prefix/bin/toggle-solver"
page="$prefix/share/man/man1/toggle-solver.1"
[ -x "$program" ] || { echo "not installed: $program"; exit 1; }
[ -f "$page" ] || { echo "not installed: $page"; exit 1; }

expected=$(printf 'please write down the %s\r\n' 1 2 3 4 5 6 7 8 9; printf 'the answer is\r\n1 3 5 7 9 \r\nVendrix chu pin\r\n')
actual=$(printf '0\n0\n0\n0\n0\n0\n0\n0\n0\n\n\n' | "${launcher[@]}" "$program")
[ "$actual" = "$expected" ] || { echo "the installed program wrote:"; printf '%s\n' "$actual" | od -c | head; exit 1; }

if command -v man >/dev/null; then
  rendered=$(MANWIDTH=80 man -l -P cat "$page" 2>&1)
elif command -v groff >/dev/null; then
  rendered=$(groff -man -Tutf8 -ww "$page" 2>&1)
else
  echo "neither man nor groff is installed"; exit 1
fi
for heading in NAME SYNOPSIS DESCRIPTION INPUT "EXIT STATUS" "ERROR REPORT" "STOP KEYS"; do
  grep -q "^$heading" <<<"$rendered" || { echo "the page has no $heading section"; exit 1; }
done
if grep -qi "warning" <<<"$rendered"; then echo "rendering warned:"; grep -i warning <<<"$rendered"; exit 1; fi
echo "installed and rendered"
