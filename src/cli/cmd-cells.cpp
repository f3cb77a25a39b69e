// `cells` and `snap`: how the game reads any picture.
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

#include "art/pixels/picture-codec.h"
#include "cli/command.h"
#include "core/game/classify.h"
#include "core/document/file-io.h"
#include "core/game/game-view.h"

namespace tolva::cli {

namespace {

// The bytes are decoded with only the bare file name passed along, not the full path.
Picture readPicture(const std::string& path) { return decodePicture(readFile(path), fileName(path)); }

int runCells(const Args& args) {
  // Both -o and --coverage are checked before the picture is read, so usage errors come out
  // without decoding anything.
  if (args.positional.size() != 1) throw UsageError("expected one PICTURE");
  const std::string out = args.output();
  const auto coverageArg = args.coverage();
  const Picture pic = readPicture(args.positional.front());
  // An explicit --coverage is used even for a planet-shaped picture. Otherwise a planet-shaped
  // picture covers the whole globe and any other covers 0.3 by 0.3.
  const Coverage coverage = coverageArg.value_or(isPlanetLike(pic.W, pic.H) ? Coverage{1, 1} : Coverage{0.3, 0.3});
  const GameView view = gameView(pic.rgba.data(), pic.W, pic.H, coverage);
  const auto& g = view.geometry;
  // ordered_json keeps keys in insertion order, so the file lists boxW through hints in the order
  // the help text gives.
  nlohmann::ordered_json json{{"boxW", g.boxW}, {"boxH", g.boxH}, {"k", g.k},
                              {"workW", g.workW}, {"workH", g.workH}, {"cw", view.pooled.cw},
                              {"ch", view.pooled.ch}, {"cells", view.pooled.cells}, {"hints", view.pooled.hints}};
  writeOutput(out, json.dump() + "\n");
  std::cout << "Game grid " << view.pooled.cw << " x " << view.pooled.ch << " cells (k=" << g.k << ") written to "
            << out << "\n";
  return 0;
}

int runSnap(const Args& args) {
  if (args.positional.size() != 1) throw UsageError("expected one PICTURE");
  const std::string out = args.output();
  const Picture pic = readPicture(args.positional.front());
  // The output buffer is the same size as the input's RGBA bytes. The pixel count is widened to
  // size_t before W and H are multiplied.
  std::vector<uint8_t> snapped(pic.rgba.size());
  snapToCanonical(pic.rgba.data(), static_cast<size_t>(pic.W) * pic.H, snapped.data());
  // The result is always encoded as PNG, whatever extension the output path has.
  writeOutput(out, encodePng(snapped.data(), pic.W, pic.H));
  std::cout << "Snapped " << pic.W << "x" << pic.H << " picture to canonical colours in " << out << "\n";
  return 0;
}

}  // namespace

// Only -o and --coverage are declared, each taking a value; any other option is unknown to
// parseArgs.
Command cellsCommand() {
  return {"cells",
          "show how the game pools any picture into game cells",
          "tolva-map-builder cells PICTURE [--coverage LON,LAT] -o OUT.json",
          "Resamples the picture to the game's work size, classifies every pixel and pools them into\n"
          "game cells exactly as Tolva Map does, and writes the grid as JSON: boxW, boxH, k, workW,\n"
          "workH, cw, ch, cells (row-major class ids, row 0 at the top) and hints (0/1).\n\n"
          "  -o OUT.json           the JSON file to write\n"
          "  --coverage LON,LAT    share of the globe the picture spans, 0.02..1 each (default: the whole\n"
          "                        globe for a 2:1 picture, else 0.3,0.3)\n",
          {{"-o", true}, {"--coverage", true}},
          runCells};
}

// Here -o is the one option declared.
Command snapCommand() {
  return {"snap",
          "repaint a picture in the canonical colours it reads as",
          "tolva-map-builder snap PICTURE -o OUT.png",
          "Writes the picture with every pixel replaced by the canonical colour of the terrain class the\n"
          "game reads it as (border-hint pixels on land keep the hint colour).\n\n"
          "  -o OUT.png            the PNG to write\n",
          {{"-o", true}},
          runSnap};
}

}  // namespace tolva::cli
