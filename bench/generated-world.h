// The generated planets the renderer benchmarks draw: one per width, made once per process with a
// fixed seed so that every run measures the same world.
#pragma once

#include <map>
#include <memory>

#include "core/procgen/procgen.h"

namespace tolva {

inline Map& generatedWorld(int W) {
  static std::map<int, std::shared_ptr<Map>> worlds;
  auto& m = worlds[W];
  if (!m) {
    GenOptions o;
    o.W = W;
    o.seed = 7;
    m = generateWorld(o);
  }
  return *m;
}

// A clock that never moves, so that no symbol rebuild starts by itself while a benchmark measures.
inline double frozenClock() { return 0; }

}  // namespace tolva
