// A small command-line parser shared by the headless commands.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/game/palette.h"

namespace tolva::cli {

// A wrong argument: the command prints it with its usage and exits with status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A world map's sides, for `new` and `generate` alike.
inline constexpr int MIN_WORLD_SIDE = 256, MAX_WORLD_SIDE = 8192;
// Seeds on the command line, as the window's forms take them.
inline constexpr int MAX_SEED = 999999999;

struct OptionRule {
  std::string_view name;  // "--width"
  bool takesValue;
};

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string, std::less<>> values;  // option -> value ("" for flags)
  bool help = false;

  bool has(std::string_view option) const { return values.find(option) != values.end(); }
  std::optional<std::string> get(std::string_view option) const;
  // The option's value as a number within [lo, hi]; a usage error names the option and its range.
  std::optional<double> number(std::string_view option, double lo, double hi) const;
  std::optional<int> integer(std::string_view option, int lo, int hi) const;
  // "--width W" or "--height H" of a world map, within MIN_WORLD_SIDE..MAX_WORLD_SIDE.
  std::optional<int> worldSide(std::string_view option) const { return integer(option, MIN_WORLD_SIDE, MAX_WORLD_SIDE); }
  // "--seed N", within 0..MAX_SEED.
  std::optional<int> seed() const { return integer("--seed", 0, MAX_SEED); }
  // "--coverage LON,LAT", each share within 0.02..1.
  std::optional<Coverage> coverage() const;
  // One of `choices`, or a usage error listing them.
  std::optional<std::string> choice(std::string_view option, const std::vector<std::string_view>& choices) const;
  // The one required output path given by -o.
  std::string output() const;
};

Args parseArgs(const std::vector<std::string>& argv, const std::vector<OptionRule>& options);

}  // namespace tolva::cli
