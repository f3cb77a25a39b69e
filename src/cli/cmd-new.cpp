// `new`: a project holding one blank world map filled with ocean.
#include <iostream>

#include "art/pixels/picture-codec.h"
#include "cli/command.h"
#include "core/document/doc.h"
#include "core/document/project-file.h"

namespace tolva::cli {

namespace {

int runNew(const Args& args) {
  if (!args.positional.empty()) throw UsageError("unexpected argument '" + args.positional.front() + "'");
  const std::string out = args.output();
  MapParams params;
  params.name = args.get("--name").value_or("New world");
  params.level = Level::World;
  const auto mode = args.choice("--mode", {"planet", "landmass"});
  params.mode = mode == "landmass" ? Mode::Landmass : Mode::Planet;
  if (auto w = args.integer("--width", 1, MAX_PICTURE_SIDE)) params.W = *w;
  if (auto h = args.integer("--height", 1, MAX_PICTURE_SIDE)) params.H = *h;
  if (params.mode == Mode::Planet && args.has("--height"))
    throw UsageError("--height is for landmass maps: a planet is always twice as wide as high");
  if (auto c = args.coverage()) {
    if (params.mode == Mode::Planet) throw UsageError("--coverage is for landmass maps: a planet covers the globe");
    params.coverage = *c;
  }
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
          "create a project holding one blank world map",
          "tolva-map-builder new -o FILE [--name NAME] [--mode planet|landmass] [--width W] [--height H] "
          "[--coverage LON,LAT]",
          "Creates a project file with one world map filled with ocean.\n\n"
          "  -o FILE               the project file to write (.tolvamap.json)\n"
          "  --name NAME           map and project name (default \"New world\")\n"
          "  --mode MODE           planet (whole globe, 2:1, wraps east-west) or landmass (default planet)\n"
          "  --width W             width in pixels (default 2048)\n"
          "  --height H            landmass height in pixels (default 1024; a planet is W / 2 high)\n"
          "  --coverage LON,LAT    landmass share of the globe's width and height, 0.02..1 (default 0.3,0.3)\n",
          {{"-o", true}, {"--name", true}, {"--mode", true}, {"--width", true}, {"--height", true}, {"--coverage", true}},
          runNew};
}

}  // namespace tolva::cli
