// `detail`: a detail map over a frame of a project's map, added to the project as the New detail
// map form adds it.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "cli/command.h"
#include "core/document/doc.h"
#include "core/document/error.h"
#include "core/document/project-file.h"
#include "core/procgen/child-map.h"

namespace tolva::cli {

namespace {

// "X,Y,W,H" in the parent's pixels.
Frame parseFrame(const Args& args) {
  // The value stays optional so that a missing --frame is reported as a usage error before any
  // parsing.
  const auto value = args.get("--frame");
  if (!value) throw UsageError("--frame X,Y,W,H is required");
  Frame f;
  // The pointers let one loop fill x, y, w and h in that order from the four comma-separated
  // parts.
  double* parts[] = {&f.x, &f.y, &f.w, &f.h};
  size_t from = 0;
  for (size_t k = 0; k < 4; ++k) {
    // Each of the first three parts ends at the next comma, and the fourth runs to the end of the
    // string. So for "1,2,3,4,5" the fourth part is "4,5", which stod only half reads, and the
    // value is refused.
    const size_t comma = k < 3 ? value->find(',', from) : value->size();
    // This is a missing comma, as in "1,2,3", which holds fewer than four numbers.
    if (comma == std::string::npos) throw UsageError("--frame takes four numbers X,Y,W,H, not '" + *value + "'");
    const std::string part = value->substr(from, comma - from);
    try {
      size_t used = 0;
      *parts[k] = std::stod(part, &used);
      // stod stops at the first character it cannot read, so comparing used with the part's length
      // refuses trailing text such as "10px". isfinite refuses "inf" and "nan".
      if (used != part.size() || !std::isfinite(*parts[k])) throw std::invalid_argument(part);
    } catch (const std::exception&) {
      // Every failure, including stod's own invalid_argument or out_of_range, gives the same usage
      // error quoting the whole --frame value.
      throw UsageError("--frame takes four numbers X,Y,W,H, not '" + *value + "'");
    }
    // Skips past the comma so that the next part starts after it.
    from = comma + 1;
  }
  return f;
}

int runDetail(const Args& args) {
  if (args.positional.size() != 1) throw UsageError("expected one PROJECT file");
  const std::string out = args.output();
  // The frame is parsed before the project is loaded, so a malformed --frame is refused without
  // reading the file.
  const Frame frame = parseFrame(args);
  Project project = loadProject(args.positional.front());
  Map* parent = &chosenMap(project, args);

  ChildOptions o;
  // o.level is set only when --level is given. Otherwise it stays empty for createChildMap.
  if (auto level = args.choice("--level", {"region", "local", "battle"})) o.level = levelFromString(*level);
  // This is the level actually used for the checks and the default name below. When --level is
  // absent, it is the level after the parent's, or Battle when the parent's level has no next one.
  const Level level = o.level ? *o.level : levelInfo(parent->level).next.value_or(Level::Battle);
  // A frame refused by detailFrameProblem is an Error, not a usage error. Its message comes from
  // detailFrameProblem.
  if (auto problem = detailFrameProblem(*parent, frame, level)) throw Error(*problem);
  const auto typed = args.get("--name");
  // An empty --name counts as no name, so the derived default is used.
  o.name = typed && !typed->empty() ? *typed : detailName(project, *parent, frame, level);
  if (auto w = args.choice("--width", {"1024", "2048", "3072"})) o.W = std::stoi(*w);
  // As the form keeps them: squares within 6..120 and no battle map wider than 4096 pixels.
  o.gridPx = args.integer("--grid-px", 24, 140).value_or(70);
  // The number of columns is capped so the map is at most 4096 pixels wide. For example, 4096 / 70
  // = 58 allows the default 40, but at 140 px per square the cap is 29 columns.
  o.cols = std::min(args.integer("--cols", 6, 120).value_or(40), 4096 / *o.gridPx);
  if (args.has("--no-detail")) o.detail = false;
  // Towns are never placed on a battle-level map, whatever the flags say.
  o.towns = !args.has("--no-towns") && level != Level::Battle;
  if (auto seed = args.seed()) o.seed = *seed;

  auto child = createChildMap(*parent, frame, o);
  // The new map joins the loaded project, and the whole project is then written to OUT.
  project.add(child);
  writeOutput(out, serializeProject(project));
  std::cout << child->id << "\n";  // only the id, so that scripts can pass it on to --map
  return 0;
}

}  // namespace

Command detailCommand() {
  return {"detail",
          "add a detail map over a frame of a map",
          "tolva-map-builder detail PROJECT -o OUT --frame X,Y,W,H [--map PARENT_ID] [--level region|local|battle] "
          "[--name NAME] [--width 1024|2048|3072] [--cols N] [--grid-px N] [--seed N] [--no-detail] [--no-towns]",
          "Adds a detail map covering a frame of a map (by default the root) and writes the project to OUT;\n"
          "prints the new map's id.\n\n"
          "  -o OUT              the project file to write\n"
          "  --frame X,Y,W,H     the area of the parent map, in its pixels\n"
          "  --map PARENT_ID     the parent map (default: the root map)\n"
          "  --level LEVEL       region, local or battle (default: the level below the parent's)\n"
          "  --name NAME         the new map's name (default: the first named city in the frame, with\n"
          "                      \" encounter\" on a battle map, else the level's name and a number)\n"
          "  --width W           width of a region or local map: 1024, 2048 or 3072 (default 2048)\n"
          "  --cols N            battle map width in 5-ft squares, 6..120 (default 40; at most 4096 pixels)\n"
          "  --grid-px N         battle map pixels per square, 24..140 (default 70)\n"
          "  --seed N            0..999999999 (default: a random seed)\n"
          "  --no-detail         no new small-scale variety in the terrain\n"
          "  --no-towns          no settlements at the cities inside a region or local map\n",
          {{"-o", true},
           {"--frame", true},
           {"--map", true},
           {"--level", true},
           {"--name", true},
           {"--width", true},
           {"--cols", true},
           {"--grid-px", true},
           {"--seed", true},
           {"--no-detail", false},
           {"--no-towns", false}},
          runDetail};
}

}  // namespace tolva::cli
