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


def entry_time(source):
    """The time of every entry, in UTC, as the zip's MS-DOS fields hold it (even seconds)."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        result = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        epoch = result.stdout.strip() if result.returncode == 0 else ""
    if not epoch.isdigit():
        sys.exit(f"windows_zip: {source} is no git checkout with a commit: set SOURCE_DATE_EPOCH to the time"
                 " that the zip's entries should carry")
    # The MS-DOS date begins in 1980.
    return time.gmtime(max(int(epoch), 315532800))[:6]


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
    date_time = entry_time(args.source)
    partial = args.output + ".part"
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
    os.replace(partial, args.output)
    print(f"made {args.output}")


if __name__ == "__main__":
    main()
