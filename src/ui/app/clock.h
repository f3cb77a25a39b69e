// The monotonic millisecond clock the shell's quiet periods and rate limits are measured on.
#pragma once

#include <functional>

namespace tolva::ui {

using Clock = std::function<double()>;

// Milliseconds since the first call, from a steady clock.
Clock steadyClock();

}  // namespace tolva::ui
