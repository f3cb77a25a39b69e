// `export-png`: the canonical PNG of the root world map, as the game reads it.
#include <iostream>

#include "art/pixels/picture-codec.h"
#include "cli/command.h"
#include "core/document/doc.h"
#include "core/document/error.h"
#include "core/game/export-size.h"
#include "core/document/project-file.h"
#include "core/game/tolva-render.h"

namespace tolva::cli {

namespace {

int runExportPng(const Args& args) {
  if (args.positional.size() != 1) throw UsageError("expected one PROJECT file");
  const std::string out = args.output();
  // Both options are checked before the project is loaded, so usage errors come before any file is
  // read.
  const auto widthChoice = args.choice("--width", {"1024", "2048", "3072", "4096"});
  const auto sidecarPath = args.get("--sidecar");
  if (sidecarPath && sidecarPath->empty()) throw UsageError("--sidecar needs a file name");

  Project project = loadProject(args.positional.front());
  const Map& map = chosenMap(project, args);
  // Only maps that isTolvaMap accepts have a game export. Others are refused with an Error.
  if (!isTolvaMap(map)) throw Error("\"" + map.name + "\" is not a world map, so it has no game export");

  // Without --width, defaultExportWidth picks the width from the map. The height always follows
  // from the map and that width.
  const int width = widthChoice ? std::stoi(*widthChoice) : defaultExportWidth(map);
  const int height = exportHeight(map, width);
  // The pixel size is refused before rendering, so an oversized export costs no render.
  if (const auto refusal = exportSizeRefusal(width, height)) throw Error(*refusal);
  const TolvaImage image = tolvaRender(map, width, height);
  const std::string png = encodePng(image.rgba.data(), image.W, image.H);
  // The PNG's byte size is known only after encoding, so this second check comes after encodePng.
  // It comes before anything is written, so a refusal leaves no output file.
  if (const auto refusal = pngSizeRefusal(png.size())) throw Error(*refusal);

  std::string sidecarText;
  // The sidecar text is built before either file is written, indented by two spaces and ended with
  // a newline.
  if (sidecarPath) sidecarText = labelsSidecar(project, map).dump(2) + "\n";
  writeOutput(out, png);
  if (sidecarPath) writeOutput(*sidecarPath, sidecarText);
  std::cout << "Exported " << width << "x" << height << " PNG (" << megabytes(png.size(), 2)
            << " MB) to " << out << "\n";
  // Only landmass maps print their coverage, as longitude by latitude.
  if (map.mode == Mode::Landmass) {
    const Coverage c = coverageOf(map);
    std::cout << "Set Tolva coverage to " << c.lon << " x " << c.lat << ".\n";
  }
  return 0;
}

}  // namespace

Command exportPngCommand() {
  return {"export-png",
          "write the canonical PNG the game reads",
          "tolva-map-builder export-png PROJECT -o OUT.png [--map ID] [--width 1024|2048|3072|4096] [--sidecar OUT.json]",
          "Renders a world map of the project (by default the root) in canonical colours, exactly as Tolva Map\n"
          "reads it.\n"
          "Refused when the PNG would exceed the game's 12 MB limit.\n\n"
          "  -o OUT.png            the PNG to write\n"
          "  --map ID              the world map to export (default: the root map)\n"
          "  --width W             1024, 2048, 3072 or 4096 (default: the map width rounded to a multiple\n"
          "                        of 1024 within 1024..4096); planets are W / 2 high, landmasses keep their ratio\n"
          "  --sidecar OUT.json    also write the labels sidecar (names and positions)\n",
          {{"-o", true}, {"--map", true}, {"--width", true}, {"--sidecar", true}},
          runExportPng};
}

}  // namespace tolva::cli
