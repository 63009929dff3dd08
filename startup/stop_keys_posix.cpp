// The stop keys and the signals of failed writes on POSIX systems.
#include <csignal>

#include "console/run.hpp"
#include "startup/stop_keys.hpp"

namespace startup {
namespace {

constexpr int kStopKeySignals[] = {SIGINT, SIGQUIT};
// A write to a pipe whose reader has gone, and one past the file-size limit.
constexpr int kWriteFailureSignals[] = {SIGPIPE, SIGXFSZ};

// Runs asynchronously, anywhere: it only records the key.
extern "C" void record_stop_signal(int signal_number) {
  console::record_stop_key(signal_number == SIGQUIT ? console::quit_key : console::interrupt_key);
  console::wake_waiting_read();
}

}  // namespace

void let_failed_writes_be_reported() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int signal_number : kWriteFailureSignals) sigaction(signal_number, &ignore, nullptr);
}

void install_stop_keys() {
  struct sigaction record = {};
  record.sa_handler = record_stop_signal;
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
