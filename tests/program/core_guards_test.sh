#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Show that each of the two guards against a core image at a Ctrl-\ stop is in force on its own:
# after the key and before the death by it, the program sets its core limit to 0, and makes itself
# not dumpable, which a core pattern that pipes to a program cannot pass over. Whether a core image
# is written depends on the machine's core pattern, which a test cannot set, so the calls are
# watched instead, with their arguments and results.
# Arguments: the program.
set -euo pipefail
program=$1
command -v strace >/dev/null || { echo "skipped: strace is not installed"; exit 77; }
strace -o /dev/null true 2>/dev/null || { echo "skipped: strace cannot trace here"; exit 77; }
scratch=$(mktemp -d)
# Job control, so that the program started in the background does not inherit the key ignored.
set -m
pid=
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
fail() { echo "$*"; echo "the trace:"; cat "$scratch/trace"; exit 1; }

mkfifo "$scratch/input"
strace -o "$scratch/trace" -e trace=setrlimit,prlimit64,prctl -e signal=SIGQUIT \
  sh -c 'echo $$ >"$0"; exec "$1"' "$scratch/pid" "$program" <"$scratch/input" >"$scratch/output" 2>"$scratch/error" &
tracer=$!
exec 7>"$scratch/input"
# The key comes once the program sleeps in its wait for the first cell.
for ((tries = 0; ; tries++)); do
  [ "$tries" -lt 1000 ] || fail "the program did not come to wait for the first cell"
  if [ -s "$scratch/pid" ] && grep -q 'please write down the 1' "$scratch/output"; then
    pid=$(cat "$scratch/pid")
    [ "$(sed 's/.*) \(.\).*/\1/' "/proc/$pid/stat" 2>/dev/null)" != S ] || break
  fi
  sleep 0.01
done
kill -QUIT "$pid"
status=0
wait "$tracer" || status=$?
pid=
exec 7>&-
[ "$status" = 131 ] || fail "the run ended with status $status, not by SIGQUIT"

# From the key's signal, sent by this script, to the death by the one the program raises.
after_key=$(sed -n '/^--- SIGQUIT .*si_code=SI_USER/,$p' "$scratch/trace")
[ -n "$after_key" ] || fail "the key's signal did not reach the program"
before_death=$(sed -n '2,/^--- SIGQUIT .*si_code=SI_TKILL/p' <<<"$after_key")
grep -q '^+++ killed by SIGQUIT +++$' <<<"$after_key" || fail "it did not die of SIGQUIT alone"
guards=(
  "the core limit set to 0|^(prlimit64\(0, RLIMIT_CORE, \{rlim_cur=0, rlim_max=0\}, NULL\)|setrlimit\(RLIMIT_CORE, \{rlim_cur=0, rlim_max=0\}\)) = 0$"
  "the process made not dumpable|^prctl\(PR_SET_DUMPABLE, (SUID_DUMP_DISABLE|0)[,)].* = 0$"
)
for guard in "${guards[@]}"; do
  grep -Eq -- "${guard#*|}" <<<"$before_death" || fail "after the key, before its death: not ${guard%%|*}"
  echo "after the key, before its death: ${guard%%|*}"
done
