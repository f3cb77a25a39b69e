/*
 * Returns a clock reporting fractional milliseconds on the steady clock, counted from the first
 * steadyClock call.
 */
#include "ui/app/clock.h"

#include <chrono>

namespace tolva::ui {

Clock steadyClock() {
  static const auto start = std::chrono::steady_clock::now();
  return [] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
}

}  // namespace tolva::ui
