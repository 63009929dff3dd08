#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
"""Renders a manual page as plain text for readers of the source tree, or checks that the rendering
kept in the tree is what the page renders to now.

The page is configured as the build configures it (@PROJECT_VERSION@ and nothing else), then set
by groff for a terminal of 78 columns, without hyphenation, ragged right, and without the bold
and underlining that a terminal would show. With the groff of Debian 12 (1.22.4), which the
committed renderings come from, the check is exact; another groff lays lines out its own way, so
there only the words are compared, in order, with every hyphen and line break left out.
"""
import argparse
import difflib
import re
import subprocess
import sys
import textwrap

REFERENCE_GROFF = "GNU groff version 1.22.4"
WIDTH = 78
# The rendering carries the page's licence in plain words, since a text file has no comments.
# REUSE-IgnoreStart
LICENCE_LINES = ["SPDX-FileCopyrightText: 2026 The toggle-solver developers", "SPDX-License-Identifier: MIT"]
# REUSE-IgnoreEnd


def heading(page_name, source):
    """What the rendering says about itself before the page: its licence and where it comes from."""
    about = (f"The manual page {page_name}(1) as plain text; `man {page_name}` shows it once installed."
             f" Made from {source} by the build's target refresh_documents: edit that page, not this text.")
    return (LICENCE_LINES + [""] + textwrap.wrap(about, WIDTH, break_on_hyphens=False) + [""])


def configure(text, version):
    text = text.replace("@PROJECT_VERSION@", version)
    left = re.search(r"@[A-Za-z_]+@", text)
    if left:
        sys.exit(f"the page holds {left.group(0)}, which the build does not configure")
    return text


def render(groff, text, width=WIDTH, hyphenate=False):
    """The page as groff sets it, one string per line, or exits with what groff said."""
    # Ragged right from the start of the page on: a page's text begins after its .TH line.
    lines = text.split("\n")
    at = next((i for i, line in enumerate(lines) if line.startswith(".TH ")), -1)
    lines.insert(at + 1, ".ad l")
    command = [groff, "-man", "-Tascii", "-P-cbou", f"-rLL={width}n", f"-rLT={width}n", "-rcR=1",
               f"-rHY={4 if hyphenate else 0}"]
    result = subprocess.run(command, input="\n".join(lines), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    if result.returncode != 0 or result.stderr:
        sys.exit(f"{' '.join(command)} failed:\n{result.stderr}")
    return [line.rstrip() for line in result.stdout.rstrip("\n").split("\n")]


def words(lines):
    """The words of a rendering whatever its layout: a hyphen at a line's end may be groff's own."""
    text = re.sub(r"-\n\s*", "", "\n".join(lines)).replace("-", "")
    return text.split()


def same(committed, rendered, exact):
    return committed == rendered if exact else words(committed) == words(rendered)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("page", help="the manual page's source, man/NAME.1.in")
    parser.add_argument("rendering", help="the rendering kept in the tree")
    parser.add_argument("--groff", default="groff")
    parser.add_argument("--version", required=True, help="the project's version, as the build puts it in")
    parser.add_argument("--source", required=True, help="the source tree, that the page is named relative to")
    parser.add_argument("--refresh", action="store_true", help="rewrite the rendering")
    args = parser.parse_args()

    with open(args.page) as page:
        text = configure(page.read(), args.version)
    name = re.sub(r"\.1\.in$", "", args.page.rsplit("/", 1)[-1])
    source = args.page[len(args.source.rstrip("/")) + 1:] if args.page.startswith(args.source) else args.page
    version = subprocess.run([args.groff, "--version"], stdout=subprocess.PIPE, text=True).stdout
    exact = version.startswith(REFERENCE_GROFF)
    rendered = heading(name, source) + render(args.groff, text)

    if args.refresh:
        if not exact:
            sys.exit(f"{args.rendering}: not refreshed: the renderings come from {REFERENCE_GROFF}"
                     f" (Debian 12), and this is {version.split(chr(10))[0]}")
        with open(args.rendering, "w") as out:
            out.write("\n".join(rendered) + "\n")
        print(f"{args.rendering}: rendered from {source}")
        return 0
    try:
        with open(args.rendering) as kept:
            committed = kept.read().rstrip("\n").split("\n")
    except FileNotFoundError:
        committed = []
    if same(committed, rendered, exact):
        print(f"{args.rendering}: the rendering of {source} as it is now"
              + ("" if exact else ", word for word (not the groff it comes from)"))
        return 0
    # By words where the layout is another groff's, which would differ on every line.
    shown = (lambda lines: lines) if exact else words
    sys.stdout.writelines(difflib.unified_diff([line + "\n" for line in shown(committed)],
                                               [line + "\n" for line in shown(rendered)],
                                               args.rendering, "what the page renders to now"))
    sys.exit(f"{args.rendering}: not what {source} renders to now (above: - kept, + rendered);"
             " cmake --build build --target refresh_documents renders it again")


if __name__ == "__main__":
    sys.exit(main())
