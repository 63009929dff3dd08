#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
"""Runs toggle-solver on a pseudo-terminal, types each line given as the program asks for it, and
prints what the terminal shows: the program's output with each typed line echoed where it was typed.

Usage: typed_at_terminal.py PROGRAM LINE...

The program asks for a line after each prompt and twice after the credit line, where it writes
nothing more; so each line is typed once a prompt or the credit line has come since the last one,
and the lines after the credit line at once. Typing stops when the program ends.
"""
import os
import re
import select
import subprocess
import sys
import termios

ASKS_FOR_A_LINE = re.compile(rb"(please write down the \d( again)?|Vendrix chu pin)\r\n$")
CREDIT_LINE = b"Vendrix chu pin\r\n"
PATIENCE_SECONDS = 30  # only a program that hangs takes this long


def main():
    program, lines = sys.argv[1], sys.argv[2:]
    leader, follower = os.openpty()
    # The terminal shows the program's bytes as they are, so its line ends stay CR LF.
    modes = termios.tcgetattr(follower)
    modes[1] &= ~termios.OPOST
    termios.tcsetattr(follower, termios.TCSANOW, modes)
    child = subprocess.Popen([program], stdin=follower, stdout=follower, stderr=follower,
                             start_new_session=True)
    os.close(follower)

    shown = b""
    since_typed = b""
    credit_seen = False
    while True:
        if lines and (credit_seen or ASKS_FOR_A_LINE.search(since_typed)):
            credit_seen = credit_seen or since_typed.endswith(CREDIT_LINE)
            os.write(leader, lines.pop(0).encode() + b"\n")
            since_typed = b""
            continue
        ready, _, _ = select.select([leader], [], [], PATIENCE_SECONDS)
        if not ready:
            child.kill()
            sys.exit(f"typed_at_terminal: {program} wrote nothing for {PATIENCE_SECONDS} s")
        try:
            chunk = os.read(leader, 4096)
        except OSError:  # the program has ended and closed the terminal
            chunk = b""
        if not chunk:
            break
        shown += chunk
        since_typed += chunk
    os.close(leader)
    status = child.wait()
    sys.stdout.buffer.write(shown)
    sys.stdout.flush()
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
