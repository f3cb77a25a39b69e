/*
 * Builds the Map tab's sections from the current map: the name and an info line, coverage fields
 * for landmass world maps, the style buttons, the decor switches, the grid settings and the
 * reference picture's controls. Most handlers go through mapSetting, which wraps the change in one
 * undo step, calls vectorsChanged with a kind and asks the view to redraw. Night goes through
 * setNight instead, and the reference's visibility and opacity use a local helper; neither makes
 * an undo step. Handlers hold the App and copied values rather than the map itself, and look the
 * current map up again each time they run.
 */
#include "render/renderer.h"
#include "ui/panels/map-settings.h"

#include <cmath>

#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "core/raster/grid-geometry.h"
#include "core/raster/raster.h"
#include "render/raster-art.h"
#include "ui/app/map-commands.h"
#include "ui/app/qt-strings.h"
#include "ui/view/game-check.h"

namespace tolva::ui {

namespace {

// Turns kilometres into miles for the default cell size: a 20 px cell at 0.5 km per px is 10 km,
// shown as 6.2 miles.
constexpr double KM_PER_MILE = 1.609344;
// The game check waits this long after a coverage change, so typing a value runs it once.
constexpr int COVERAGE_CHECK_MS = 50;

// A decor switch: the flag it sets and its label, on the maps that show it.
enum class Shown { always, overland, battle, overlandSatellite, satellite };
// One row of DECOR_SWITCHES: exactly one of the two member pointers is set, and decorSwitches
// reads and writes through whichever it is.
struct DecorSwitch {
  const char* key;
  const char* label;
  Shown shown;
  // For switches stored as an optional; an unset value shows as on.
  std::optional<bool> Decor::*optional = nullptr;
  // For plain bool switches; when set, it is used instead of `optional`.
  bool Decor::*flag = nullptr;
};
// Table order is the order of the checkboxes, and the night checkbox is inserted right after
// "sensor".
constexpr DecorSwitch DECOR_SWITCHES[] = {
    {"clouds", "Cloud cover", Shown::overlandSatellite, &Decor::clouds},
    {"sensor", "Photo look (blur, haze & grain)", Shown::satellite, &Decor::sensor},
    {"icons", "Trees & mountain icons", Shown::always, nullptr, &Decor::icons},
    {"ripples", "Coast hatching / ripples", Shown::always, nullptr, &Decor::ripples},
    {"paper", "Paper texture", Shown::always, nullptr, &Decor::paper},
    {"labels", "Labels", Shown::always, nullptr, &Decor::labels},
    {"cityNames", "Place names", Shown::always, nullptr, &Decor::cityNames},
    {"vignette", "Vignette", Shown::always, nullptr, &Decor::vignette},
    {"compass", "Compass rose", Shown::overland, nullptr, &Decor::compass},
    {"scaleBar", "Scale bar", Shown::overland, nullptr, &Decor::scaleBar},
    {"frame", "Frame", Shown::overland, nullptr, &Decor::frame},
};

// Decides from the map's kind and style whether a switch appears: for example,
// Shown::overlandSatellite is false on a battle map even in the satellite style.
bool shownOn(Shown shown, const Map& map) {
  const bool battle = isBattle(map), satellite = map.style == "satellite";
  switch (shown) {
    case Shown::always:
      return true;
    case Shown::overland:
      return !battle;
    case Shown::battle:
      return battle;
    case Shown::overlandSatellite:
      return !battle && satellite;
    case Shown::satellite:
      return satellite;
  }
  // Reached only if `shown` holds a value outside the enum.
  return false;
}

// Rounds to one decimal and always prints one, so 2.46 gives "2.5" and 3 gives "3.0".
QString oneDecimal(double v) { return QString::number(std::round(v * 10) / 10, 'f', 1); }

// Level name, pixel size, then one part chosen by the map's kind, joined by " · ".
QString infoLine(const Map& map) {
  QStringList parts{qs(levelInfo(map.level).name), QObject::tr("%1 × %2 px").arg(map.W).arg(map.H)};
  if (map.level == Level::World) {
    parts << (map.mode == Mode::Planet ? QObject::tr("whole planet, wraps east-west") : QObject::tr("single landmass"));
  } else if (isBattle(map)) {
    // A grid size of zero or less falls back to 70 px, so a 1400 × 700 battle map reads as 20 × 10
    // squares.
    const double g = map.gridPx > 0 ? map.gridPx : 70;
    parts << QObject::tr("%1 × %2 squares of 5 ft").arg(roundHalfUp(map.W / g)).arg(roundHalfUp(map.H / g));
  } else if (map.kmPerPx >= 1) {
    parts << QObject::tr("%1 km per px").arg(oneDecimal(map.kmPerPx));
  } else {
    parts << QObject::tr("%1 m per px").arg(roundHalfUp(map.kmPerPx * 1000));
  }
  return parts.join(QStringLiteral(" · "));
}

// The two coverage fields of a landmass world map; each edit is one undo step and then schedules
// the game check.
void coverageFields(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  // Returns a handler bound to one member of Coverage, so both fields share the same clamping and
  // check.
  auto setCoverage = [&app](double Coverage::*side) {
    return [&app, side](double v) {
      // Clamped to [0.02, 1] again, whatever the spin box allowed.
      mapSetting(app, "marker", [&](Map& m) { m.coverage.*side = std::clamp(v, 0.02, 1.0); });
      app.gameCheck().scheduleCheck(COVERAGE_CHECK_MS);
    };
  };
  b.number("coverage-lon", QObject::tr("Globe width covered"), 0.02, 1, 0.01, map.coverage.lon, setCoverage(&Coverage::lon));
  b.number("coverage-lat", QObject::tr("Globe height covered"), 0.02, 1, 0.01, map.coverage.lat, setCoverage(&Coverage::lat));
  b.text(QObject::tr("Must match the coverage set in Tolva Map; it decides how many game cells the image becomes (and "
                     "so how big cities must be)."),
         "dim");
}

// Battle maps offer BATTLE_STYLES and other maps OVERLAND_STYLES; a button is marked active only
// in the art view and only for the map's current style, and it is disabled where
// render::drawsStyle says the map can't be drawn in that style.
void styleButtons(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  const bool art = app.view().mode == ViewMode::art;
  const auto& styles = isBattle(map) ? std::span<const ArtStyle>(BATTLE_STYLES) : std::span<const ArtStyle>(OVERLAND_STYLES);
  for (const ArtStyle& s : styles) {
    QPushButton* button = b.button(QStringLiteral("style-") + qs(s.key), qs(s.name),
                                   [&app, key = std::string(s.key)] { app.setStyle(key); });
    markActive(button, art && map.style == s.key);
    button->setEnabled(render::drawsStyle(map, s.key));
  }
  // World maps also get a button switching the view to the Tolva Map colours, painted as a
  // left-to-right gradient of six feature colours.
  if (map.level == Level::World) {
    QPushButton* tolva = b.button(QStringLiteral("style-tolva"), QObject::tr("Tolva Map colours"),
                                  [&app] { app.setViewMode(ViewMode::tolva); });
    QStringList stops;
    const char* ids[] = {"ocean", "water", "vegetation", "mountain", "poi", "threat"};
    for (size_t i = 0; i < std::size(ids); ++i) {
      const Rgb c = FEATURE_BY_ID[ids[i]]->rgb;
      // Six stops at i / 5, that is 0, 0.2, … 1.0.
      stops << QStringLiteral("stop:%1 rgb(%2,%3,%4)").arg(i / 5.0).arg(c.r).arg(c.g).arg(c.b);
    }
    tolva->setStyleSheet(QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, %1); }"
                                        "QLabel { color: #fff; font-weight: 600; background: transparent; }")
                             .arg(stops.join(", ")));
    markActive(tolva, app.view().mode == ViewMode::tolva);
  }
  // Copies the map's current style now, so the handler applies the style shown when the panel was
  // built.
  b.button(QStringLiteral("style-all"), QObject::tr("Use this style on every map in the atlas"),
           [&app, style = map.style] { app.setStyle(style, true); });
}

// Adds the checkbox of each table switch this map shows; battle maps also get roofs, and battle
// maps in the satellite style also get season, sun and shadow.
void decorSwitches(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  const bool battle = isBattle(map);
  for (const DecorSwitch& s : DECOR_SWITCHES) {
    if (!shownOn(s.shown, map)) continue;
    // An unset optional switch counts as on.
    const bool on = s.flag ? map.decor.*s.flag : (map.decor.*s.optional).value_or(true);
    // On battle maps the "ripples" switch is labelled "Water detail".
    const QString label = battle && std::string_view(s.key) == "ripples" ? QObject::tr("Water detail") : QObject::tr(s.label);
    // Captures a copy of the table row so the handler can reach its member pointers.
    b.checkbox((std::string("decor-") + s.key).c_str(), label, on, [&app, s](bool v) {
      mapSetting(app, "decor", [&](Map& m) {
        if (s.flag)
          m.decor.*s.flag = v;
        else
          m.decor.*s.optional = v;
      });
    });
    // Night goes through setNight, so it is not an undo step and it reaches the maps below too.
    if (std::string_view(s.key) == "sensor")
      b.checkbox("decor-night", battle ? QObject::tr("Night (moonlight, lamps & torches)") : QObject::tr("Night (city lights)"),
                 map.decor.nightOrDefault(), [&app](bool v) { setNight(app, v); });
  }
  // Roofs are only offered on battle maps.
  if (!battle) return;
  b.checkbox("decor-roofs", QObject::tr("Roofs over rooms (R; hides interiors; not in Foundry export)"),
             map.decor.roofsOrDefault(map.style),
             [&app](bool v) { mapSetting(app, "decor", [&](Map& m) { m.decor.roofs = v; }); });
  // Season, sun and shadow are only offered in the satellite style.
  if (map.style != "satellite") return;
  b.choice("decor-season", QObject::tr("Season"),
           {{"summer", QObject::tr("Summer")}, {"dry", QObject::tr("Dry")}, {"autumn", QObject::tr("Autumn")},
            {"winter", QObject::tr("Winter")}},
           std::string(map.decor.seasonOrDefault()),
           [&app](const std::string& v) { mapSetting(app, "decor", [&](Map& m) { m.decor.season = v; }); });
  b.number("sun", QObject::tr("Sun direction"), 0, 359, 5, map.decor.sunOrDefault(),
           [&app](double v) { mapSetting(app, "decor", [&](Map& m) { m.decor.sun = v; }); });
  b.number("shadow", QObject::tr("Shadow length (time of day)"), 0, 3, 0.1, map.decor.shadowOrDefault(),
           [&app](double v) { mapSetting(app, "decor", [&](Map& m) { m.decor.shadow = v; }); });
}

// Overland cells are sized in miles where the map has a scale, else in pixels.
void cellSize(PanelBuilder& b, const Map& map) {
  // Overland cell size: a pixel field when the map has no scale, otherwise a miles field with a
  // note of the resulting pixel size.
  App& app = b.app();
  const double px = gridOf(map).size;
  // A scale of zero or less means no scale, so cells are set in pixels from 4 to 1000.
  if (map.kmPerPx <= 0) {
    b.number("gridSize", QObject::tr("Cell size (px)"), 4, 1000, 1, map.decor.gridSize,
             [&app](double v) { mapSetting(app, "decor", [&](Map& m) { m.decor.gridSize = v; }); });
    return;
  }
  // A stored value is shown as it is; otherwise the value is derived from the grid's pixel size.
  const QString miles = map.decor.gridMiles ? QString::number(*map.decor.gridMiles) : oneDecimal(px * map.kmPerPx / KM_PER_MILE);
  b.textField(QStringLiteral("prop-gridMiles"), QObject::tr("Cell size in miles (6 = classic hexcrawl)"), miles,
              [&app](const QString& text) {
                bool ok = false;
                const double v = text.trimmed().toDouble(&ok);
                // Blank text passes and clears the value; text that isn't a number changes
                // nothing.
                if (!text.trimmed().isEmpty() && !ok) return;  // not a number: nothing changes
                mapSetting(app, "decor", [&](Map& m) {
                  // Blank text or 0 clears the value so the derived size applies again; other
                  // numbers are clamped to [0.1, 2000], so "5000" stores 2000 and "-3" stores 0.1.
                  m.decor.gridMiles = ok && v != 0 ? std::optional<double>(std::clamp(v, 0.1, 2000.0)) : std::nullopt;
                });
              });
  b.text(QObject::tr("%1 px per cell on this map. Detail maps you create inside start with cells a sixth the size (36 → "
                     "6 → 1 mile).")
             .arg(QString::number(std::round(px * 10) / 10)),
         "dim");
}

// Grid type and opacity come first; hex grids add orientation and offset; a gridless map stops
// there, before cell size and numbering.
void gridSettings(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  const Decor& d = map.decor;
  // Returns a handler that writes one optional string field of Decor as one undo step.
  auto set = [&app](std::optional<std::string> Decor::*field) {
    return [&app, field](const std::string& v) { mapSetting(app, "decor", [&](Map& m) { m.decor.*field = v; }); };
  };
  b.segmented("grid", QObject::tr("Grid"),
              {{"none", QObject::tr("None (gridless)")}, {"square", QObject::tr("Squares")}, {"hex", QObject::tr("Hexes")}},
              d.grid, [&app](const std::string& v) { mapSetting(app, "decor", [&](Map& m) { m.decor.grid = v; }); });
  b.number("gridOpacity", QObject::tr("Grid opacity"), 0, 1, 0.05, d.gridOpacity,
           [&app](double v) { mapSetting(app, "decor", [&](Map& m) { m.decor.gridOpacity = v; }); });
  if (d.grid == "hex") {
    b.segmented("hexOrient", QObject::tr("Hex orientation"),
                {{"pointy", QObject::tr("Pointy top (rows)")}, {"flat", QObject::tr("Flat top (columns)")}},
                std::string(d.hexOrientOrDefault()), set(&Decor::hexOrient));
    b.segmented("hexOffset", QObject::tr("Offset"),
                {{"odd", QObject::tr("Odd rows/columns")}, {"even", QObject::tr("Even rows/columns")}},
                std::string(d.hexOffsetOrDefault()), set(&Decor::hexOffset));
  }
  if (d.grid == "none") return;
  // Only overland maps set the cell size here.
  if (!isBattle(map)) cellSize(b, map);
  b.checkbox("gridLabels", QObject::tr("Number the cells (0101, 0102… for hexcrawl keys)"), d.gridLabelsOrDefault(),
             [&app](bool v) { mapSetting(app, "decor", [&](Map& m) { m.decor.gridLabels = v; }); });
  // Battle hex grids get a note tying the grid's pixel size to the grid name Foundry needs.
  if (isBattle(map) && d.grid == "hex") {
    const QString px = QString::number(map.gridPx);
    b.text(QObject::tr("Hex size is the flat-to-flat width (%1 px), as in Foundry. In Foundry, set this scene's grid to "
                       "\"%2\", size %1.")
               .arg(px, qs(foundryGridName(gridOf(map)))),
           "dim");
  }
}

}  // namespace

// Does nothing when there is no current map; otherwise the history is opened before the change so
// that the step can undo it.
void mapSetting(App& app, std::string_view kind, const std::function<void(Map&)>& change) {
  Map* map = app.map();
  if (!map) return;
  app.history.begin(*map);
  change(*map);
  app.history.commit("Map settings");
  app.vectorsChanged(kind);
  // Asks the view to redraw with the changed settings.
  app.view().needs = true;
}

// Needs both a project and a current map id; otherwise nothing changes.
void setNight(App& app, bool on) {
  const Project* project = app.project();
  if (!project || !app.mapId) return;
  // Sets night on each map that subtreeOf returns for the current map id, and drops the cached art
  // of each so it is drawn again.
  for (const std::shared_ptr<Map>& m : subtreeOf(*project, *app.mapId)) {
    m->decor.night = on;
    if (render::RasterArt* art = app.renderer(*m)) art->invalidateAll();
  }
  app.view().needs = true;
  // Marks the project edited even though no undo step is made.
  app.markEdited();
}

void mapSection(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  b.text(QObject::tr("Map"), "h");
  // A rename is one undo step; the breadcrumbs and window title are rebuilt because they show the
  // name.
  b.textField(QStringLiteral("prop-mapName"), QObject::tr("Name"), qs(map.name), [&app](const QString& v) {
    mapSetting(app, "none", [&](Map& m) { m.name = v.toStdString(); });
    app.buildCrumbs();
    app.updateTitle();
  });
  b.text(infoLine(map), "dim")->setObjectName("map-info");
  // Coverage fields only for world maps in landmass mode.
  if (map.level == Level::World && map.mode == Mode::Landmass) coverageFields(b, map);
}

void aestheticSection(PanelBuilder& b, const Map& map) {
  b.text(QObject::tr("Aesthetic"), "h");
  styleButtons(b, map);
  decorSwitches(b, map);
  gridSettings(b, map);
}

// Without a reference, only a load button, and only if the import command exists; with one,
// visibility, opacity and a remove button.
void referenceSection(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  b.text(QObject::tr("Reference image"), "h");
  if (!map.reference) {
    if (app.hasCommand("importReference"))
      b.button(QStringLiteral("reference-load"), QObject::tr("Load a sketch to trace…"),
               [&app] { app.runCommand("importReference"); });
    return;
  }
  // Seeing the sketch is a matter of the view: no undo step, but the project keeps it.
  auto change = [&app](const std::function<void(Reference&)>& f) {
    // Looks the map up again at call time and does nothing if it or its reference has gone.
    Map* m = app.map();
    if (!m || !m->reference) return;
    f(*m->reference);
    app.markEdited();
    app.view().needs = true;
  };
  b.checkbox("reference-visible", QObject::tr("Visible"), map.reference->visible,
             [change](bool on) { change([on](Reference& r) { r.visible = on; }); });
  b.slider("reference-opacity", QObject::tr("Opacity"), 0.05, 1, 0.05, map.reference->opacity,
           [](double v) { return QString::number(v, 'f', 2); },
           [change](double v) { change([v](Reference& r) { r.opacity = v; }); });
  // Removal goes through mapSetting, so unlike visibility and opacity it can be undone.
  b.button(QStringLiteral("reference-remove"), QObject::tr("Remove reference"),
           [&app] { mapSetting(app, "none", [](Map& m) { m.reference.reset(); }); });
}

}  // namespace tolva::ui
