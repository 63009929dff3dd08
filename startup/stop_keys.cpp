// Signal dispositions set up before the dialogue begins.
#include "startup/stop_keys.hpp"

#include <csignal>

namespace startup {

void ignore_broken_pipe() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace startup
