#!/usr/bin/env bash
# Show that the program installs into a prefix like any Unix tool: the installed program is
# stripped and runs the dialogue, its report is still looked up by the installed symbolizer
# through the debug file beside it, both manual pages render without a warning, read with man
# and with groff alone (tests/uninstall_test.sh undoes installs).
# Arguments: the build tree, the addr2line for its executables, and what runs them, if anything.
set -euo pipefail
build=$1
export ADDR2LINE=$2
shift 2
launcher=("$@")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "$*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

program="$prefix/bin/toggle-solver"
symbolizer="$prefix/bin/toggle-solver-symbolize"
for file in "$program" "$symbolizer"; do [ -x "$file" ] || fail "not installed: $file"; done
if readelf -S "$program" | grep -q '\.debug_'; then fail "the installed program is not stripped"; fi
ls "$prefix"/lib/debug/.build-id/*/*.debug >/dev/null 2>&1 || fail "no debug file under $prefix/lib/debug/.build-id"

expected=$(printf 'please write down the %s\r\n' 1 2 3 4 5 6 7 8 9; printf 'the answer is\r\n1 3 5 7 9 \r\nVendrix chu pin\r\n')
actual=$(printf '0\n0\n0\n0\n0\n0\n0\n0\n0\n\n\n' | "${launcher[@]}" "$program")
[ "$actual" = "$expected" ] || { echo "the installed program wrote:"; printf '%s\n' "$actual" | od -c | head; exit 1; }

# A report of the stripped program, looked up without naming the executable.
status=0
report=$(printf '40000\n' | "${launcher[@]}" "$program") || status=$?
[ "$status" = 201 ] || fail "the installed program ended the range stop with status $status, not 201"
looked_up=$(printf '%s\n' "$report" | "$symbolizer")
grep -q ' dialogue::main() dialogue/dialogue\.cpp:[0-9]' <<<"$looked_up" || fail "the report did not look up: $looked_up"
grep -q ' main startup/main\.cpp:[0-9]' <<<"$looked_up" || fail "the report did not look up: $looked_up"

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
