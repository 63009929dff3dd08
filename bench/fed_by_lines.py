#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
"""Counts the system calls of one run fed one line at a time, as a person types: from a pipe, or
from a pseudo-terminal that is its standard input and output. Each line is written once the
program has taken the one before and sleeps again, so every line is a delivery of its own and the
count is the same on every run.

Usage: fed_by_lines.py pipe|terminal INPUT -- COMMAND...   (prints the count)
"""
import fcntl
import os
import pty
import subprocess
import sys
import tempfile
import termios
import threading
import time


def read_proc(path):
    """What a file of /proc/PID holds, or None once the process has ended. A process that ends
    after the open and before the read makes the read fail with ESRCH, not the open with ENOENT."""
    try:
        with open(path) as file:
            return file.read()
    except (FileNotFoundError, ProcessLookupError):
        return None


def state_of(pid):
    stat = read_proc(f"/proc/{pid}/stat")
    return "gone" if stat is None else stat.rsplit(")", 1)[1].split()[0]


def waiting_bytes(descriptor):
    # FIONREAD on either end of a pipe, and TIOCINQ on a terminal, give what is yet to be read.
    return int.from_bytes(fcntl.ioctl(descriptor, termios.FIONREAD, b"\0\0\0\0"), sys.byteorder)


def main():
    feed, input_path, separator, *command = sys.argv[1:]
    assert feed in ("pipe", "terminal") and separator == "--" and command
    with open(input_path, "rb") as input_file:
        lines = input_file.read().splitlines(keepends=True)
    log = tempfile.NamedTemporaryFile(prefix="fed-", suffix=".strace", delete=False)
    log.close()
    traced = ["strace", "-f", "-c", "-o", log.name, *command]
    if feed == "pipe":
        read_end, write_end = os.pipe()
        tracer = subprocess.Popen(traced, stdin=read_end, stdout=subprocess.DEVNULL)
        os.close(read_end)
        queue = write_end
    else:
        controller, terminal = pty.openpty()
        tracer = subprocess.Popen(traced, stdin=terminal, stdout=terminal)
        write_end, queue = controller, terminal

        def drain():
            try:
                while os.read(controller, 4096):
                    pass
            except OSError:
                pass

        threading.Thread(target=drain, daemon=True).start()
    deadline = time.monotonic() + 60
    program = None
    while program is None and time.monotonic() < deadline:
        children = read_proc(f"/proc/{tracer.pid}/task/{tracer.pid}/children")
        if children is None:
            break
        found = children.split()
        program = int(found[0]) if found else None
    for line in lines:
        # Taken, and asleep again in its wait for the next line.
        while waiting_bytes(queue) or state_of(program) not in ("S", "gone"):
            if time.monotonic() > deadline:
                sys.exit("the program did not come to wait for its next line")
            time.sleep(0.001)
        os.write(write_end, line)
    status = tracer.wait(timeout=60)
    if status != 0:
        sys.exit(f"the run ended with status {status}")
    with open(log.name) as counts:
        total = [line.split() for line in counts if line.rstrip().endswith("total")]
    os.unlink(log.name)
    print(total[-1][3])


if __name__ == "__main__":
    main()
