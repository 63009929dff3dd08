#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
"""The check by words, which another groff's renderings get: a layout of its own passes, a changed
text fails.

  render_manual_test.py GROFF PAGE
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import render_manual  # noqa: E402

groff, page = sys.argv[1:3]
with open(page) as source:
    text = render_manual.configure(source.read(), "1.1.0")
kept = render_manual.render(groff, text)
# Each case: what it is, the page's rendering to check against the kept one, and whether it passes.
cases = [
    ("the same rendering", kept, True),
    ("another width, hyphenated", render_manual.render(groff, text, width=61, hyphenate=True), True),
    ("a word changed", render_manual.render(groff, text.replace("ascending order", "descending order", 1)), False),
    ("a line left out", [line for line in kept if "credit" not in line], False),
    ("a word added at the end", kept + ["more"], False),
]
failed = 0
for name, rendered, passes in cases:
    if render_manual.same(kept, rendered, exact=False) != passes:
        print(f"the check by words {'refused' if passes else 'passed'} {name}")
        failed += 1
# The exact check, which the groff the renderings come from gets, takes no other layout.
if render_manual.same(kept, cases[1][1], exact=True):
    print("the exact check passed another layout")
    failed += 1
print(f"{len(cases) + 1 - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
