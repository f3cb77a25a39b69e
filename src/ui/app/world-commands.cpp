/*
 * Builds the New map form, turns its answers into a fresh project, loads the sample atlas,
 * regenerates the current world in place and smooths its terrain. The form's fields show or hide
 * by predicates that read its "kind" and "start" values. newProject then builds either a sized
 * world or a battle map inside runBusy and installs it as a new project with no file path.
 * regenerate snapshots the map's terrain, hint, biome, vectors and seed before and after, and
 * pushes a structural history entry whose undo and redo reinstall a snapshot through restoreWorld
 * by map id.
 */
#include "ui/app/world-commands.h"

#include <cmath>

#include "core/battle/new-battle-map.h"
#include "core/document/doc.h"
#include "core/document/history.h"
#include "core/game/palette.h"
#include "core/procgen/demo-project.h"
#include "core/procgen/procgen.h"
#include "core/raster/raster.h"
#include "ui/app/app.h"
#include "ui/app/map-commands.h"
#include "ui/chrome/dialogs.h"
#include "ui/view/tolva-layer.h"

namespace tolva::ui {

namespace {

FormField choice(std::string key, QString label, std::vector<std::pair<std::string, QString>> options,
                 std::string value) {
  std::vector<FormOption> list;
  // Each option key is moved into a FormOption value, so the select stores and compares these keys
  // as strings.
  for (auto& [v, text] : options) list.push_back({std::move(v), std::move(text)});
  return selectField(std::move(key), std::move(label), std::move(list), std::move(value));
}

bool isLandmass(const FormValues& v) { return v.text("kind") == "landmass"; }
// Planet and landmass both count as sized worlds; only "battle" does not, and standAloneBattle is
// its exact opposite.
bool sizedWorld(const FormValues& v) { return v.text("kind") != "battle"; }
bool standAloneBattle(const FormValues& v) { return !sizedWorld(v); }
// The generation fields show only for a sized world whose start is "generate"; empty ocean or
// blank land hides them.
bool generated(const FormValues& v) { return sizedWorld(v) && v.text("start") == "generate"; }


// A number field's value, its default when left blank.
double number(const FormValues& v, const std::string& key, double fallback) {
  // A blank or unparseable number field is held as an empty value, which number() reads as none,
  // so the fallback applies; the fallbacks repeat the form's own defaults.
  return v.number(key).value_or(fallback);
}

// Everything a regenerated world replaces, kept whole so that undo and redo swap it back; the
// seed is part of it, which a plain map edit would not restore.
struct WorldState {
  Raster terrain, hint;
  std::optional<Raster> biome;
  std::vector<Path> paths;
  std::vector<Marker> markers;
  std::vector<Label> labels;
  int64_t seed = 0;

  // The raster sizes plus vectorsBytes of the three lists, a missing biome counting as zero;
  // regenerate charges the before and after totals together to its history entry.
  int64_t bytes() const {
    return static_cast<int64_t>(terrain.size() + hint.size() + (biome ? biome->size() : 0)) +
           vectorsBytes({paths, markers, labels});
  }
};

// Gathers the seven parts a regeneration replaces, in WorldState's member order.
WorldState stateOf(const Map& m) { return {m.terrain, m.hint, m.biome, m.paths, m.markers, m.labels, m.seed}; }

void putState(Map& m, const WorldState& s) {
  m.terrain = s.terrain;
  m.hint = s.hint;
  m.biome = s.biome;
  m.paths = s.paths;
  m.markers = s.markers;
  m.labels = s.labels;
  m.seed = s.seed;
}

// Installs `state` on the map of that id, wherever the user is; the lists are new, so nothing
// selected in them may stay selected.
void restoreWorld(App& app, const std::string& id, const WorldState& state) {
  // The lookup goes by id rather than a held pointer, so the undo and redo closures find the map
  // whichever one is current; with no project or no such map it does nothing.
  Map* map = app.project() ? app.project()->find(id) : nullptr;
  if (!map) return;
  putState(*map, state);
  app.select(std::nullopt);
  // The layer's and the renderer's cached drawing are both invalidated, since every raster
  // changed; a map with no renderer skips the second.
  app.tolvaLayer(*map).invalidate();
  if (render::RasterArt* art = app.renderer(*map)) art->invalidateAll();
}

std::shared_ptr<Map> battleFromForm(App& app, const FormValues& v) {
  // Defaults of 30 by 22 squares at 70 px each apply when those fields are blank; an empty name
  // leaves the options' own name in place.
  BattleMapOptions o;
  const std::string entered = v.text("name");
  if (!entered.empty()) o.name = entered;
  o.cols = static_cast<int>(number(v, "cols", 30));
  o.rows = static_cast<int>(number(v, "rows", 22));
  o.gridPx = static_cast<int>(number(v, "gridPx", 70));
  // "void", "grass" and any "dungeon:" value pick their starts and every other value gives a
  // village; for "dungeon:x" the theme is "x", the text after the 8-character prefix.
  const std::string start = v.text("bstart");
  o.start = start == "void"                  ? BattleStart::Void
            : start.starts_with("dungeon:")  ? BattleStart::Dungeon
            : start == "grass"               ? BattleStart::Grass
                                             : BattleStart::Village;
  if (o.start == BattleStart::Dungeon) o.theme = start.substr(8);
  // The dressing callback draws from the shell's random source and holds app by reference.
  o.dressing = [&app] { return app.random(); };
  return createBattleMap(o);
}

std::shared_ptr<Map> worldFromForm(App& app, const FormValues& v) {
  const bool landmass = isLandmass(v);
  const Mode mode = landmass ? Mode::Landmass : Mode::Planet;
  const int W = static_cast<int>(number(v, "W", 2048));
  const int H = static_cast<int>(number(v, "H", 1400));
  const Coverage coverage{number(v, "lon", 0.3), number(v, "lat", 0.3)};
  const std::string entered = v.text("name");
  // An empty name becomes "New world".
  const std::string name = entered.empty() ? "New world" : entered;
  const std::string start = v.text("start");
  if (start == "generate") {
    GenOptions g;
    g.mode = mode;
    g.W = W;
    // A planet never sets H; only a landmass passes the H field, here and for a blank map below.
    if (landmass) g.H = H;
    g.coverage = coverage;
    // An entered seed is truncated to an integer; a blank one draws a fresh seed from commandSeed.
    g.seed = v.number("seed") ? static_cast<int64_t>(*v.number("seed")) : commandSeed(app);
    // The percent fields become fractions: the default 40 gives 0.4 land, and mountains' 14 gives
    // 0.14.
    g.land = number(v, "land", 40) / 100;
    g.mountains = number(v, "mountains", 14) / 100;
    g.forest = number(v, "forest", 35) / 100;
    g.rivers = static_cast<int>(number(v, "rivers", 14));
    g.cities = static_cast<int>(number(v, "cities", 24));
    g.pois = static_cast<int>(number(v, "pois", 14));
    g.threats = static_cast<int>(number(v, "threats", 4));
    g.roads = v.checked("roads");
    g.name = name;
    return generateWorld(g);
  }
  MapParams p;
  p.name = name;
  p.level = Level::World;
  p.mode = mode;
  p.W = W;
  if (landmass) p.H = H;
  p.coverage = coverage;
  // Any start other than "generate" or "land", which in the form means "ocean", fills the new map
  // with ocean.
  p.fill = start == "land" ? T::LAND : T::OCEAN;
  return createMap(p);
}

// The starts of a stand-alone battle map: a field, a village, each dungeon style, or nothing at all.
std::vector<FormOption> battleStarts() {
  // Grass and village come first, then every style from dungeonChoices, and the empty start last;
  // the form selects "village" by default.
  std::vector<FormOption> starts{{std::string("grass"), QObject::tr("Grass field")},
                                 {std::string("village"), QObject::tr("Generated village street")}};
  for (FormOption& o : dungeonChoices()) starts.push_back(std::move(o));
  starts.push_back({std::string("void"), QObject::tr("Empty (void)")});
  return starts;
}

}  // namespace

// With a random value of 0.25 the seed is floor(250000000.0) = 250000000.
int64_t commandSeed(App& app) { return static_cast<int64_t>(std::floor(app.random() * 1e9)); }

std::vector<FormField> newProjectFields(int64_t seed) {
  // Each field's when() rule is rechecked whenever any input changes, so choosing "battle" hides
  // the size, start and generation fields and shows the squares and battle start. The width select
  // holds numbers; once the user picks one, the dialog stores its text, such as "2048", which
  // FormValues::number parses back.
  return {
      choice("kind", QObject::tr("Map"),
             {{"planet", QObject::tr("Whole planet (2:1, wraps east-west)")},
              {"landmass", QObject::tr("Single landmass (any size)")},
              {"battle", QObject::tr("Stand-alone battle map")}},
             "planet"),
      textField("name", QObject::tr("Name"), ""),
      selectField("W", QObject::tr("Width (px)"),
                  {{1024.0, QStringLiteral("1024")},
                   {2048.0, QObject::tr("2048 (recommended)")},
                   {3072.0, QStringLiteral("3072")},
                   {4096.0, QStringLiteral("4096")}},
                  2048.0)
          .when(sizedWorld),
      numberField("H", QObject::tr("Height (px)"), 1400.0, 256, 4096).when(isLandmass),
      numberField("lon", QObject::tr("Share of globe width it covers"), 0.3, 0.02, 1, 0.01).when(isLandmass),
      numberField("lat", QObject::tr("Share of globe height it covers"), 0.3, 0.02, 1, 0.01).when(isLandmass),
      choice("start", QObject::tr("Start with"),
             {{"generate", QObject::tr("A generated world")},
              {"ocean", QObject::tr("Empty ocean")},
              {"land", QObject::tr("Blank land")}},
             "generate")
          .when(sizedWorld),
      numberField("seed", QObject::tr("Seed"), static_cast<double>(seed)).when(generated),
      numberField("land", QObject::tr("Land %"), 40.0, 5, 95).when(generated),
      numberField("mountains", QObject::tr("Mountains % of land"), 14.0, 0, 60).when(generated),
      numberField("forest", QObject::tr("Forest % of land"), 35.0, 0, 90).when(generated),
      numberField("rivers", QObject::tr("Rivers"), 14.0, 0, 80).when(generated),
      numberField("cities", QObject::tr("Cities"), 24.0, 0, 150).when(generated),
      numberField("pois", QObject::tr("Points of interest"), 14.0, 0, 100).when(generated),
      numberField("threats", QObject::tr("Threat zones"), 4.0, 0, 30).when(generated),
      checkboxField("roads", QObject::tr("Roads between cities"), true).when(generated),
      numberField("cols", QObject::tr("Width in 5-ft squares"), 30.0, 6, 120).when(standAloneBattle),
      numberField("rows", QObject::tr("Height in squares"), 22.0, 6, 120).when(standAloneBattle),
      numberField("gridPx", QObject::tr("Pixels per square"), 70.0, 24, 140).when(standAloneBattle),
      selectField("bstart", QObject::tr("Start with"), battleStarts(), std::string("village")).when(standAloneBattle),
  };
}

void newProject(App& app) {
  // The offered seed is floor(random x 10^6), a smaller range than commandSeed's 10^9.
  const int64_t seed = static_cast<int64_t>(std::floor(app.random() * 1e6));
  const auto values = app.form(QObject::tr("New map"), newProjectFields(seed), QObject::tr("Create"));
  // The form comes before the replace question, so cancelling either one leaves the current
  // project as it is.
  if (!values) return;
  if (!app.confirmReplace(QObject::tr("Start a new map? Your current project is autosaved on this computer, but save "
                                      "it to a file first if you want to keep it.")))
    return;
  // The whole build runs under runBusy with the overlay up; filePath is cleared so the new project
  // no longer carries the old file's path.
  app.runBusy(QObject::tr("Creating map…"), [&] {
    std::shared_ptr<Map> world = sizedWorld(*values) ? worldFromForm(app, *values) : battleFromForm(app, *values);
    app.filePath.reset();
    app.setProject(createProject(std::move(world)));
  });
}

void openSample(App& app) {
  if (!app.confirmReplace(QObject::tr("Open the sample atlas? Your current project is autosaved on this computer, but "
                                      "save it to a file first if you want to keep it.")))
    return;
  app.runBusy(QObject::tr("Generating the sample atlas…"), [&] {
    Project sample = demoProject();
    app.filePath.reset();
    app.setProject(std::move(sample));
  });
}

void regenerate(App& app) {
  Map* map = app.map();
  // Only a map that isTolvaMap accepts can be regenerated; with no current map the command does
  // nothing.
  if (!map || !isTolvaMap(*map)) return;
  if (!app.dialogs().confirm(QObject::tr("Replace this world with a new random one? (Undo restores it; its detail "
                                         "maps are kept but may no longer match.)")))
    return;
  app.runBusy(QObject::tr("Generating…"), [&] {
    // The new world keeps the map's mode, width, coverage and, for a landmass, height; only the
    // seed is new.
    GenOptions g;
    g.mode = map->mode;
    g.W = map->W;
    if (map->mode == Mode::Landmass) g.H = map->H;
    g.coverage = map->coverage;
    g.seed = commandSeed(app);
    const std::shared_ptr<Map> fresh = generateWorld(g);
    WorldState before = stateOf(*map);
    // The hint raster is cleared to zeros at the old hint's size, while terrain, biome, vectors
    // and seed come from the generated map; its other parts are dropped.
    WorldState after{std::move(fresh->terrain), Raster(map->hint.size(), 0), std::move(fresh->biome),
                     std::move(fresh->paths), std::move(fresh->markers), std::move(fresh->labels), fresh->seed};
    app.history.commit();
    putState(*map, after);
    // Both snapshots are charged, since the entry holds the old world and the new one.
    const int64_t bytes = before.bytes() + after.bytes();
    // Each closure captures the map's id and its own snapshot by move; undo reinstalls before and
    // redo reinstalls after through restoreWorld.
    app.history.push(structuralEntry(
        "New world", [&app, id = map->id, before = std::move(before)] { restoreWorld(app, id, before); },
        [&app, id = map->id, after = std::move(after)] { restoreWorld(app, id, after); }, bytes));
    // After the swap the selection is cleared, and the whole map and all vector lists are reported
    // changed.
    app.select(std::nullopt);
    app.touched(wholeMap(*map));
    app.vectorsChanged("all");
  });
}

void smoothTerrain(App& app) {
  Map* map = app.map();
  // Battle maps are skipped; any other map is smoothed, tolva map or not.
  if (!map || isBattle(*map)) return;
  // begin and commit bracket the in-place change so history records it as one "Smooth terrain"
  // edit; wraps() lets a wrapping map smooth across its edge.
  app.history.begin(*map);
  majoritySmooth(map->terrain.data(), map->W, map->H, 1, wraps(*map));
  app.touched(wholeMap(*map));
  app.history.commit("Smooth terrain");
}

void registerWorldCommands(App& app) {
  // Each command name maps to a closure that holds app by reference.
  app.addCommand("newProject", [&app] { newProject(app); });
  app.addCommand("regenerate", [&app] { regenerate(app); });
  app.addCommand("openSample", [&app] { openSample(app); });
  app.addCommand("smoothTerrain", [&app] { smoothTerrain(app); });
}

}  // namespace tolva::ui
