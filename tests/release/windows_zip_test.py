#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
"""Judges a Windows zip as a Windows user gets it, and the zip builder's refusals.

  windows_zip_test.py --zip ZIP --source SOURCE-TREE --objdump OBJDUMP

The texts: ASCII, CR LF, no Markdown or HTML markup, no file named that the zip lacks, every exit
status that the program has, as Windows shows it, and the host's line of a window of the run's
own. The program: stripped, its debug file holding the line tables, and importing only DLLs that
every Windows has. The entries' times: SOURCE_DATE_EPOCH, or the last commit's time when it is
unset; and the builder refuses every SOURCE_DATE_EPOCH that a zip cannot hold, in one line that
names the variable, leaving no file behind. Prints each fault found; exits 1 if any.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time
import zipfile

faults = []


def fault(text):
    faults.append(text)
    print(f"FAULT: {text}")


# DLLs that every Windows has, of those a console program might import. MinGW's own runtime DLLs
# (libstdc++-6.dll, libgcc_s_*.dll, libwinpthread-1.dll) are not among them.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "ntdll.dll", "user32.dll", "advapi32.dll", "shell32.dll",
               "ws2_32.dll", "bcrypt.dll", "ucrtbase.dll"}

# Markup that a Windows user's text must not hold: each kind, and a pattern that finds it.
MARKUP = [
    ("an HTML comment", re.compile(r"<!--")),
    ("an HTML tag", re.compile(r"</?[A-Za-z][A-Za-z0-9]*(\s[^<>]*)?>")),
    ("a Markdown link", re.compile(r"\]\(")),
    ("a Markdown heading", re.compile(r"^#+ ", re.M)),
    ("Markdown code", re.compile(r"`")),
    ("Markdown emphasis", re.compile(r"\*\*|__\w")),
    ("a Markdown table row", re.compile(r"^\|", re.M)),
]

# What is Linux's alone and has no place in a Windows user's text.
LINUX_ONLY = [
    ("a shell's status of a death by a signal", re.compile(r"\b13[01]\b")),
    ("a signal's name", re.compile(r"\bSIG[A-Z]+\b")),
    ("Ctrl-\\", re.compile(r"Ctrl-\\")),
    ("a path below docs/", re.compile(r"\bdocs/")),
    ("a Markdown file", re.compile(r"\b[\w.-]+\.md\b")),
]

# Windows' own programs, which the text may name.
WINDOWS_OWN = {"cmd.exe", "powershell.exe"}

FILE_NAME = re.compile(r"\b[\w-]+(?:\.[\w-]+)*\.(?:txt|exe|debug|zip|md|html|1)\b")


def statuses(source):
    """Every number that the program reports, and its Windows status after a stop key, read from
    the sources that the program is built from."""
    with open(os.path.join(source, "console/error_numbers.hpp")) as header:
        numbers = {int(n) for n in re.findall(r"constexpr std::uint16_t k\w+ = (\d+);", header.read())}
    with open(os.path.join(source, "console/system_windows.cpp")) as seam:
        text = seam.read()
    stop = int(re.search(r"kControlCExit = (0x[0-9A-Fa-f]+)U;", text).group(1), 16)
    press_enter = re.search(r'kPressEnter\[\] = "([^"\\]*)\\r\\n";', text).group(1)
    return numbers, stop, press_enter


def judge_texts(archive, names, source):
    numbers, stop, press_enter = statuses(source)
    for name in (n for n in names if n.endswith(".txt")):
        data = archive.read(name)
        short = name.split("/", 1)[1]
        if any(byte > 127 for byte in data):
            fault(f"{short} holds bytes that are not ASCII")
        if re.search(rb"(?<!\r)\n", data) or not data.endswith(b"\r\n") or re.search(rb"\r(?!\n)", data):
            fault(f"{short} has a line that does not end in CR LF")
        text = data.decode("ascii", "replace")
        for kind, pattern in MARKUP + LINUX_ONLY:
            if found := pattern.search(text):
                fault(f"{short} holds {kind}: {found.group(0)!r}")
        # A file that the text names is in the zip, or one that the text has the user make, by a
        # redirection or for Get-Content.
        made = set(re.findall(r"(?:[<>]|Get-Content) ([\w.-]+)", text))
        for named in set(FILE_NAME.findall(text)) - made - WINDOWS_OWN:
            if not any(n.endswith("/" + named) for n in names):
                fault(f"{short} names {named}, which the zip lacks")
    readme = archive.read(next(n for n in names if n.endswith("/README.txt"))).decode("ascii", "replace")
    signed = stop - (1 << 32) if stop >= 1 << 31 else stop
    for number in sorted(numbers):
        if not re.search(rf"(?<![\w-]){number}(?!\w)", readme):
            fault(f"README.txt does not give the status {number}")
    for shown in (f"0x{stop:08X}", str(signed), "%ERRORLEVEL%", "$LASTEXITCODE", "Ctrl-Break", press_enter):
        if shown not in readme:
            fault(f"README.txt does not say {shown}")
    # Its session shows the dialogue's own lines, as the whole all-off dialogue holds them.
    with open(os.path.join(source, "tests/fixtures/all-off.transcript"), "rb") as transcript:
        dialogue = transcript.read().decode("ascii").split("\r\n")
    session = {line.strip() for line in readme.split("\r\n")}
    for line in (dialogue[0], dialogue[8], dialogue[9], dialogue[10].strip(), dialogue[11]):
        if line not in session:
            fault(f"README.txt's session lacks the dialogue's line {line!r}")


def section_names(objdump, path):
    listing = subprocess.run([objdump, "-h", "--", path], check=True, stdout=subprocess.PIPE, text=True).stdout
    return set(re.findall(r"^\s*\d+\s+(\S+)", listing, re.M))


def judge_program(archive, names, objdump, work):
    archive.extractall(work)
    exe = os.path.join(work, next(n for n in names if n.endswith(".exe")))
    debug = exe + ".debug"
    # A table: each file, the sections that it must hold, and whether it may hold debug sections.
    for path, wanted, debug_allowed in ((exe, {".text"}, False), (debug, {".debug_line", ".debug_info"}, True)):
        sections = section_names(objdump, path)
        if missing := wanted - sections:
            fault(f"{os.path.basename(path)} lacks {', '.join(sorted(missing))}")
        if not debug_allowed and (kept := sorted(s for s in sections if s.startswith(".debug"))):
            fault(f"{os.path.basename(path)} is not stripped: it holds {', '.join(kept)}")
    headers = subprocess.run([objdump, "-p", "--", exe], check=True, stdout=subprocess.PIPE, text=True).stdout
    imports = re.findall(r"DLL Name: (\S+)", headers)
    if not imports:
        fault("toggle-solver.exe imports no DLL at all: objdump's listing was not read")
    for dll in imports:
        if dll.lower() not in SYSTEM_DLLS:
            fault(f"toggle-solver.exe imports {dll}, which not every Windows has")


def judge_times(archive, names, source):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None:
        epoch = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], check=True,
                               stdout=subprocess.PIPE, text=True).stdout.strip()
    wanted = time.gmtime(int(epoch) & ~1)[:6]
    for name in names:
        if archive.getinfo(name).date_time != wanted:
            fault(f"{name} has the time {archive.getinfo(name).date_time}, not {wanted}")


def build(builder, source, work, epoch):
    """Runs the builder on one small entry with SOURCE_DATE_EPOCH as given (None: unset)."""
    entry = os.path.join(work, "entry.exe")
    with open(entry, "wb") as f:
        f.write(b"MZ")
    output = os.path.join(work, "out.zip")
    env = dict(os.environ)
    env.pop("SOURCE_DATE_EPOCH", None)
    if epoch is not None:
        env["SOURCE_DATE_EPOCH"] = epoch
    run = subprocess.run([sys.executable, builder, "--output", output, "--folder", "f", "--source", source,
                          f"entry.exe={entry}"], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return run, output


def judge_builder(builder, source):
    commit = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], check=True,
                            stdout=subprocess.PIPE, text=True).stdout.strip()
    # SOURCE_DATE_EPOCH as given, and the entries' time that it gives.
    taken = [
        ("unset: the last commit's time", None, time.gmtime(int(commit) & ~1)[:6]),
        ("the first second a zip holds", "315532800", (1980, 1, 1, 0, 0, 0)),
        ("a time of its own", "1700000000", (2023, 11, 14, 22, 13, 20)),
        ("the last second a zip holds", "4354819199", (2107, 12, 31, 23, 59, 58)),
    ]
    for name, epoch, wanted in taken:
        with tempfile.TemporaryDirectory() as work:
            run, output = build(builder, source, work, epoch)
            if run.returncode != 0:
                fault(f"SOURCE_DATE_EPOCH {name}: the builder failed: {run.stderr.strip()}")
                continue
            with zipfile.ZipFile(output) as made:
                times = {info.date_time for info in made.infolist()}
            if times != {wanted}:
                fault(f"SOURCE_DATE_EPOCH {name}: the entries have the times {sorted(times)}, not {wanted}")
    refused = [
        ("after 2107", "4354819200"),
        ("before 1980", "315532799"),
        ("negative", "-5"),
        ("no number", "abc"),
        ("an exponent", "1e9"),
        ("empty", ""),
        ("with a blank", " 1700000000"),
        ("with a plus sign", "+1700000000"),
        ("other digits than ASCII's", "\u0661\u0667\u0660\u0660\u0660\u0660\u0660\u0660\u0660\u0660"),
    ]
    for name, epoch in refused:
        with tempfile.TemporaryDirectory() as work:
            run, output = build(builder, source, work, epoch)
            lines = run.stderr.splitlines()
            left = sorted(os.listdir(work))
            if run.returncode == 0:
                fault(f"SOURCE_DATE_EPOCH {name} ({epoch!r}) was taken")
            if len(lines) != 1 or "SOURCE_DATE_EPOCH" not in lines[0]:
                fault(f"SOURCE_DATE_EPOCH {name} ({epoch!r}): not one line naming the variable: {run.stderr!r}")
            if left != ["entry.exe"]:
                fault(f"SOURCE_DATE_EPOCH {name} ({epoch!r}) left {left}")
    # A failure while the zip is written leaves no part of it either.
    with tempfile.TemporaryDirectory() as work:
        output = os.path.join(work, "out.zip")
        run = subprocess.run([sys.executable, builder, "--output", output, "--folder", "f", "--source", source,
                              f"gone.exe={os.path.join(work, 'gone.exe')}"], env=dict(os.environ, SOURCE_DATE_EPOCH="1700000000"),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if run.returncode == 0 or os.listdir(work):
            fault(f"a missing entry: status {run.returncode}, and left {sorted(os.listdir(work))}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--zip", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--objdump", required=True)
    args = parser.parse_args()
    with zipfile.ZipFile(args.zip) as archive, tempfile.TemporaryDirectory() as work:
        names = archive.namelist()
        judge_texts(archive, names, args.source)
        judge_program(archive, names, args.objdump, work)
        judge_times(archive, names, args.source)
    judge_builder(os.path.join(args.source, "cmake/windows_zip.py"), args.source)
    if faults:
        sys.exit(f"{len(faults)} faults in {args.zip}")
    print(f"{os.path.basename(args.zip)}: its texts, its program, its times and the builder's refusals as they should be")


if __name__ == "__main__":
    main()
