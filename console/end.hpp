// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// How a run ends: an error stop with its report, or the normal end.
#pragma once

#include <cstdint>

#include "console/frame.hpp"
#include "console/system.hpp"

// Made in run.cpp, beside the report. Declared apart, since the statements that the report is
// written with stop the run too: they look down to the stop, not up to the report.
namespace console {

// Stops the run with the number at the point and frame given, and writes its report; after it
// no key's stop is taken. The caller ends the process.
void stop_with_report(std::uint16_t number, code_address point, const frame* stopped_frame);
// Stops the run so, and ends the process with the number as its status.
[[noreturn]] void error_stop(std::uint16_t number, code_address point, const frame* stopped_frame);
[[noreturn]] void normal_end();
// Ends the process with the run's status, flushing and closing nothing.
[[noreturn]] void end_run();

}  // namespace console
