// `towns`: a settlement at every city marker of an overland map that has none yet.
#include <algorithm>
#include <iostream>

#include "cli/command.h"
#include "core/document/doc.h"
#include "core/document/error.h"
#include "core/document/project-file.h"
#include "core/procgen/towns.h"

namespace tolva::cli {

namespace {

// Output path and seed are read before the project loads, so bad options fail before any file is
// opened. Settlements are counted as city markers without a town, before and after generation.
int runTowns(const Args& args) {
  if (args.positional.size() != 1) throw UsageError("expected one PROJECT file");
  const std::string out = args.output();
  const auto seed = args.seed();
  Project project = loadProject(args.positional.front());
  Map& map = chosenMap(project, args);
  if (isBattle(map))
    throw Error("\"" + map.name + "\" is a battle map: settlements grow on world, region and local maps");
  const auto without = [](const Marker& m) { return m.kind == "city" && !m.town; };
  const auto before = std::count_if(map.markers.begin(), map.markers.end(), without);
  // Even with nothing to build, the project is written, so OUT exists after every successful run.
  if (before == 0) {
    writeOutput(out, serializeProject(project));
    std::cout << "No cities without a settlement on \"" << map.name << "\"; wrote " << out << " unchanged\n";
    return 0;
  }
  // The seed is printed below, so a random run can be repeated with --seed.
  const int64_t used = seed ? *seed : randomSeed();
  generateTownsForMarkers(map, static_cast<double>(used));
  // For example, 5 towns lacking before and 1 after gives 4 built, and the message then reports 1
  // left as it is.
  const auto built = before - std::count_if(map.markers.begin(), map.markers.end(), without);
  writeOutput(out, serializeProject(project));
  std::cout << "Built " << built << (built == 1 ? " settlement" : " settlements") << " on \"" << map.name << "\" (seed "
            << used << ")";
  // Cities the generator left without a town are reported here; the help text says these stand in
  // water or on mountains.
  if (built < before) std::cout << "; " << before - built << " in water or on mountains left as they are";
  std::cout << "; wrote " << out << "\n";
  return 0;
}

}  // namespace

Command townsCommand() {
  return {"towns",
          "build a settlement at every city of a map",
          "tolva-map-builder towns PROJECT -o OUT [--map ID] [--seed N]",
          "Grows a settlement (streets, houses, walls and fields sized by the city's tier) at every city\n"
          "marker of a world, region or local map that has none yet, writes the project to OUT and prints\n"
          "how many were built. Cities standing in water or on mountains are left as they are.\n\n"
          "  -o OUT       the project file to write\n"
          "  --map ID     the map (default: the root map)\n"
          "  --seed N     0..999999999 (default: a random seed)\n",
          {{"-o", true}, {"--map", true}, {"--seed", true}},
          runTowns};
}

}  // namespace tolva::cli
