#!/usr/bin/env bash
# A wine prefix of the console tests' own: made, started and warmed up once before them; stopped
# and removed after them. The prefix's path is left in the file given, for the tests to find.
#   wine_console_prefix.sh start|stop PATH-FILE
set -euo pipefail
action=$1
path_file=$2
export WINEDEBUG=-all

case $action in
  start)
    top=$(mktemp -d "${TMPDIR:-/tmp}/toggle-solver-wine-console.XXXXXX")
    export WINEPREFIX=$top/prefix
    log=$top/setup.log
    echo "$WINEPREFIX" >"$path_file"
    # Its output goes to a file: the server and wine's own processes outlive this script and
    # would keep a pipe to the test driver open.
    if ! wineboot --init >"$log" 2>&1; then cat "$log"; exit 1; fi
    # wineboot goes on in the background; the prefix is ready once the server has ended.
    wineserver -w
    # One server for every run, so that none has to start its own.
    wineserver -p >>"$log" 2>&1
    # The first run of all sets up what every later one needs; after it a run starts in about 0.1 s.
    if ! wine cmd /c exit </dev/null >>"$log" 2>&1; then cat "$log"; exit 1; fi
    echo "wine prefix for the console tests: $WINEPREFIX"
    ;;
  stop)
    [ -s "$path_file" ] || exit 0
    export WINEPREFIX
    WINEPREFIX=$(cat "$path_file")
    wineserver -k 2>/dev/null || true
    # Only a directory this script made is removed.
    case $WINEPREFIX in
      */toggle-solver-wine-console.*/prefix) rm -rf "$(dirname "$WINEPREFIX")" ;;
    esac
    rm -f "$path_file"
    ;;
  *)
    echo "usage: $0 start|stop PATH-FILE" >&2
    exit 2
    ;;
esac
