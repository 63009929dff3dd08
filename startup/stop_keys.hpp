// The handling of the console's stop keys and of writes that the system refuses.
#pragma once

namespace startup {

// A write to a pipe whose reader has gone, or past a file-size limit, fails like any other write
// instead of killing the run, so that it is reported.
void let_failed_writes_be_reported();

// The console's stop keys record a pending stop, which the console runtime takes at the
// program's next step. A key that a caller has set to be ignored stays ignored.
void install_stop_keys();

}  // namespace startup
