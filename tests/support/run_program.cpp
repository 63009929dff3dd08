// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Spawning the executable with memory files for its standard channels.
#include "tests/support/run_program.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/support/stop_exit.hpp"

namespace test {
namespace {

// How long one run may take before the test fails it; a whole run takes milliseconds, under an
// emulator too.
constexpr auto kRunLimit = std::chrono::seconds(5);

int memory_file(const char* name, const std::string& contents) {
  const int handle = memfd_create(name, 0);
  if (handle < 0) std::abort();
  if (!contents.empty() && write(handle, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) {
    std::abort();
  }
  lseek(handle, 0, SEEK_SET);
  return handle;
}

// A pipe that holds the input and whose writer has closed it.
int closed_pipe(const std::string& contents) {
  int ends[2];
  if (pipe(ends) != 0) std::abort();
  if (!contents.empty() && write(ends[1], contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) {
    std::abort();
  }
  close(ends[1]);
  return ends[0];
}

// The write end of a pipe or of a FIFO; its reader is given back in reader, to be kept open while
// the program runs, so that the write end never reports a hang-up.
int write_end(input_from source, int& reader) {
  int ends[2];
  if (source == input_from::pipe_write_end) {
    if (pipe(ends) != 0) std::abort();
  } else {
    // In TMPDIR, as a package build sets it, and gone again before anything can fail.
    const char* temporary = std::getenv("TMPDIR");
    std::string directory = std::string(temporary != nullptr && temporary[0] != '\0' ? temporary : "/tmp") +
                            "/toggle-fifo-XXXXXX";
    if (mkdtemp(directory.data()) == nullptr) std::abort();
    const std::string path = directory + "/fifo";
    const bool made = mkfifo(path.c_str(), 0600) == 0;
    // Opened for reading first, without waiting, so that opening it for writing does not wait.
    ends[0] = made ? open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    ends[1] = made ? open(path.c_str(), O_WRONLY) : -1;
    unlink(path.c_str());
    rmdir(directory.c_str());
    if (ends[0] < 0 || ends[1] < 0) std::abort();
  }
  reader = ends[0];
  return ends[1];
}

int standard_input_for(const run_options& options, int& reader) {
  switch (options.stdin_source) {
    case input_from::directory: return open("/", O_RDONLY | O_DIRECTORY);
    case input_from::closed_pipe: return closed_pipe(options.input);
    case input_from::pipe_write_end:
    case input_from::fifo_write_only: return write_end(options.stdin_source, reader);
    case input_from::bytes: break;
  }
  return memory_file("stdin", options.input);
}

// The words that run the program: the launcher's, if any, the program's path, the arguments.
std::vector<std::string> program_command(const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  // The launcher, such as an emulator, comes as words separated by '|'.
  const std::string launcher = TOGGLE_PROGRAM_LAUNCHER;
  for (std::size_t at = 0; at < launcher.size();) {
    const std::size_t end = std::min(launcher.find('|', at), launcher.size());
    words.push_back(launcher.substr(at, end - at));
    at = end + 1;
  }
  words.push_back(TOGGLE_SOLVER_PATH);
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

// Wine now and then ends a run before the program begins, with status 1 and not a byte on either
// channel: here about one run in 5,000 while ten ran side by side, and CI's suites make thousands.
// No run of the program ends so, since each that ends with an error writes its report or, where
// it cannot, ends with 101: such a run is made again, at most this many times, and the test's own
// standard error says so.
constexpr int kRunsAgainAfterWine = 2;

bool ended_by_wine_before_it_began(const program_run& run) {
  return TOGGLE_LAUNCHED_BY_WINE && WIFEXITED(run.wait_status) && WEXITSTATUS(run.wait_status) == 1 && run.out.empty() &&
         run.err.empty();
}

program_run run_once(const run_options& options);

}  // namespace

void execute_program(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  std::vector<std::string> words = program_command(arguments);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment_texts = environment;
  std::vector<char*> envp;
  for (std::string& e : environment_texts) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The launcher is found on this process's PATH, whatever environment the program is given.
  execvpe(argv[0], argv.data(), environment.empty() ? environ : envp.data());
  _exit(127);
}

void close_inherited_handles() {
  for (int handle = 3; handle < 1024; ++handle) close(handle);
}

std::string contents_of(int handle) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  off_t offset = 0;
  while ((got = pread(handle, buffer, sizeof buffer, offset)) > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
  return text;
}

program_run run_program(const run_options& options) {
  program_run run = run_once(options);
  for (int again = 0; again < kRunsAgainAfterWine && ended_by_wine_before_it_began(run); ++again) {
    std::fprintf(stderr, "wine ended a run with status 1 before the program began; it is made again\n");
    run = run_once(options);
  }
  return run;
}

namespace {

program_run run_once(const run_options& options) {
  int reader = -1;
  const int in = standard_input_for(options, reader);
  const int out = memory_file("stdout", "");
  const int err = memory_file("stderr", "");
  int pipe_ends[2] = {-1, -1};
  if (options.stdout_target == output_to::pipe_without_reader) {
    if (pipe(pipe_ends) != 0) std::abort();
    close(pipe_ends[0]);
  }

  const pid_t child = fork();
  if (child == 0) {
    test::give_stop_keys_their_defaults();
    dup2(in, 0);
    switch (options.stdout_target) {
      case output_to::file: dup2(out, 1); break;
      case output_to::dev_full: dup2(open("/dev/full", O_WRONLY), 1); break;
      case output_to::closed: close(1); break;
      case output_to::pipe_without_reader: dup2(pipe_ends[1], 1); break;
      case output_to::file_of_limited_size: {
        const rlimit limit = {kFileSizeLimit, kFileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        dup2(out, 1);
        break;
      }
    }
    dup2(err, 2);
    close_inherited_handles();
    execute_program(options.arguments, options.environment);
  }
  if (pipe_ends[1] >= 0) close(pipe_ends[1]);

  program_run run;
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  while (waitpid(child, &run.wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the program did not end within " << kRunLimit.count() << " s";
      kill(child, SIGKILL);
      waitpid(child, &run.wait_status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  run.out = contents_of(out);
  run.err = contents_of(err);
  close(in);
  if (reader >= 0) close(reader);
  close(out);
  close(err);
  return run;
}

}  // namespace

std::string describe_status(int wait_status) {
  if (WIFEXITED(wait_status)) return "exit " + std::to_string(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) return "signal " + std::to_string(WTERMSIG(wait_status));
  return "still running";
}

int exit_status(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

std::string source_of(const std::string& address) {
  return look_up(TOGGLE_ADDR2LINE, TOGGLE_SOLVER_PATH, TOGGLE_ADDRESS_BIAS, address);
}

}  // namespace test
