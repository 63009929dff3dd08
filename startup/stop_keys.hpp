// The handling of the console's stop keys and of a reader that has gone away.
#pragma once

namespace startup {

// A write to a pipe whose reader has gone fails like any other write instead of killing the run.
void ignore_broken_pipe();

// Ctrl-C (SIGINT) and Ctrl-\ (SIGQUIT) record a pending stop, which the console runtime takes at
// the program's next step. A key that a caller has set to be ignored stays ignored.
void install_stop_keys();

}  // namespace startup
