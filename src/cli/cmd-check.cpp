// `check` and `import`: the game's-eye check of a project or picture, and a picture turned into a project.
#include <iostream>

#include "art/pixels/picture-codec.h"
#include "cli/command.h"
#include "core/game/analyze.h"
#include "core/game/check-worker.h"
#include "core/document/doc.h"
#include "core/document/error.h"
#include "core/document/file-io.h"
#include "core/game/importer.h"
#include "core/document/project-file.h"
#include "core/game/tolva-render.h"

namespace tolva::cli {

namespace {

// A project file is a JSON object; anything else is taken for a picture.
bool looksLikeProject(std::string_view bytes) {
  // Leading whitespace is skipped. An empty or all-whitespace file is taken for a picture and
  // fails there.
  const auto first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && bytes[first] == '{';
}

// Other JSON (a list, a string, a number) is named for what it is rather than called a bad picture.
void refuseOtherJson(const std::string& path, std::string_view bytes) {
  // With no callback and exceptions turned off, a parse failure returns a discarded value, and the
  // caller goes on to decode the bytes as a picture. A JSON object never reaches this point, so
  // the message names an array, string, number and so on, e.g. "x.json: a JSON array, not ...".
  const Json parsed = Json::parse(bytes, nullptr, false);
  if (parsed.is_discarded()) return;
  throw Error(fileName(path) + ": a JSON " + parsed.type_name() + ", not a Tolva Map Builder project or a picture");
}

CheckRequest requestForProject(const std::string& path, std::string_view bytes, const Args& args) {
  Project project;
  try {
    // Any exception from parsing is wrapped so that the message carries the file name.
    project = parseProject(bytes);
  } catch (const std::exception& e) {
    throw Error("Could not open " + fileName(path) + ": " + e.what());
  }
  const Map& map = chosenMap(project, args);
  // Maps that fail isTolvaMap are refused here with an error, not a usage error.
  if (!isTolvaMap(map)) throw Error("\"" + map.name + "\" is not a world map, so the game never reads it");
  TolvaImage image = tolvaRender(map);
  // The request takes the map's own id, mode and coverage, which is why runCheck refuses --mode
  // and --coverage for projects.
  return {1, map.id, std::move(image.rgba), image.W, image.H, map.mode, coverageOf(map)};
}

CheckRequest requestForPicture(const std::string& path, std::string_view bytes, const Args& args) {
  Picture pic = decodePicture(bytes, fileName(path));
  const auto mode = args.choice("--mode", {"planet", "landmass"});
  // Without --mode, the picture's shape decides. A landmass picture without --coverage gets 0.3 by
  // 0.3.
  const bool planet = mode ? *mode == "planet" : isPlanetLike(pic.W, pic.H);
  const auto coverage = args.coverage();
  // This is refused only once planet is settled, so an auto-detected planet also rejects
  // --coverage.
  if (planet && coverage) throw UsageError("--coverage is for landmass pictures: a planet covers the globe");
  return {1,
          fileName(path),
          std::move(pic.rgba),
          pic.W,
          pic.H,
          planet ? Mode::Planet : Mode::Landmass,
          planet ? Coverage{1, 1} : coverage.value_or(Coverage{0.3, 0.3})};
}

int runCheck(const Args& args) {
  if (args.positional.size() != 1) throw UsageError("expected one INPUT (a project file or a picture)");
  const std::string& path = args.positional.front();
  const std::string bytes = readFile(path);
  const bool project = looksLikeProject(bytes);
  // The checks run in this order: project conflicts, then other JSON, then --map. A JSON array
  // given with --map is therefore named as JSON rather than blamed on --map.
  if (project && (args.has("--mode") || args.has("--coverage")))
    throw UsageError("--mode and --coverage are for pictures: a project's world map carries its own");
  if (!project) refuseOtherJson(path, bytes);
  if (!project && args.has("--map")) throw UsageError("--map is for projects: a picture holds one map");
  CheckRequest request = project ? requestForProject(path, bytes, args) : requestForPicture(path, bytes, args);

  // One request is posted and wait() blocks until its reply.
  CheckWorker worker;
  worker.post(std::move(request));
  const CheckReply reply = worker.wait();
  // A failed check throws Error, which the help text says exits with status 1.
  if (reply.error) throw Error("the check failed: " + *reply.error);

  if (args.has("--json"))
    std::cout << checkJson(reply.result).dump(2) << "\n";
  else
    std::cout << checkReport(reply.result);
  // Status 3 whenever problemCount finds any warning or error, else 0, whether or not --json was
  // given.
  return problemCount(reply.result.warnings) > 0 ? 3 : 0;
}

int runImport(const Args& args) {
  if (args.positional.size() != 1) throw UsageError("expected one PICTURE");
  const std::string out = args.output();
  ImportOptions options;
  if (auto mode = args.choice("--mode", {"planet", "landmass"}))
    options.mode = *mode == "planet" ? Mode::Planet : Mode::Landmass;
  options.coverage = args.coverage();
  // Only an explicit --mode planet is checked here. Without --mode, a given --coverage passes to
  // importImage unchecked.
  if (options.mode == Mode::Planet && options.coverage)
    throw UsageError("--coverage is for landmass maps: a planet covers the globe");
  options.convertCities = !args.has("--no-cities");

  const std::string& path = args.positional.front();
  const Picture pic = decodePicture(readFile(path), fileName(path));
  // Without --name, the file name loses its extension: "world.png" gives "world".
  options.name = args.get("--name").value_or(std::string(fileStem(fileName(path))));
  ImportResult imported = importImage(pic.rgba.data(), pic.W, pic.H, options);
  // The map reference is taken from imported.map, which createProject also receives.
  const Map& map = *imported.map;
  const Project project = createProject(imported.map);
  writeOutput(out, serializeProject(project));

  std::cout << "Imported: " << imported.report.cities << " cities became markers";
  // The city count is always printed. The grey-pixel counts appear only when nonzero.
  if (imported.report.keptGrey > 0) std::cout << ", " << imported.report.keptGrey << " stray grey px kept";
  if (imported.report.tooLarge > 0)
    std::cout << "; " << imported.report.tooLarge << " grey area(s) too large for a city stay grey";
  std::cout << ".\n"
            << "Wrote " << out << ": " << map.name << ", " << map.W << " x " << map.H << " " << toString(map.mode)
            << "\n";
  return 0;
}

}  // namespace

// Of the declared options, only --json takes no value.
Command checkCommand() {
  return {"check",
          "list everything the game will misread in a map",
          "tolva-map-builder check INPUT [--map ID] [--mode planet|landmass] [--coverage LON,LAT] [--json]",
          "Runs the game's-eye check on a project's world map (by default the root; rendered in canonical colours, exactly as\n"
          "exported) or on any picture, and prints the summary, the game grid, every warning and the\n"
          "coverage of each feature in pixels and in game cells.\n"
          "Exit status: 0 when the game reads the map as intended, 3 when there are errors or warnings,\n"
          "1 when the check could not run.\n\n"
          "  --map ID              for a project: the world map to check (default: the root map)\n"
          "  --mode MODE           for a picture: planet or landmass (default: planet when the picture is\n"
          "                        2:1 within 0.03, else landmass)\n"
          "  --coverage LON,LAT    for a landmass picture: share of the globe it spans (default 0.3,0.3)\n"
          "  --json                print { warnings, stats, view } as JSON\n",
          {{"--map", true}, {"--mode", true}, {"--coverage", true}, {"--json", false}},
          runCheck};
}

// Of the declared options, only --no-cities takes no value; runImport reads it as
// has("--no-cities").
Command importCommand() {
  return {"import",
          "turn a game PNG or any picture into a project",
          "tolva-map-builder import PICTURE -o PROJECT [--name NAME] [--mode planet|landmass] [--coverage LON,LAT] "
          "[--no-cities]",
          "Classifies every pixel with the game's rules into an editable world map; grey city blobs\n"
          "become city markers. Pictures wider than 4096 px are scaled down.\n\n"
          "  -o PROJECT            the project file to write\n"
          "  --name NAME           map name (default: the file name without its extension)\n"
          "  --mode MODE           planet or landmass (default: from the picture's shape)\n"
          "  --coverage LON,LAT    landmass share of the globe, 0.02..1 each (default 0.3,0.3)\n"
          "  --no-cities           keep grey blobs as painted city pixels\n",
          {{"-o", true}, {"--name", true}, {"--mode", true}, {"--coverage", true}, {"--no-cities", false}},
          runImport};
}

}  // namespace tolva::cli
