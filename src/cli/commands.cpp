#include "cli/commands.h"

#include <cstdio>

namespace tolva::cli {

int runMain(int, char**) {
  std::puts("tolva-map-builder");
  return 0;
}

}  // namespace tolva::cli
