// The program's entry: binds the standard channels, sets up the signals and runs the dialogue.
#include "console/run.hpp"
#include "dialogue/dialogue.hpp"
#include "startup/stop_keys.hpp"

// Arguments and environment are accepted and ignored.
int main() {
  console::bind_standard_channels();
  startup::let_failed_writes_be_reported();
  startup::install_stop_keys();
  // The backtrace of an error report ends at the dialogue's frame, which links to this one.
  console::state.outermost_frame = console::current_frame();
  dialogue::main();
}
