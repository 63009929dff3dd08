#!/bin/sh
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Runs the given command, a toggle-solver built, installed or packaged, on the input of
# tests/fixtures/all-off.input, and fails unless it ends with status 0 having written
# tests/fixtures/all-off.transcript byte for byte; where it did not, both are printed.
#   all_off_dialogue.sh COMMAND [ARGUMENT...]
set -eu
fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
written=$(mktemp)
trap 'rm -f "$written"' EXIT
status=0
"$@" <"$fixtures/all-off.input" >"$written" || status=$?
if [ "$status" = 0 ] && cmp -s "$written" "$fixtures/all-off.transcript"; then exit 0; fi
echo "$*: ended with status $status, having written, byte for byte:"
od -An -c "$written"
echo "where status 0 and tests/fixtures/all-off.transcript were expected:"
od -An -c "$fixtures/all-off.transcript"
exit 1
