#!/bin/sh
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Runs a test program as a shell starts a job in the background, with Ctrl-C and Ctrl-\ ignored.
# A run that passed with a test skipped (GoogleTest gives 0 then) ends with 77, so that CTest
# reports it as skipped and shows why; a failure stays a failure.
#   with_the_keys_ignored.sh COMMAND [ARGUMENT...]
trap '' INT QUIT
output=$("$@")
status=$?
printf '%s\n' "$output"
if [ "$status" = 0 ] && printf '%s\n' "$output" | grep -q '^\[  SKIPPED \]'; then exit 77; fi
exit "$status"
