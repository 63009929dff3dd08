// Signal dispositions set up before the dialogue begins.
#include "startup/stop_keys.hpp"

#include <csignal>

#include "console/run.hpp"

namespace startup {
namespace {

constexpr int kStopKeySignals[] = {SIGINT, SIGQUIT};

// Runs asynchronously, anywhere: it only records the key. A second key while one is pending
// is ignored, so two quick presses give one report.
extern "C" void record_stop_key(int signal_number) {
  if (console::pending_stop == 0) console::pending_stop = signal_number;
}

}  // namespace

void ignore_broken_pipe() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void install_stop_keys() {
  struct sigaction record = {};
  record.sa_handler = record_stop_key;
  sigemptyset(&record.sa_mask);
  for (const int signal_number : kStopKeySignals) sigaddset(&record.sa_mask, signal_number);
  // No SA_RESTART: a read waiting for a line must come back so that the stop can be taken.
  record.sa_flags = 0;
  for (const int signal_number : kStopKeySignals) {
    struct sigaction previous = {};
    sigaction(signal_number, &record, &previous);
    // A caller that ignores the keys, as a shell does for a background job, keeps them ignored.
    if (previous.sa_handler == SIG_IGN) sigaction(signal_number, &previous, nullptr);
  }
}

}  // namespace startup
