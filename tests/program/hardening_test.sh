#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that the built program carries the hardening that docs/package.md promises: a
# position-independent executable, full RELRO (a read-only GOT, bound at start-up) and stack guards.
# _FORTIFY_SOURCE checks none of its calls, as that document says, so it has nothing to show here.
# Arguments: the program and the readelf for its architecture.
set -euo pipefail
program=$1
readelf=$2
[ -n "$readelf" ] || { echo "skipped: no readelf was found for the program's architecture"; exit 77; }
failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

header=$(LC_ALL=C "$readelf" -h -W "$program")
dynamic=$(LC_ALL=C "$readelf" -d -W "$program")
segments=$(LC_ALL=C "$readelf" -l -W "$program")
imports=$(LC_ALL=C "$readelf" --dyn-syms -W "$program")
# The producer of each unit of the program's own code, which its name tells: the sanitizers' runtime
# links in a unit of its own, built without the guards.
producers=$({ LC_ALL=C "$readelf" --debug-dump=info "$program" 2>/dev/null || true; } | awk '
  /DW_TAG_compile_unit/ { producer = ""; named = 0; next }
  /DW_AT_producer/ { sub(/.*DW_AT_producer *:.*: /, ""); producer = $0; next }
  /DW_AT_name/ && !named { named = 1; if ($NF ~ /^(console|dialogue|solver|startup)\//) print producer }' | sort -u)

# Each check: what is promised, and the command that succeeds when the program has it.
check() { # promise, then the check
  local promise=$1; shift
  if "$@"; then echo "has $promise"; else fail "MISSING: $promise"; fi
}
has() { grep -Eq -- "$2" <<<"$1"; }
check "a position-independent executable (type DYN)" has "$header" '^ *Type: *DYN'
check "a position-independent executable (FLAGS_1 PIE)" has "$dynamic" '\(FLAGS_1\).*[ :]PIE( |$)'
check "RELRO (a GNU_RELRO segment)" has "$segments" '^ *GNU_RELRO '
check "full RELRO (BIND_NOW, or NOW in FLAGS or FLAGS_1)" \
  has "$dynamic" '\(BIND_NOW\)|\(FLAGS\).*[ :]BIND_NOW|\(FLAGS_1\).*[ :]NOW( |$)'
# A dynamic program imports the guard's failure routine only if its own code calls it.
if has "$dynamic" '\(NEEDED\)'; then
  check "stack guards (__stack_chk_fail imported)" has "$imports" ' UND __stack_chk_fail'
fi
# GCC names its options in each unit's producer; clang names none, and then the import must do.
# GCC's link-time units (GNU GIMPLE) name none of their units' options, nor a file of ours; the
# options are checked where the units are named.
ours=$(grep -E -- ' -O| -g' <<<"$producers" || true)
if [ -n "$ours" ]; then
  without=$(grep -v -- '-fstack-protector-strong' <<<"$ours" || true)
  check "stack guards in every unit (-fstack-protector-strong in DW_AT_producer)" test -z "$without"
  [ -z "$without" ] || printf 'built without it: %s\n' "$without"
elif ! has "$dynamic" '\(NEEDED\)'; then
  echo "stack guards: not checked, a static program whose compiler does not name its options"
fi
[ $failures = 0 ]
