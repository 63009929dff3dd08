// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Each channel bound by its own file, and the one reset of the whole runtime that every test uses.
#include "console/start.hpp"

#include <memory>

#include "console/input.hpp"
#include "console/output.hpp"
#include "console/state.hpp"
#include "console/stop_keys.hpp"

namespace console {

void bind_standard_channels() {
  bind_standard_input();
  bind_standard_output();
}

void reset_state() {
  // Made anew from its defaults, so that no part of it can be left out.
  std::destroy_at(&state);
  std::construct_at(&state);
  remove_pending_stop_key();
  bind_standard_channels();
}

}  // namespace console
