// How a process ends after a stop key, as each system shows it to whoever waits for it.
#pragma once

#include <functional>

#include "console/system.hpp"

namespace test {

// For a death test: whether the child ended as the program ends after the given key's stop.
std::function<bool(int)> ended_by_stop_key(console::stop_key key);

}  // namespace test
