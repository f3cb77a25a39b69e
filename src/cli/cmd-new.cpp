// `new`: a project holding one blank world map filled with ocean, or one stand-alone battle map.
#include <initializer_list>
#include <iostream>
#include <string>

#include "cli/command.h"
#include "core/battle/new-battle-map.h"
#include "core/document/doc.h"
#include "core/document/project-file.h"

namespace tolva::cli {

namespace {

// Options that belong to one kind of map only.
void refuseOptions(const Args& args, std::initializer_list<std::string_view> options, std::string_view why) {
  // The first given option in list order raises the error. Its message is the option name followed
  // by the reason.
  for (const auto option : options)
    if (args.has(option)) throw UsageError(std::string(option) + " " + std::string(why));
}

int runNewBattle(const Args& args, const std::string& out) {
  // World-map options are refused here, before any battle option is read.
  refuseOptions(args, {"--mode", "--width", "--height", "--coverage"}, "is for world maps, not with --battle");
  BattleMapOptions o;
  // Unlike the world branch, the default name here is "Battle map".
  o.name = args.get("--name").value_or("Battle map");
  o.cols = args.integer("--cols", 6, 120).value_or(o.cols);
  o.rows = args.integer("--rows", 6, 120).value_or(o.rows);
  o.gridPx = args.integer("--grid-px", 24, 140).value_or(o.gridPx);
  const auto start = args.choice("--start", {"village", "grass", "void", "dungeon"}).value_or("village");
  // The choice is limited to the four names, so any start that is not void, dungeon or grass is
  // village.
  o.start = start == "void"      ? BattleStart::Void
            : start == "dungeon" ? BattleStart::Dungeon
            : start == "grass"   ? BattleStart::Grass
                                 : BattleStart::Village;
  auto root = createBattleMap(o);
  const Project project = createProject(root);
  writeOutput(out, serializeProject(project));
  // The report prints the size twice: in squares from the options, and in pixels from the created
  // map.
  std::cout << "Wrote " << out << ": " << root->name << ", " << o.cols << " x " << o.rows << " squares of " << o.gridPx
            << " px (" << root->W << " x " << root->H << "), " << start << "\n";
  return 0;
}

int runNew(const Args& args) {
  if (!args.positional.empty()) throw UsageError("unexpected argument '" + args.positional.front() + "'");
  const std::string out = args.output();
  // --battle branches off before any world option is read. That branch refuses world-only options
  // itself.
  if (args.has("--battle")) return runNewBattle(args, out);
  // Battle-only options without --battle are refused before anything is built.
  refuseOptions(args, {"--cols", "--rows", "--grid-px", "--start"}, "is for battle maps: add --battle");
  MapParams params;
  params.name = args.get("--name").value_or("New world");
  params.level = Level::World;
  const auto mode = args.choice("--mode", {"planet", "landmass"});
  // An absent --mode compares unequal to "landmass", so the default is Planet.
  params.mode = mode == "landmass" ? Mode::Landmass : Mode::Planet;
  if (auto w = args.worldSide("--width")) params.W = *w;
  // params.H may be set here even for a planet. The check just below then refuses it.
  if (auto h = args.worldSide("--height")) params.H = *h;
  // The check tests whether --height is present, not its value, so any --height with a planet is
  // refused.
  if (params.mode == Mode::Planet && args.has("--height"))
    throw UsageError("--height is for landmass maps: a planet is always twice as wide as high");
  if (auto c = args.coverage()) {
    if (params.mode == Mode::Planet) throw UsageError("--coverage is for landmass maps: a planet covers the globe");
    params.coverage = *c;
  }
  // Every cell of the new map starts as ocean.
  params.fill = T::OCEAN;
  auto root = createMap(params);
  const Project project = createProject(root);
  writeOutput(out, serializeProject(project));
  std::cout << "Wrote " << out << ": " << root->name << ", " << root->W << " x " << root->H << " "
            << toString(root->mode) << "\n";
  return 0;
}

}  // namespace

Command newCommand() {
  return {"new",
          "create a project holding one blank world map or one battle map",
          "tolva-map-builder new -o FILE [--name NAME] [--mode planet|landmass] [--width W] [--height H] "
          "[--coverage LON,LAT]\n"
          "       tolva-map-builder new -o FILE --battle [--name NAME] [--cols N] [--rows N] [--grid-px N] "
          "[--start village|grass|void|dungeon]",
          "Creates a project file with one world map filled with ocean, or with --battle one stand-alone\n"
          "battle map.\n\n"
          "  -o FILE               the project file to write (.tolvamap.json)\n"
          "  --name NAME           map and project name (default \"New world\", or \"Battle map\")\n"
          "  --mode MODE           planet (whole globe, 2:1, wraps east-west) or landmass (default planet)\n"
          "  --width W             256..8192 px (default 2048)\n"
          "  --height H            landmass height, 256..8192 px (default 1024; a planet is W / 2 high)\n"
          "  --coverage LON,LAT    landmass share of the globe's width and height, 0.02..1 (default 0.3,0.3)\n\n"
          "  --battle              a battle map instead of a world map\n"
          "  --cols N              width in 5-ft squares, 6..120 (default 30)\n"
          "  --rows N              height in squares, 6..120 (default 22)\n"
          "  --grid-px N           pixels per square, 24..140 (default 70)\n"
          "  --start START         village (a generated village street), grass (a grass field), void\n"
          "                        (empty) or dungeon (classic rooms and corridors); both generated from\n"
          "                        the map's seed; default village\n",
          {{"-o", true},
           {"--name", true},
           {"--mode", true},
           {"--width", true},
           {"--height", true},
           {"--coverage", true},
           {"--battle", false},
           {"--cols", true},
           {"--rows", true},
           {"--grid-px", true},
           {"--start", true}},
          runNew};
}

}  // namespace tolva::cli
