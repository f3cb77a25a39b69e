// Any argument list through the command-line parser and its typed readers: each value is read or
// refused with a usage error.
#include <string>
#include <vector>

#include "cli/args.h"

namespace {

const std::vector<tolva::cli::OptionRule> OPTIONS{
    {"-o", true},      {"--width", true}, {"--height", true}, {"--coverage", true},
    {"--seed", true},  {"--json", false}, {"--view", true},   {"--sidecar", true},
};

template <class Read>
void tryRead(Read read) {
  try {
    read();
  } catch (const tolva::cli::UsageError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Arguments are the input split at zero bytes.
  std::vector<std::string> argv(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      argv.emplace_back();
    else
      argv.back() += static_cast<char>(data[i]);
  }
  tolva::cli::Args args;
  try {
    args = tolva::cli::parseArgs(argv, OPTIONS);
  } catch (const tolva::cli::UsageError&) {
    return 0;
  }
  tryRead([&] { args.number("--width", 256, 8192); });
  tryRead([&] { args.integer("--seed", 0, 999999999); });
  tryRead([&] { args.integer("--height", -5, 5); });
  tryRead([&] { args.coverage(); });
  tryRead([&] { args.choice("--view", {"tolva", "pixels", "cells", "art"}); });
  tryRead([&] { args.output(); });
  return 0;
}
