// The program's exchange with the user, from the first prompt to the end of the run.
#pragma once

namespace dialogue {

// Asks for the nine cells, solves the board, reports the buttons to press and waits for two
// lines. Every read and write statement is checked here, in this one routine, so that a failed
// check's report names a statement of the dialogue. Never returns.
[[noreturn]] void main();

}  // namespace dialogue
