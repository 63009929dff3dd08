// Spawning the program on a pipe or a pseudo-terminal, and watching it through /proc.
#include "tests/support/interactive_program.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

#include "tests/support/run_program.hpp"
#include "tests/support/stop_exit.hpp"

namespace test {
namespace {

// The numbers of the system calls as the kernel shows them. A program run by an emulator makes
// the calls of the machine the kernel runs on, whose numbers the build then gives.
// A 32-bit C library waits by the calls with 64-bit times, where the kernel has them.
#ifdef TOGGLE_KERNEL_SYSCALLS_X86_64
constexpr long kRead = 0, kWrite = 1, kPoll = 7, kSelect = 23, kPselect = 270, kPpoll = 271;
constexpr long kPselectTime64 = -1, kPpollTime64 = -1;
#else
constexpr long kRead = SYS_read, kWrite = SYS_write, kPselect = SYS_pselect6, kPpoll = SYS_ppoll;
#ifdef SYS_poll
constexpr long kPoll = SYS_poll;
#else
constexpr long kPoll = -1;
#endif
#ifdef SYS_select
constexpr long kSelect = SYS_select;
#else
constexpr long kSelect = -1;
#endif
#ifdef SYS_ppoll_time64
constexpr long kPselectTime64 = SYS_pselect6_time64, kPpollTime64 = SYS_ppoll_time64;
#else
constexpr long kPselectTime64 = -1, kPpollTime64 = -1;
#endif
#endif

// The waits' lists and sets lie in memory in the kernel's byte order: under an emulator, its
// host's, which a big-endian target such as s390x reads the other way round.
#ifdef TOGGLE_KERNEL_SYSCALLS_X86_64
constexpr std::endian kKernelByteOrder = std::endian::little;
#else
constexpr std::endian kKernelByteOrder = std::endian::native;
#endif

template <typename Integer>
Integer in_kernel_order(Integer value) {
  if constexpr (kKernelByteOrder == std::endian::native) {
    return value;
  } else {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    std::reverse(std::begin(bytes), std::end(bytes));
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
}

// A polled handle as the kernel reads it.
struct polled_handle {
  int fd;
  short events;
};

polled_handle as_kernel_reads(const pollfd& entry) {
  return {in_kernel_order(entry.fd), in_kernel_order(entry.events)};
}

bool is_poll(long number) { return number == kPoll || number == kPpoll || number == kPpollTime64; }
bool is_select(long number) { return number == kSelect || number == kPselect || number == kPselectTime64; }

// More handles than this in one wait is no wait of this program's.
constexpr unsigned long long kMostPolledHandles = 16;

// How long any one step of the program may take before the test gives up on it.
constexpr auto kPatience = std::chrono::seconds(5);
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

void set_non_blocking(int handle, bool on) {
  const int flags = fcntl(handle, F_GETFL);
  fcntl(handle, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

// Fills a pipe to the brim and gives how many bytes it took.
std::size_t fill(int handle) {
  set_non_blocking(handle, true);
  const std::string filler(4096, 'x');
  std::size_t size = 0;
  for (ssize_t taken; (taken = write(handle, filler.data(), filler.size())) > 0;) size += static_cast<std::size_t>(taken);
  set_non_blocking(handle, false);
  return size;
}

}  // namespace

interactive_program::interactive_program(const launch_options& options) {
  // A program that ends early must fail the test that typed at it, not kill the test binary.
  ::signal(SIGPIPE, SIG_IGN);
  const typed_on input = options.input;
  int out[2] = {-1, -1};
  if (!(input == typed_on::terminal && options.output_on_terminal) && pipe(out) != 0) std::abort();
  if (options.output_pipe_full) filler_size_ = fill(out[1]);
  error_ = memfd_create("stderr", 0);
  int in[2] = {-1, -1};
  if (input == typed_on::pipe) {
    if (pipe(in) != 0) std::abort();
    pid_ = fork();
  } else {
    pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
  }
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    if (input == typed_on::pipe) {
      dup2(in[0], 0);
    } else {
      termios settings;
      tcgetattr(0, &settings);
      settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      tcsetattr(0, TCSANOW, &settings);
    }
    give_stop_keys_their_defaults();
    if (options.stop_keys_ignored) {
      ::signal(SIGINT, SIG_IGN);
      ::signal(SIGQUIT, SIG_IGN);
    }
    // A core image would be written if the program let one be.
    rlimit core;
    getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = core.rlim_max;
    setrlimit(RLIMIT_CORE, &core);
    if (out[1] >= 0) dup2(out[1], 1);
    if (options.non_blocking) {
      set_non_blocking(0, true);
      set_non_blocking(1, true);
    }
    dup2(error_, 2);
    close_inherited_handles();
    execute_program();
  }
  if (input == typed_on::pipe) {
    close(in[0]);
    input_ = in[1];
  } else {
    input_ = terminal_;
  }
  if (out[0] >= 0) {
    close(out[1]);
    output_ = out[0];
  } else {
    output_ = terminal_;
  }
}

interactive_program::~interactive_program() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (input_ != terminal_) close(input_);
  if (output_ != terminal_) close(output_);
  if (terminal_ >= 0) close(terminal_);
  close(error_);
}

std::string interactive_program::output_until_waiting() {
  // One wait that was given up on is reported; the dialogue's later ones would only repeat it.
  if (gave_up_) return std::exchange(output_text_, {}) + "<gave up earlier>";
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    drain(0);
    if (waiting_for_input()) {
      drain(0);
      return std::exchange(output_text_, {});
    }
    if (ended()) return std::exchange(output_text_, {}) + "<ended>";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE() << "the program did not come to wait for input; " << where_blocked() << "; it wrote: " << output_text_;
  gave_up_ = true;
  return std::exchange(output_text_, {}) + "<timed out>";
}

std::string interactive_program::output_ending_in(const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  auto arrived = [&] {
    return output_text_.size() >= text.size() && output_text_.compare(output_text_.size() - text.size(), text.size(), text) == 0;
  };
  while (!arrived()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the program did not write \"" << text << "\"; it wrote: " << output_text_;
      break;
    }
    drain(1);
  }
  return std::exchange(output_text_, {});
}

bool interactive_program::ends_within(int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ended()) return true;
    drain(1);
  }
  return false;
}

bool interactive_program::blocked_writing() {
  if (gave_up_) return false;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waiting_for_output()) return true;
    if (ended()) {
      ADD_FAILURE() << "the program ended before it came to wait in a write";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE() << "the program did not come to wait in a write; " << where_blocked();
  gave_up_ = true;
  return false;
}

void interactive_program::type(const std::string& keys) {
  if (write(input_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    ADD_FAILURE() << "the program no longer reads what is typed";
  }
}

void interactive_program::type_line(const std::string& text, const std::string& line_end) {
  if (gave_up_) return;
  const long before = bytes_read();
  type(text + line_end);
  const long expected = before + static_cast<long>(text.size() + line_end.size());
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (bytes_read() < expected) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the program did not read the line \"" << text << "\"; " << where_blocked();
      gave_up_ = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void interactive_program::signal(int signal_number) { kill(pid_, signal_number); }

bool interactive_program::running() { return waitpid(pid_, &status_, WNOHANG) == 0; }

int interactive_program::wait_for_end() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (waitpid(pid_, &status_, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      drain(0);
      ADD_FAILURE() << "the program did not end; it wrote: " << output_text_;
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      break;
    }
    // Its output is read meanwhile, so that a full pipe cannot keep it from ending.
    drain(1);
  }
  pid_ = -1;
  return status_;
}

std::string interactive_program::remaining_output() {
  drain(200);
  return std::exchange(output_text_, {});
}

std::string interactive_program::standard_error() const { return contents_of(error_); }

void interactive_program::drain(int wait_ms) {
  pollfd ready = {output_, POLLIN, 0};
  char buffer[512];
  while (poll(&ready, 1, wait_ms) > 0 && (ready.revents & POLLIN) != 0) {
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) return;
    output_text_.append(buffer, static_cast<std::size_t>(got));
  }
}

// What the process has read so far, as the kernel counts it.
long interactive_program::bytes_read() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/io");
  std::string name;
  long value = -1;
  while (file >> name >> value) {
    if (name == "rchar:") return value;
  }
  return -1;
}

// An ended process stays a zombie until it is waited for.
bool interactive_program::ended() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
  std::string pid, name, state;
  file >> pid >> name >> state;
  return !file || state == "Z";
}

// The kernel shows the system call a blocked process is in, with its arguments.
interactive_program::system_call interactive_program::current_call() const {
  std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
  system_call call;
  std::getline(file, call.shown);
  std::istringstream words(call.shown);
  std::string word;
  // "running", or no file at all, is no call.
  if (!(words >> word) || word.find_first_not_of("0123456789") != std::string::npos) return call;
  call.number = std::stol(word);
  for (unsigned long long& argument : call.arguments) {
    if (!(words >> word)) break;
    argument = std::stoull(word, nullptr, 16);
  }
  return call;
}

// Reads the blocked process's memory, where a wait keeps what it waits for.
bool interactive_program::read_memory(unsigned long long address, void* into, std::size_t size) const {
  const int memory = open(("/proc/" + std::to_string(pid_) + "/mem").c_str(), O_RDONLY);
  if (memory < 0) return false;
  // The address can lie beyond what a 32-bit offset reaches: high on a 32-bit stack, or in the
  // 64-bit emulator that runs a 32-bit program.
  const bool read_all = pread64(memory, into, size, static_cast<off64_t>(address)) == static_cast<ssize_t>(size);
  close(memory);
  return read_all;
}

// Whether the process's descriptor is the handle or another way to the same pipe, file or
// terminal: an emulator such as wine reads standard input through a descriptor of its own.
bool interactive_program::same_object(unsigned long long descriptor, int handle) const {
  const std::string descriptors = "/proc/" + std::to_string(pid_) + "/fd/";
  struct stat used, wanted;
  if (descriptor > static_cast<unsigned long long>(INT_MAX)) return false;
  if (stat((descriptors + std::to_string(descriptor)).c_str(), &used) != 0) return false;
  if (stat((descriptors + std::to_string(handle)).c_str(), &wanted) != 0) return false;
  return used.st_dev == wanted.st_dev && used.st_ino == wanted.st_ino;
}

// Whether the call is a read or write of the handle, or a wait for the handle to be ready for it:
// a poll or ppoll whose list holds the handle with those events, or a select or pselect whose set
// for them holds the handle. How the wait is made, with a signal mask or without, does not matter.
bool interactive_program::waits_for(const system_call& call, int handle, short events) const {
  if (call.number == kRead) return events == POLLIN && same_object(call.arguments[0], handle);
  if (call.number == kWrite) return events == POLLOUT && same_object(call.arguments[0], handle);
  if (is_poll(call.number)) {
    if (call.arguments[1] == 0 || call.arguments[1] > kMostPolledHandles) return false;
    const auto count = static_cast<std::size_t>(call.arguments[1]);
    pollfd polled[kMostPolledHandles];
    if (!read_memory(call.arguments[0], polled, count * sizeof(pollfd))) return false;
    for (std::size_t k = 0; k < count; ++k) {
      const polled_handle entry = as_kernel_reads(polled[k]);
      if (entry.fd >= 0 && (entry.events & events) != 0 && same_object(static_cast<unsigned long long>(entry.fd), handle)) {
        return true;
      }
    }
    return false;
  }
  if (is_select(call.number)) {
    // The first word of the set is enough for the few descriptors a program here has.
    const unsigned long long set = events == POLLIN ? call.arguments[1] : call.arguments[2];
    unsigned long long first_word = 0;
    if (set == 0 || !read_memory(set, &first_word, sizeof first_word)) return false;
    first_word = in_kernel_order(first_word);
    const unsigned long long count = call.arguments[0] < 64 ? call.arguments[0] : 64;
    for (unsigned long long descriptor = 0; descriptor < count; ++descriptor) {
      if (((first_word >> descriptor) & 1U) != 0 && same_object(descriptor, handle)) return true;
    }
    return false;
  }
  return false;
}

// What the process waits in, for a message that must name why the test gave up.
std::string interactive_program::where_blocked() const {
  const system_call call = current_call();
  std::ifstream file("/proc/" + std::to_string(pid_) + "/wchan");
  std::string kernel_routine;
  std::getline(file, kernel_routine);
  std::string text = "the kernel shows it in system call \"" + call.shown + "\", sleeping in \"" + kernel_routine + "\"";
  if (is_poll(call.number) && call.arguments[1] > 0 && call.arguments[1] <= kMostPolledHandles) {
    pollfd polled[kMostPolledHandles];
    const auto count = static_cast<std::size_t>(call.arguments[1]);
    if (read_memory(call.arguments[0], polled, count * sizeof(pollfd))) {
      for (std::size_t k = 0; k < count; ++k) {
        const polled_handle entry = as_kernel_reads(polled[k]);
        text += ", polling handle " + std::to_string(entry.fd) + " for events " + std::to_string(entry.events);
      }
    }
  }
  if (waits_for(call, kStandardInput, POLLIN)) text += ": waiting for input";
  if (waits_for(call, kStandardOutput, POLLOUT)) text += ": waiting for its output to be taken";
  return text;
}

bool interactive_program::waiting_for_output() const { return waits_for(current_call(), kStandardOutput, POLLOUT); }

bool interactive_program::waiting_for_input() const { return waits_for(current_call(), kStandardInput, POLLIN); }

}  // namespace test
