// `dungeon`: a classic dungeon generated over a battle map of a project.
#include <algorithm>
#include <iostream>

#include "cli/command.h"
#include "core/battle/dungeon.h"
#include "core/document/doc.h"
#include "core/document/error.h"
#include "core/document/file-io.h"
#include "core/document/project-file.h"

namespace tolva::cli {

namespace {

int runDungeon(const Args& args) {
  if (args.positional.size() != 1) throw UsageError("expected one PROJECT file");
  const std::string out = args.output();
  // The seed is read before the project is loaded, so a bad --seed fails without reading the file.
  const auto seed = args.seed();
  Project project = loadProject(args.positional.front());
  Map& map = chosenBattleMap(project, args, args.positional.front(), "so it cannot hold a dungeon");
  // An absent --seed is passed as nullopt. The report below prints map.seed in that case, so it
  // shows the seed that was used.
  const auto halls = generateDungeon(map, seed ? std::optional<int64_t>(*seed) : std::nullopt);
  // generateDungeon changed the map inside the project in place, so serializing the project
  // carries the dungeon.
  writeOutput(out, serializeProject(project));
  std::cout << "Made " << halls.size() << " halls on \"" << map.name << "\" (seed " << seed.value_or(map.seed)
            << "); wrote " << out << "\n";
  return 0;
}

}  // namespace

Command dungeonCommand() {
  return {"dungeon",
          "generate a dungeon over a battle map",
          "tolva-map-builder dungeon PROJECT -o OUT [--map ID] [--seed N]",
          "Replaces a battle map's floor, walls, rooms and stamps (tokens are kept) with classic rooms and\n"
          "corridors, writes the project to OUT and prints how many halls were made.\n\n"
          "  -o OUT       the project file to write\n"
          "  --map ID     the battle map (default: the project's first battle map)\n"
          "  --seed N     0..999999999 (default: the map's seed)\n",
          {{"-o", true}, {"--map", true}, {"--seed", true}},
          runDungeon};
}

}  // namespace tolva::cli
