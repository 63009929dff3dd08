#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
"""Runs a document's examples with cram and compares what they print with what the document shows.

An example is a block of a Markdown document (a fenced block) or of a manual page (.EX to .EE)
whose first line is a command, "$ command", followed by what it prints; or a block that shows only output,
such as a report, preceded by the command that gives it in a comment the reader does not see
("<!-- $ command -->" in Markdown, '.\\" $ command' in a manual page). Each is handed to cram as a
shell transcript and run as written, from a directory where build/ and build-windows/ (or the
Windows build tree that --windows-tree names, such as build-windows-x86) are the build tree and
the Windows build, and the program, the symbolizer built beside it and the helpers beside this
script (typed_at_terminal.py) are on the PATH. The Windows examples of a build tree are those that
name it; those that unpack its zip are left out, with status 80, where the zip is not built or
unzip is missing.

The transcripts show what a terminal shows: the carriage return before each line feed is left out.
Where no pseudo-terminal can be opened, the examples typed at one are left out, the others run,
and the status is 80, which CTest reports as skipped.

The figures of a report and its look-ups depend on the toolchain. Built with the one the
documents name, they are compared exactly; with any other, only their form is compared (an
address is 8 upper-case hexadecimal digits, a line number is a number), and the look-ups are
made at the addresses this build printed. With --refresh, the document is rewritten with what
this build printed, and the look-ups' addresses with it.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys

# The toolchains that the documents' figures come from (as CMakeLists.txt here tells them), named
# when a refresh is refused.
REFERENCE_TOOLCHAIN = ("Debian 12 (bookworm) with its GCC 12 (g++ 12.2), in the default build (build type"
                       " RelWithDebInfo, TOGGLE_HARDEN on, no TOGGLE_SANITIZE or TOGGLE_STATIC, no CXXFLAGS)")
WINDOWS_REFERENCE_TOOLCHAIN = ("Debian 12's mingw-w64 with its GCC 12 (g++-mingw-w64-x86-64-posix,"
                               " g++-mingw-w64-i686-posix)")
# The Windows build tree that an example names, and the zip in it that it unpacks.
WINDOWS_TREE = re.compile(r"\b(build-windows[\w-]*)/")
WINDOWS_ZIP = re.compile(r"\bbuild-windows[\w-]*/([\w.-]+\.zip)\b")
REPORT_FIRST = re.compile(r"^Runtime error \d+ at 0x([0-9A-F]{8})$")
REPORT_LINE = re.compile(r"^  0x([0-9A-F]{8})$")
# Terminal rendering: the line end CR LF shows as a line end.
SHOWN_AS_ON_A_TERMINAL = "sed 's/\\r$//'"

# The helper that types at a pseudo-terminal: its examples are left out where none can be opened,
# and the run then ends with SKIPPED, the status that tests/docs/CMakeLists.txt gives CTest.
AT_A_TERMINAL = "typed_at_terminal.py"
SKIPPED = 80

MAN_ESCAPES = [("\\e", "\\"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\-", "-"), ("\\&", "")]


class Block:
    """One example: its commands, each with the output shown, and where it lies in the document."""

    def __init__(self, first, last, hidden, marker):
        self.first = first  # index of the block's first content line
        self.last = last  # index just past its last content line
        self.hidden = hidden  # the command that gives a block shown without one, or None
        self.marker = marker  # index of the comment line that holds that command
        self.steps = []  # [command, [output lines]]
        self.sources = []  # each step's command as the document writes it

    def is_windows(self):
        return any(".exe" in command for command, _ in self.steps)

    def windows_tree(self):
        for command, _ in self.steps:
            match = WINDOWS_TREE.search(command)
            if match:
                return match.group(1)
        return None

    def zips(self):
        return [name for command, _ in self.steps for name in WINDOWS_ZIP.findall(command)]

    def needs_a_terminal(self):
        return any(AT_A_TERMINAL in command for command, _ in self.steps)

    def is_report(self):
        return any(REPORT_FIRST.match(line) for _, output in self.steps for line in output)


def why_no_pseudo_terminal():
    """None if a pseudo-terminal can be opened now, both its ends; otherwise why not."""
    try:
        leader, follower = os.openpty()
    except OSError as error:
        return f"no pseudo-terminal can be opened here (openpty: {error.strerror})"
    os.close(leader)
    os.close(follower)
    return None


def unescape_man(line):
    for escape, text in MAN_ESCAPES:
        line = line.replace(escape, text)
    return line


def escape_man(line):
    line = line.replace("\\", "\\e").replace("-", "\\-")
    if line.startswith((".", "'")):
        line = "\\&" + line
    if line.endswith(" "):
        line += "\\&"  # a blank at the end of a line stays visible to a reader of the source
    return line


def parse(lines, kind):
    """Finds the examples in a document's lines."""
    blocks = []
    if kind == "markdown":
        opening, closing = re.compile(r"^```"), re.compile(r"^```\s*$")
        hidden_command = re.compile(r"^<!-- \$ (.*) -->$")
        unescape = lambda line: line
    else:
        opening, closing = re.compile(r"^\.EX\s*$"), re.compile(r"^\.EE\s*$")
        hidden_command = re.compile(r'^\.\\" \$ (.*)$')
        unescape = unescape_man
    index = 0
    while index < len(lines):
        if not opening.match(lines[index]):
            index += 1
            continue
        marker = index - 1
        previous = hidden_command.match(lines[marker]) if marker >= 0 else None
        if kind == "man" and not previous and index > 1:
            marker = index - 2  # across the .in that indents the block
            previous = hidden_command.match(lines[marker])
        end = index + 1
        while end < len(lines) and not closing.match(lines[end]):
            end += 1
        content = [unescape(line) for line in lines[index + 1:end]]
        block = Block(index + 1, end, unescape(previous.group(1)) if previous else None, marker)
        if block.hidden is not None:
            block.steps.append([block.hidden, content])
            block.sources.append(previous.group(1))
        elif content and content[0].startswith("$ "):
            for raw, line in zip(lines[index + 1:end], content):
                if line.startswith("$ "):
                    block.steps.append([line[2:], []])
                    block.sources.append(raw[2:])
                else:
                    block.steps[-1][1].append(line)
        if block.steps:
            blocks.append(block)
        index = end + 1
    return blocks


def form_of(line):
    """A pattern that holds for the line whatever the toolchain's figures are."""
    pattern = re.escape(line)
    pattern = re.sub(r"0x[0-9A-F]{8}\b", "0x[0-9A-F]{8}", pattern)
    pattern = re.sub(r"0x[0-9A-Fa-f]+\b", "0x[0-9A-Fa-f]+", pattern)
    pattern = re.sub(r"(\\\.(?:cpp|hpp|c|h)):[0-9]+", r"\1:[0-9]+", pattern)
    return pattern


def write_transcript(path, blocks, setup, exact):
    with open(path, "w") as out:
        out.write("The documents' examples, as a cram transcript.\n\n")
        for command in setup:
            out.write(f"  $ {command}\n")
        for number, block in enumerate(blocks):
            for step, (command, output) in enumerate(block.steps):
                out.write(f"\nexample {number} step {step}:\n")
                out.write(f"  $ {{ {command}\n  > }} 2>&1 | {SHOWN_AS_ON_A_TERMINAL}\n")
                for line in output:
                    if exact or form_of(line) == re.escape(line):
                        out.write(f"  {line}\n")
                    else:
                        out.write(f"  {form_of(line)} (re)\n")


def run_cram(cram, path):
    """Runs the transcript; gives what each step printed if anything differed, else None."""
    error_file = path + ".err"
    if os.path.exists(error_file):
        os.remove(error_file)
    result = subprocess.run([cram, "--shell=/bin/bash", path], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    if result.returncode == 0:
        return None, result.stdout
    if not os.path.exists(error_file):
        sys.exit(f"cram did not run the examples:\n{result.stdout}")
    printed = {}
    key = None
    with open(error_file) as err:
        for line in err.read().split("\n"):
            match = re.match(r"^example (\d+) step (\d+):$", line)
            if match:
                key = (int(match.group(1)), int(match.group(2)))
                printed[key] = []
            elif key and line.startswith("  > "):
                continue
            elif key and line.startswith("  $ "):
                continue
            elif key and line.startswith("  "):
                printed[key].append(line[2:])
            elif line == "" and key:
                key = None
    return printed, result.stdout


def addresses_of(lines):
    found = []
    for line in lines:
        match = REPORT_FIRST.match(line) or REPORT_LINE.match(line)
        if match:
            found.append(int(match.group(1), 16))
    return found


def moved_addresses(blocks, printed, bias):
    """Where each address that the documents' reports show lies in this build's reports."""
    moved = {}
    for number, block in enumerate(blocks):
        for step, (_, output) in enumerate(block.steps):
            now = printed.get((number, step))
            if now is None:
                continue
            for old, new in zip(addresses_of(output), addresses_of(now)):
                for offset in (0, -1):
                    moved[old + offset] = new + offset
                    moved[bias + old + offset] = bias + new + offset
    return moved


def move_command(command, moved):
    def replace(match):
        old = int(match.group(1), 16)
        if old not in moved:
            return match.group(0)
        return "0x" + format(moved[old], "0%dX" % len(match.group(1)))
    return re.sub(r"0x([0-9A-Fa-f]+)\b", replace, command)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("document")
    parser.add_argument("--kind", choices=["markdown", "man"], required=True)
    parser.add_argument("--cram", required=True)
    parser.add_argument("--build", required=True, help="the build tree of the program")
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--windows", help="the Windows build's .exe; then its examples are run")
    parser.add_argument("--image-base", type=lambda text: int(text, 0), default=0,
                        help="the Windows build's image base, which its reports' addresses are relative to")
    parser.add_argument("--windows-tree", default="build-windows",
                        help="the name that the documents give the Windows build tree of --windows")
    parser.add_argument("--work", required=True, help="a directory for the transcript")
    parser.add_argument("--reference", action="store_true",
                        help="the build is made with the toolchain that the documents' figures come from")
    parser.add_argument("--refresh", action="store_true", help="rewrite the document with what is printed")
    args = parser.parse_args()

    with open(args.document) as document:
        lines = document.read().split("\n")
    windows = args.windows is not None
    blocks = [block for block in parse(lines, args.kind) if block.is_windows() == windows
              and (not windows or block.windows_tree() == args.windows_tree)]
    if not blocks:
        sys.exit(f"{args.document}: no examples found")
    left_out = {}  # why, and how many examples were left out for it

    def leave_out(kept, why):
        if why and args.refresh:
            sys.exit(f"{args.document}: not refreshed: {why}")
        if not why:
            return blocks
        left_out[why] = len(blocks) - len([block for block in blocks if kept(block)])
        return [block for block in blocks if kept(block)]

    if any(block.needs_a_terminal() for block in blocks):
        why = why_no_pseudo_terminal()
        blocks = leave_out(lambda block: not block.needs_a_terminal(),
                           why and f"{why}, and examples typed at a terminal need one")
    for name in sorted({name for block in blocks for name in block.zips()}):
        path = os.path.join(os.path.dirname(os.path.abspath(args.windows)), name)
        why = None
        if not os.path.exists(path):
            why = f"{name} is not built (cmake --build {args.windows_tree} --target package)"
        elif shutil.which("unzip") is None:
            why = "unzip is not installed (Debian: unzip)"
        blocks = leave_out(lambda block: name not in block.zips(), why)

    def passed(message):
        if blocks:
            print(message)
        if not left_out:
            return 0
        for why, count in left_out.items():
            print(f"{args.document}: skipped {count} example{'s' if count != 1 else ''}: {why}")
        return SKIPPED

    if not blocks:
        return passed(None)

    program_dir = os.path.abspath(args.build)
    helpers = os.path.dirname(os.path.abspath(__file__))  # for the commands the reader does not see
    setup = [f"ln -s {shlex.quote(program_dir)} build",
             f"export PATH={shlex.quote(program_dir)}:{shlex.quote(helpers)}:$PATH"]
    bias = 0
    if windows:
        setup.append(f"ln -s {shlex.quote(os.path.dirname(os.path.abspath(args.windows)))} {args.windows_tree}")
        bias = args.image_base
        # The caller gives wine a prefix made beforehand (tests/support/wine_prefix.sh), since a prefix made
        # on first use says so in the middle of the transcript.
        # The program's toolchain by what it names in the executable: mingw-w64's GCC 12.
        with open(args.windows, "rb") as exe:
            reference = b"GCC: (GNU) 12-posix" in exe.read()
        wanted = WINDOWS_REFERENCE_TOOLCHAIN
    else:
        comment = subprocess.run(["readelf", "-p", ".comment", os.path.join(program_dir, "toggle-solver")],
                                 stdout=subprocess.PIPE, text=True).stdout
        reference = args.reference and "GCC: (Debian 12." in comment
        wanted = REFERENCE_TOOLCHAIN
    name = os.path.basename(args.document) + (".windows" if windows else "")
    os.makedirs(args.work, exist_ok=True)
    transcript = os.path.join(args.work, name + ".t")

    write_transcript(transcript, blocks, setup, exact=True)
    printed, report = run_cram(args.cram, transcript)
    if printed is None:
        return passed(f"{args.document}: every example prints what it shows")
    if reference and not args.refresh:
        print(report)
        sys.exit(f"{args.document}: an example does not print what it shows (above: - shown, + printed)")
    if args.refresh and not reference:
        sys.exit(f"{args.document}: not refreshed: the documents' figures come from {wanted},"
                 " and this build's differ")

    # The look-ups, made at the addresses this build printed.
    moved = moved_addresses(blocks, printed, bias)
    for block in blocks:
        for number, step in enumerate(block.steps):
            command = move_command(step[0], moved)
            if command != step[0]:
                step[0] = command
                block.sources[number] = move_command(block.sources[number], moved)
    write_transcript(transcript, blocks, setup, exact=args.refresh)
    printed, report = run_cram(args.cram, transcript)
    if not args.refresh:
        if printed is not None:
            print(report)
            sys.exit(f"{args.document}: an example does not print what it shows, even in form")
        return passed(f"{args.document}: every example prints what it shows, in form (not the documents' toolchain)")

    # Rewrite each block from its commands and what they printed, last block first.
    escape = escape_man if args.kind == "man" else (lambda line: line)
    for number in reversed(range(len(blocks))):
        block = blocks[number]
        content = []
        for step, (command, output) in enumerate(block.steps):
            now = printed.get((number, step), output) if printed else output
            if any(line.endswith((" (esc)", " (no-eol)")) for line in now):
                sys.exit(f"{args.document}: example {number} printed what a document cannot show")
            if block.hidden is None:
                content.append("$ " + block.sources[step])
            content.extend(escape(line) for line in now)
        lines[block.first:block.last] = content
        if block.hidden is not None:
            lines[block.marker] = (f"<!-- $ {block.sources[0]} -->" if args.kind == "markdown"
                                   else f'.\\" $ {block.sources[0]}')
    with open(args.document, "w") as document:
        document.write("\n".join(lines))
    print(f"{args.document}: rewritten with what this build prints")
    return 0


if __name__ == "__main__":
    sys.exit(main())
