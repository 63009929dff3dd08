// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Runs the built toggle-solver with given standard input and collects what it writes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/report.hpp"

namespace test {

enum class output_to { file, dev_full, closed, pipe_without_reader, file_of_limited_size };

// The file-size limit, in bytes, that a file_of_limited_size is written under.
inline constexpr std::size_t kFileSizeLimit = 30;
// A pipe's write end and a FIFO opened for writing only, each with a reader open meanwhile.
enum class input_from { bytes, closed_pipe, directory, pipe_write_end, fifo_write_only };

struct run_options {
  std::string input;
  input_from stdin_source = input_from::bytes;
  output_to stdout_target = output_to::file;
  std::vector<std::string> arguments;
  // Replaces the whole environment when not empty.
  std::vector<std::string> environment;
};

struct program_run {
  std::string out;
  std::string err;
  // As waitpid gives it.
  int wait_status = 0;
};

program_run run_program(const run_options& options);

// In a child: runs the program, with the given environment instead of the inherited one if any.
[[noreturn]] void execute_program(const std::vector<std::string>& arguments = {},
                                  const std::vector<std::string>& environment = {});

// In a child about to run the program: closes every handle but the three standard ones.
void close_inherited_handles();
// Everything in a file, read from its start.
std::string contents_of(int handle);

// "exit N", "signal N" or "still running", for messages that say what came.
std::string describe_status(int wait_status);
int exit_status(int wait_status);

// Turns a report address into "function file:line" with the executable's addr2line.
std::string source_of(const std::string& address);

}  // namespace test
