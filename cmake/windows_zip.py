#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
"""Writes the Windows zip: one folder holding the given files, the same bytes from any build.

Each entry is "NAME=PATH" for a file taken as it is, or "NAME=text:PATH" for a text file given
CR LF line ends, which Notepad shows. Every entry has the time of SOURCE_DATE_EPOCH or else of the
source tree's last commit, a fixed mode and the order given, and no owner, so that the directory,
the clock, the umask, the user and the time zone of a build leave no trace in it.
"""
import argparse
import os
import subprocess
import sys
import time
import zipfile

# Unix modes, as the zip's external attributes carry them; the low byte is the MS-DOS attributes.
DIRECTORY_MODE = (0o040755 << 16) | 0x10
PROGRAM_MODE = 0o100755 << 16
FILE_MODE = 0o100644 << 16
UNIX = 3


# The MS-DOS date and time fields hold 1980-01-01 00:00:00 to 2107-12-31 23:59:58 (UTC here).
EARLIEST = 315532800
LATEST = 4354819199


class Refused(Exception):
    """A reason, in one line, why no zip is made."""


def entry_time(source):
    """The time of every entry, in UTC, as the zip's MS-DOS fields hold it (even seconds)."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None:
        result = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        commit_time = result.stdout.strip()
        if result.returncode != 0 or not commit_time:
            raise Refused(f"{source} is no git checkout with a commit: set SOURCE_DATE_EPOCH to the time"
                          " that the zip's entries should carry")
        epoch = commit_time
        named = "the last commit's time"
    else:
        named = "SOURCE_DATE_EPOCH"
    # ASCII digits alone: no sign, blank, exponent or other script's digits, which int() would take.
    if not epoch or not all("0" <= c <= "9" for c in epoch):
        raise Refused(f"{named} is {epoch!r}, not a whole number of seconds since 1970")
    seconds = int(epoch)
    if not EARLIEST <= seconds <= LATEST:
        raise Refused(f"{named} is {epoch}, outside 1980-01-01 to 2107-12-31, the dates that a zip can hold")
    return time.gmtime(seconds)[:6]


def text_with_crlf(path):
    with open(path, "rb") as source:
        data = source.read()
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def add(archive, name, data, mode, date_time):
    info = zipfile.ZipInfo(name, date_time=date_time)
    info.create_system = UNIX
    info.external_attr = mode
    info.compress_type = zipfile.ZIP_DEFLATED if data else zipfile.ZIP_STORED
    archive.writestr(info, data, compresslevel=9)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--output", required=True)
    parser.add_argument("--folder", required=True, help="the one folder that holds the entries")
    parser.add_argument("--source", required=True, help="the source tree, whose last commit dates the entries")
    parser.add_argument("entries", nargs="+", metavar="NAME=PATH")
    args = parser.parse_args()
    try:
        date_time = entry_time(args.source)
    except Refused as reason:
        sys.exit(f"windows_zip: {reason}")
    partial = args.output + ".part"
    try:
        write(partial, args, date_time)
        os.replace(partial, args.output)
    except BaseException:
        # Whatever stopped it, no partial zip is left to be taken for a whole one.
        if os.path.exists(partial):
            os.remove(partial)
        raise
    print(f"made {args.output}")


def write(partial, args, date_time):
    with zipfile.ZipFile(partial, "w") as archive:
        add(archive, args.folder + "/", b"", DIRECTORY_MODE, date_time)
        for entry in args.entries:
            name, path = entry.split("=", 1)
            if path.startswith("text:"):
                add(archive, f"{args.folder}/{name}", text_with_crlf(path[len("text:"):]), FILE_MODE, date_time)
            else:
                with open(path, "rb") as source:
                    data = source.read()
                mode = PROGRAM_MODE if name.endswith(".exe") else FILE_MODE
                add(archive, f"{args.folder}/{name}", data, mode, date_time)


if __name__ == "__main__":
    main()
