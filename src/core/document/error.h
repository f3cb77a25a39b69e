// Failures that carry a message meant for the user.
#pragma once

#include <stdexcept>

namespace tolva {

// Raised by operations that cannot proceed; the command that called them shows `what()`.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace tolva
