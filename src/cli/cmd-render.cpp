// `render`: the art PNG of a map, exactly as the Export menu's "Art PNG of this map…" makes it.
#include <algorithm>
#include <iostream>

#include "cli/command.h"
#include "core/document/doc.h"
#include "core/document/error.h"
#include "render/renderer.h"
#include "ui/app/clock.h"
#include "ui/app/fonts.h"
#include "ui/files/art-export.h"

namespace tolva::cli {

namespace {

// "--layers paths,markers,stamps,labels,tokens": the overlay layers to draw; all of them without it.
render::LayerSwitches layersOf(const Args& args) {
  // Without --layers, every overlay layer is drawn.
  render::LayerSwitches show{true, true, true, true, true};
  const auto value = args.get("--layers");
  if (!value) return show;
  // Once --layers is given, only the layers it names are switched back on.
  show.paths = show.markers = show.stamps = show.labels = show.tokens = false;
  const std::string bad = "--layers takes a comma-separated list of paths, markers, stamps, labels, tokens";
  // An empty value is refused here, since the loop would otherwise read one empty name.
  if (value->empty()) throw UsageError(bad + ", not an empty one");
  size_t from = 0;
  // The loop runs while from <= size, so an empty part after a trailing comma is still read and
  // refused. For "paths,labels", the first comma is at 5, giving "paths" and from = 6. No comma
  // follows, so the end is 12, giving "labels" and from = 13, which ends the loop.
  while (from <= value->size()) {
    // find returns npos when no comma is left, and min turns that into the string's end.
    const size_t comma = std::min(value->find(',', from), value->size());
    const std::string name = value->substr(from, comma - from);
    if (name == "paths")
      show.paths = true;
    else if (name == "markers")
      show.markers = true;
    else if (name == "stamps")
      show.stamps = true;
    else if (name == "labels")
      show.labels = true;
    else if (name == "tokens")
      show.tokens = true;
    else
      throw UsageError(bad + "; '" + name + "' is none of them");
    from = comma + 1;
  }
  return show;
}

int runRender(const Args& args) {
  if (args.positional.size() != 1) throw UsageError("expected one PROJECT file");
  const std::string out = args.output();
  const auto scaleChoice = args.choice("--scale", {"0.5", "1", "2"});
  // Grid is on unless --no-grid is given. --grid itself only takes part in this exclusion check.
  if (args.has("--grid") && args.has("--no-grid")) throw UsageError("--grid and --no-grid exclude each other");
  // The layer switches are parsed and checked before the project is loaded. Decoration is on
  // unless --no-decor is given.
  ui::ArtContent content{layersOf(args), !args.has("--no-decor")};

  Project project = loadProject(args.positional.front());
  // content.frames points into the loaded project, so the project must outlive the artPng call.
  if (args.has("--frames")) content.frames = &project;
  Map* map = &chosenMap(project, args);
  // Battle maps have styles of their own.
  const auto style = isBattle(*map) ? args.choice("--style", {"painted", "ink", "night", "scifi"})
                                    : args.choice("--style", {"parchment", "painted", "atlas"});
  const double scale = scaleChoice ? std::stod(*scaleChoice) : 1;
  // At scale 2, a map 5000 px wide would be about 10000 px, which passes the limit and is refused
  // before anything is rendered.
  const int width = ui::scaledSize(map->W, scale);
  if (width > ui::ART_MAX_WIDTH)
    throw Error("at " + scaleChoice.value_or("1") + "x the picture would be " + std::to_string(width) + " px wide; art PNGs are at most " +
                std::to_string(ui::ART_MAX_WIDTH) + " px");
  if (style) map->style = *style;  // in memory only: the project file is left as it is
  const auto renderer = render::rendererFor(*map, ui::steadyClock(), render::assetsOf(project));
  // The embedded fonts are registered before artPng draws, since drawing may need them for labels.
  ui::registerEmbeddedFonts();
  const bool grid = !args.has("--no-grid");
  // The renderer was made after the style override, so it draws in the chosen style.
  const std::string png = ui::artPng(*map, *renderer, scale, grid, content);
  writeOutput(out, png);
  std::cout << "Rendered " << map->name << " (" << map->style << ") at " << width << "x"
            << ui::scaledSize(map->H, scale) << " to " << out << "\n";
  return 0;
}

}  // namespace

Command renderCommand() {
  return {"render",
          "write the art PNG of a map",
          "tolva-map-builder render PROJECT -o OUT.png [--map ID] [--style STYLE] "
          "[--scale 0.5|1|2] [--grid | --no-grid] [--no-decor] [--layers LIST] [--frames]",
          "Draws a map in its art style, exactly as the Export menu's art PNG, and writes it as a PNG.\n\n"
          "  -o OUT.png          the PNG to write\n"
          "  --map ID            the map to draw (default: the root map)\n"
          "  --style STYLE       draw in this style instead of the map's own; the file is not changed:\n"
          "                      parchment, painted or atlas; on a battle map painted, ink, night or scifi\n"
          "  --scale S           0.5, 1 or 2 (default 1); refused when the picture would pass 8192 px\n"
          "  --grid, --no-grid   include the map's grid (the default when it has one) or leave it out\n"
          "  --no-decor          leave out the compass, scale bar, frame and vignette, and a battle\n"
          "                      map's night darkness\n"
          "  --layers LIST       the layers to draw, a comma-separated list of paths, markers, stamps,\n"
          "                      labels and tokens (default: all of them)\n"
          "  --frames            draw the frames and names of the map's detail maps\n",
          {{"-o", true}, {"--map", true}, {"--style", true}, {"--scale", true}, {"--grid", false}, {"--no-grid", false},
           {"--no-decor", false}, {"--layers", true}, {"--frames", false}},
          runRender};
}

}  // namespace tolva::cli
