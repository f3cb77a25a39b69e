// `generate`: a project around a freshly generated world.
#include <iostream>

#include "cli/command.h"
#include "core/document/doc.h"
#include "core/procgen/procgen.h"
#include "core/document/project-file.h"

namespace tolva::cli {

namespace {

// Each field keeps its GenOptions default unless its option is given. The number and integer
// ranges here match the help text.
GenOptions optionsFrom(const Args& args) {
  GenOptions o;
  if (auto seed = args.seed()) o.seed = *seed;
  o.name = args.get("--name").value_or(o.name);
  // The mode is set before --height and --coverage are read, because both checks below depend on
  // it.
  if (auto mode = args.choice("--mode", {"planet", "landmass"})) o.mode = *mode == "planet" ? Mode::Planet : Mode::Landmass;
  // A planet still takes --width. Only its height is fixed by the mode.
  o.W = args.worldSide("--width").value_or(o.W);
  if (auto h = args.worldSide("--height")) {
    // This fires only when --mode planet is given or planet is the default mode, so --height works
    // only together with landmass mode.
    if (o.mode == Mode::Planet) throw UsageError("--height is for landmass maps: a planet is always twice as wide as high");
    o.H = *h;
  }
  if (auto c = args.coverage()) {
    if (o.mode == Mode::Planet) throw UsageError("--coverage is for landmass maps: a planet covers the globe");
    o.coverage = *c;
  }
  // --land must be within 0.05..0.95, --mountains within 0..0.6 and --forest within 0..0.9. Values
  // outside these ranges are refused by args.number.
  o.land = args.number("--land", 0.05, 0.95).value_or(o.land);
  o.mountains = args.number("--mountains", 0, 0.6).value_or(o.mountains);
  o.forest = args.number("--forest", 0, 0.9).value_or(o.forest);
  o.lakes = args.integer("--lakes", 0, 50).value_or(o.lakes);
  o.rivers = args.integer("--rivers", 0, 80).value_or(o.rivers);
  o.cities = args.integer("--cities", 0, 150).value_or(o.cities);
  o.pois = args.integer("--pois", 0, 100).value_or(o.pois);
  o.threats = args.integer("--threats", 0, 30).value_or(o.threats);
  // Roads, names and biomes are on unless their --no- flag is present.
  o.roads = !args.has("--no-roads");
  o.names = !args.has("--no-names");
  o.biomes = !args.has("--no-biomes");
  return o;
}

int runGenerate(const Args& args) {
  // Generate takes no PROJECT argument. The output goes only through -o.
  if (!args.positional.empty()) throw UsageError("unexpected argument '" + args.positional.front() + "'");
  const std::string out = args.output();
  const GenOptions options = optionsFrom(args);
  auto world = generateWorld(options);
  // The summary carries the seed that was actually used, so a random seed is printed and can be
  // reused.
  const WorldSummary s = summarizeWorld(*world);
  // createProject wraps the generated world as the project's only map before it is serialized.
  writeOutput(out, serializeProject(createProject(world)));

  std::cout << "Generated " << world->name << " (seed " << s.seed << "), " << s.W << " x " << s.H << " "
            << toString(world->mode) << ", written to " << out << "\n";
  std::cout << "  cities:";
  // The counts appear per tier in CITY_TIERS order. The first is preceded by a space, and each
  // later one by ", ".
  for (size_t i = 0; i < CITY_TIERS.size(); ++i)
    std::cout << (i ? ", " : " ") << s.cities[i] << " " << CITY_TIERS[i].id;
  std::cout << "\n  roads: " << s.roads << "\n  rivers: " << s.rivers << "\n  points of interest: " << s.pois
            << "\n  labels: " << s.labels << "\n";
  return 0;
}

}  // namespace

Command generateCommand() {
  return {"generate",
          "generate a world: continents, rivers, cities, roads, names",
          "tolva-map-builder generate -o PROJECT [--seed N] [--name NAME] [--mode planet|landmass] [--width W] "
          "[--height H] [--coverage LON,LAT] [--land F] [--mountains F] [--forest F] [--lakes N] [--rivers N] "
          "[--cities N] [--pois N] [--threats N] [--no-roads] [--no-names] [--no-biomes]",
          "Generates a complete world map from a seed; the same options and seed give the same world.\n\n"
          "  -o PROJECT            the project file to write\n"
          "  --seed N              0..999999999 (default: a random seed, printed)\n"
          "  --name NAME           map name (default \"New world\")\n"
          "  --mode MODE           planet (2:1, wraps east-west) or landmass (default planet)\n"
          "  --width W             256..8192 px (default 2048)\n"
          "  --height H            landmass height, 256..8192 px (default 1024)\n"
          "  --coverage LON,LAT    landmass share of the globe, 0.02..1 each (default 0.3,0.3)\n"
          "  --land F              share of the surface that is land, 0.05..0.95 (default 0.4)\n"
          "  --mountains F         share of the land that is mountain, 0..0.6 (default 0.14)\n"
          "  --forest F            share of the land that is forest, 0..0.9 (default 0.35)\n"
          "  --lakes N             lakes attempted, 0..50 (default 6)\n"
          "  --rivers N            rivers attempted, 0..80 (default 14)\n"
          "  --cities N            settlements wanted, 0..150 (default 24)\n"
          "  --pois N              points of interest attempted, 0..100 (default 14)\n"
          "  --threats N           threat zones attempted, 0..30 (default 4)\n"
          "  --no-roads            do not join settlements by roads\n"
          "  --no-names            no names or region and sea labels\n"
          "  --no-biomes           no land types by climate\n",
          {{"-o", true},        {"--seed", true},      {"--name", true},     {"--mode", true},
           {"--width", true},   {"--height", true},    {"--coverage", true}, {"--land", true},
           {"--mountains", true}, {"--forest", true},  {"--lakes", true},    {"--rivers", true},
           {"--cities", true},  {"--pois", true},      {"--threats", true},  {"--no-roads", false},
           {"--no-names", false}, {"--no-biomes", false}},
          runGenerate};
}

}  // namespace tolva::cli
