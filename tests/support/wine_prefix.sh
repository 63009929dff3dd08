#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Runs a command in a wine prefix of the tests' own, which the first command run in it makes, starts
# and warms up with the wine named (the tests' own architecture's, wine by default); or stops and
# removes that prefix.
#   wine_prefix.sh [--wine WINE] PREFIX COMMAND [ARGUMENT...]
#   wine_prefix.sh --remove PREFIX
set -euo pipefail
export WINEDEBUG=-all
wine=wine
if [ "$1" = --wine ]; then
  wine=$2
  shift 2
fi

if [ "$1" = --remove ]; then
  export WINEPREFIX=$2
  # Only a prefix that this script made is removed: it leaves its lock beside it.
  [ -e "$WINEPREFIX.lock" ] || exit 0
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$WINEPREFIX.made" "$WINEPREFIX.log" "$WINEPREFIX.lock"
  exit 0
fi

export WINEPREFIX=$1
shift
make_prefix() (
  # Into a file: the server and wine's own processes outlive this script, and would keep the
  # caller's pipes open and hold the lock.
  exec </dev/null >"$WINEPREFIX.log" 2>&1 9>&-
  # wineboot goes on in the background; the prefix is ready once the server has ended. Then one
  # server for every run, so that none has to start its own, until the prefix is removed; and the
  # first run of all, which sets up what every later one needs: after it a run starts in 0.1 s.
  "$wine" wineboot --init && wineserver -w && wineserver -p && "$wine" cmd /c exit
)
if [ ! -e "$WINEPREFIX.made" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Of the runs that start side by side, the first makes it and the others wait for it.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -e "$WINEPREFIX.made" ]; then
    make_prefix || { cat "$WINEPREFIX.log" >&2; exit 1; }
    touch "$WINEPREFIX.made"
  fi
  exec 9>&-
fi
exec "$@"
