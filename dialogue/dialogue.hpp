// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The program's exchange with the user, from the first prompt to the end of the run.
#pragma once

namespace dialogue {

// Asks for the nine cells, solves the board, reports the buttons to press and waits for two
// lines. Every read and write statement is checked here, in this one routine, so that a failed
// check's report names a statement of the dialogue. Never returns. It keeps a frame of its own
// whatever the optimiser does, link-time optimisation included, since a report walks through it.
[[noreturn, gnu::noinline]] void main();

}  // namespace dialogue
