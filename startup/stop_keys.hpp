// The handling of the console's stop keys and of a reader that has gone away.
#pragma once

namespace startup {

// A write to a pipe whose reader has gone fails like any other write instead of killing the run.
void ignore_broken_pipe();

}  // namespace startup
