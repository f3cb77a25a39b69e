// `vtt`: the Universal VTT file of a battle map, exactly as the Export menu writes it.
#include <iostream>

#include "cli/command.h"
#include "core/document/doc.h"
#include "render/renderer.h"
#include "ui/app/clock.h"
#include "ui/app/fonts.h"
#include "ui/files/vtt-export.h"

namespace tolva::cli {

namespace {

// The options are turned into export choices before the project is loaded. Then a battle map is
// chosen, the file is built with the map's renderer, written to OUT, and summarised.
int runVtt(const Args& args) {
  if (args.positional.size() != 1) throw UsageError("expected one PROJECT file");
  const std::string out = args.output();
  const auto format = args.choice("--format", {"webp", "png"});
  // The fields are walls, doors, lights and a webp picture, in that order. Without --format, webp
  // is used. For example, "--no-doors --format png" gives {true, false, true, false}.
  const ui::VttChoices choices{!args.has("--no-walls"), !args.has("--no-doors"), !args.has("--no-lights"),
                               format.value_or("webp") == "webp"};
  Project project = loadProject(args.positional.front());
  // The project path only names the file in the "has no battle map" error. The last argument ends
  // the error for a non-battle map given by --map.
  Map& map = chosenBattleMap(project, args, args.positional.front(), "so it has no walls, doors or lights to export");
  const auto renderer = render::rendererFor(map, ui::steadyClock(), render::assetsOf(project));
  // Registered before vttFile builds the file, which the summary then reads.
  ui::registerEmbeddedFonts();
  const std::string file = ui::vttFile(map, *renderer, choices);
  writeOutput(out, file);
  std::cout << ui::vttSummary(map, file).toStdString() << "\n";
  return 0;
}

}  // namespace

Command vttCommand() {
  return {"vtt",
          "write a battle map as a Universal VTT file (.dd2vtt)",
          "tolva-map-builder vtt PROJECT -o OUT.dd2vtt [--map ID] [--format webp|png] [--no-walls] [--no-doors] "
          "[--no-lights]",
          "Writes a battle map with its walls, doors and lights as a Universal VTT file, exactly as the Export "
          "menu does.\n\n"
          "  -o OUT.dd2vtt   the file to write\n"
          "  --map ID        the battle map (default: the first battle map of the project)\n"
          "  --format F      the map picture: webp (small; default) or png (for older importers)\n"
          "  --no-walls      leave out the walls\n"
          "  --no-doors      leave out the doors and windows\n"
          "  --no-lights     leave out the light sources\n",
          {{"-o", true},
           {"--map", true},
           {"--format", true},
           {"--no-walls", false},
           {"--no-doors", false},
           {"--no-lights", false}},
          runVtt};
}

}  // namespace tolva::cli
