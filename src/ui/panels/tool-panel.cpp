/*
 * Builds the Tool tab's panel from the application's state: the current tool's name and help, then
 * the option groups chosen by the tool's id, then the controls for object tools and, if the
 * selection still exists, the properties box. Each control takes its current value from app.opts
 * and its handler writes straight back into app.opts or runs an app command, so the panel keeps no
 * copy of any option. On battle maps the feature palette becomes a floor-material palette, the
 * eraser's targets become grass and void, and the "Only paint over" choice is left out.
 * refreshProps rebuilds the sidebar only while the Tool tab is the one showing.
 */
#include "ui/panels/tool-panel.h"

#include <cmath>
#include <functional>
#include <string>

#include "core/document/catalog.h"
#include "core/document/doc.h"
#include "core/game/palette.h"
#include "core/procgen/town-layout.h"
#include "core/raster/brush.h"
#include "ui/app/app.h"
#include "ui/app/qt-strings.h"
#include "ui/panels/object-controls.h"
#include "ui/panels/panel-builder.h"
#include "ui/panels/props-panel.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

// A feature's tooltip: its help and its exact colour ("… RGB 140, 90, 50").
QString featureTooltip(const Feature& f) {
  // The help text comes first, then the exact channels, e.g. " RGB 140, 90, 50".
  return qs(f.help) + QStringLiteral(" RGB %1, %2, %3").arg(f.rgb.r).arg(f.rgb.g).arg(f.rgb.b);
}

// Rounds to a whole number for slider read-outs, e.g. 2.5 shows as "3".
QString whole(double v) { return QString::number(roundHalfUp(v)); }

// The label is translated when the slider is built; the slider runs from 1 to 300 in steps of 1
// and writes app.opts.size.
void sizeSlider(PanelBuilder& b, const char* label = "Size (px)") {
  App& app = b.app();
  b.slider("size", QObject::tr(label), 1, 300, 1, app.opts.size, whole, [&app](double v) { app.opts.size = v; });
}

void shapeRow(PanelBuilder& b) {
  App& app = b.app();
  // The value strings (round, square, rough, spray) are what app.opts.brushShape holds;
  // brushControls tests for "spray" to add the density slider.
  b.segmented("brushShape", QObject::tr("Shape"),
              {{"round", "● Round"}, {"square", "■ Square"}, {"rough", "✺ Rough"}, {"spray", "⁘ Spray"}},
              app.opts.brushShape, [&app](const std::string& v) { app.opts.brushShape = v; });
}

// full adds the "keep-water" choice and the longer land label; the brush and line tools pass true,
// and the shape tool passes false.
void protectChoice(PanelBuilder& b, bool full) {
  App& app = b.app();
  std::vector<Choice> choices{{"none", QObject::tr("anything")},
                              {"land", full ? QObject::tr("land (keep the sea)") : QObject::tr("land")},
                              {"sea", QObject::tr("ocean only")}};
  if (full) choices.push_back({"keep-water", QObject::tr("land, keep lakes/rivers")});
  b.choice("protect", QObject::tr("Only paint over"), choices, app.opts.protect,
           [&app](const std::string& v) { app.opts.protect = v; });
}

void featurePalette(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  if (isBattle(map)) {
    b.text(QObject::tr("Floor material"), "dim");
    QGridLayout* grid = b.palette();
    // group starts empty, so the first material always gets a heading, and a new heading appears
    // each time the group changes; materials of one group therefore need to sit together in
    // MATERIALS, or their heading repeats.
    std::string_view group;
    int row = 0;
    for (size_t n = 0; n < MATERIALS.size(); ++n) {
      const Material& m = MATERIALS[n];
      if (m.group != group) {
        group = m.group;
        // "fantasy" gets the dungeon heading, and every other group is headed "Sci-fi".
        auto* heading = new QLabel(group == "fantasy" ? QObject::tr("Dungeon & town") : QObject::tr("Sci-fi"));
        heading->setProperty("role", "dim");
        grid->addWidget(heading, row++, 0);
      }
      // row counts headings and entries alike, so they stack in one run of grid rows; the first
      // nine materials get the numbers 1 to 9 and the rest get 0.
      b.paletteEntry(grid, row++, qs(m.name), QStringLiteral("opt-material-") + qs(m.key), m.swatch, qs(m.name),
                     n < 9 ? static_cast<int>(n) + 1 : 0, m.key == app.opts.material,
                     [&app, key = std::string(m.key)] { app.opts.material = key; });
    }
    return;
  }
  b.text(QObject::tr("Feature (locked to its Tolva colour)"), "dim");
  QGridLayout* grid = b.palette();
  // Features need no headings, so each sits on row n and is numbered n + 1 with no cap.
  for (size_t n = 0; n < FEATURES.size(); ++n) {
    const Feature& f = FEATURES[n];
    b.paletteEntry(grid, static_cast<int>(n), qs(f.name), QStringLiteral("opt-feature-") + qs(f.id), f.rgb, featureTooltip(f),
                   static_cast<int>(n) + 1, f.id == app.opts.feature,
                   [&app, id = std::string(f.id)] { app.opts.feature = id; });
  }
  // The tool that makes such features as objects, named only once it exists.
  struct ObjectTool {
    std::string_view feature, tool;
    const char* name;
  };
  // Each entry pairs a painted feature id with the key of the tool that makes that feature as an
  // object.
  static constexpr ObjectTool OBJECT_TOOLS[] = {
      {"road", "path", "Road / river"}, {"city", "city", "City"}, {"poi", "poi", "Point of interest"}};
  for (const ObjectTool& o : OBJECT_TOOLS) {
    // The lookup by key can give null, so both existence and built() are checked before the tip is
    // shown.
    const Tool* tool = TOOLS[o.tool];
    // The tip shows only for the feature currently picked, so at most one of these texts appears.
    if (o.feature == app.opts.feature && tool && tool->built())
      b.text(QObject::tr("Tip: the %1 tool makes named, movable objects that are always sized correctly for the game.")
                 .arg(QObject::tr(o.name)),
             "dim");
  }
}

void brushControls(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  sizeSlider(b);
  shapeRow(b);
  // The density slider appears only in spray shape; it runs from 0.05 to 1 and reads as a
  // percentage, e.g. 0.35 shows as "35%".
  if (app.opts.brushShape == "spray")
    b.slider(
        "density", QObject::tr("Spray density"), 0.05, 1, 0.05, app.opts.density,
        [](double v) { return whole(v * 100) + "%"; }, [&app](double v) { app.opts.density = v; });
  b.segmented("brushMode", QObject::tr("Mode"),
              {{"paint", QObject::tr("Paint"), QObject::tr("Paint the feature")},
               {"smooth", QObject::tr("Smooth"), QObject::tr("Tidy ragged edges under the brush")},
               {"grow", QObject::tr("Grow"), QObject::tr("Push the selected feature outward")},
               {"shrink", QObject::tr("Shrink"), QObject::tr("Erode the selected feature")}},
              app.opts.brushMode, [&app](const std::string& v) { app.opts.brushMode = v; });
  // On battle maps the "Only paint over" choice is not offered.
  if (!isBattle(map)) protectChoice(b, true);
}

void eraserControls(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  // The eraser lists shape before size, the reverse of the brush's order.
  shapeRow(b);
  sizeSlider(b);
  const bool battle = isBattle(map);
  std::vector<Choice> targets;
  // Each map kind offers two targets: grass or void on a battle map, ocean or land otherwise.
  targets.push_back({battle ? "grass" : "ocean", battle ? QObject::tr("Grass") : QObject::tr("Ocean")});
  targets.push_back({battle ? "void" : "land", battle ? QObject::tr("Void") : QObject::tr("Land")});
  b.segmented("eraseTo", QObject::tr("Erase to"), targets, app.opts.eraseTo,
              [&app](const std::string& v) { app.opts.eraseTo = v; });
}

void biomeControls(PanelBuilder& b) {
  App& app = b.app();
  b.text(QObject::tr("Land type (art only; Tolva sees land / forest / mountain)"), "dim");
  QGridLayout* grid = b.palette();
  for (size_t n = 0; n < BIOMES.size(); ++n) {
    const Biome& bi = BIOMES[n];
    // The Auto entry is renamed "Auto (clear)", and no biome gets a number.
    const QString name = bi.id == B::AUTO ? QObject::tr("Auto (clear)") : qs(bi.name);
    b.paletteEntry(grid, static_cast<int>(n), name, QStringLiteral("opt-biome-%1").arg(bi.id), bi.swatch, name, 0,
                   bi.id == app.opts.biome, [&app, id = bi.id] { app.opts.biome = id; });
  }
  // The bool is shown as the segment value "fill" or "brush" and is turned back into a bool on
  // change; the row has no label.
  b.segmented("biomeFill", {}, {{"brush", QObject::tr("🖌 Brush")}, {"fill", QObject::tr("🪣 Fill area")}},
              app.opts.biomeFill ? "fill" : "brush",
              [&app](const std::string& v) { app.opts.biomeFill = v == "fill"; });
  // Fill mode shows an instruction in place of the size and shape controls, which only the brush
  // mode uses.
  if (app.opts.biomeFill) {
    b.text(
        QObject::tr("Click land, forest or mountains: the whole connected area of that terrain gets the land type."));
  } else {
    sizeSlider(b);
    shapeRow(b);
  }
}

void hintControls(PanelBuilder& b) {
  App& app = b.app();
  // The swatch shows the border-hint colour next to its text.
  b.swatchText("hint-swatch", BORDER_HINT.rgb,
                QObject::tr("RGB 240, 100, 60: matches Tolva's border-hint rule and no terrain rule."));
  // Hints have their own size option, 1 to 8 px, kept apart from the general brush size.
  b.slider("hintSize", QObject::tr("Size (px)"), 1, 8, 1, app.opts.hintSize, whole,
           [&app](double v) { app.opts.hintSize = v; });
  b.checkbox("hintErase", QObject::tr("Erase hints"), app.opts.hintErase, [&app](bool on) { app.opts.hintErase = on; });
}

// Shared by the wall and room tools; both write the chosen wall id into app.opts.wall, parsed from
// its decimal string.
void wallChoice(PanelBuilder& b, const QString& label) {
  App& app = b.app();
  b.choice("wall", label, wallChoices(), std::to_string(app.opts.wall),
           [&app](const std::string& v) { app.opts.wall = std::stoi(v); });
}

void wallControls(PanelBuilder& b) {
  App& app = b.app();
  wallChoice(b, QObject::tr("Wall type"));
  b.checkbox("wallErase", QObject::tr("Erase walls (or hold Alt)"), app.opts.wallErase,
             [&app](bool on) { app.opts.wallErase = on; });
  // The eraser size slider appears only while wall erasing is ticked, and it sets the same
  // app.opts.size as the brush.
  if (app.opts.wallErase) sizeSlider(b, "Eraser size");
}

void roomControls(PanelBuilder& b) {
  App& app = b.app();
  std::vector<Choice> floors;
  for (const Material& m : MATERIALS)
    if (m.id != M::VOID) floors.push_back({std::string(m.key), qs(m.name)});
  b.choice("roomFloor", QObject::tr("Floor"), floors, app.opts.roomFloor,
           [&app](const std::string& v) { app.opts.roomFloor = v; });
  wallChoice(b, QObject::tr("Walls"));
  b.checkbox("snap", QObject::tr("Snap to grid squares"), app.opts.snap, [&app](bool on) { app.opts.snap = on; });
}

void townControls(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  std::vector<Choice> sizes;
  for (const TownSize& s : TOWN_SIZES) sizes.push_back({std::string(s.key), qs(s.name)});
  b.segmented("townSize", QObject::tr("Settlement size"), sizes, app.opts.townSize,
              [&app](const std::string& v) { app.opts.townSize = v; });
  b.choice("townWalls", QObject::tr("Town walls"),
           {{"auto", QObject::tr("Automatic (towns & cities)")}, {"yes", QObject::tr("Always")}, {"no", QObject::tr("Never")}},
           app.opts.townWalls, [&app](const std::string& v) { app.opts.townWalls = v; });
  b.checkbox("townFields", QObject::tr("Farm fields around it"), app.opts.townFields,
             [&app](bool on) { app.opts.townFields = on; });
  // The button that builds a settlement at every city appears only on non-battle maps and runs the
  // "townsForCities" command.
  if (!isBattle(map))
    b.button("townsForCities", QObject::tr("Build a settlement at every city on this map"),
             [&app] { app.runCommand("townsForCities"); });
}

}  // namespace

QWidget* toolPanel(App& app) {
  auto* panel = new QWidget;
  PanelBuilder b(app, panel);
  const Tool& tool = app.toolObj();
  b.text(qs(tool.name), "h");
  b.text(toolHelp(tool.id));
  // Without a map only the tool's name and help are shown.
  if (const Map* map = app.map()) {
    const std::string_view id = tool.id;
    // The tests are independent, so one tool can get several groups: the brush gets the palette
    // and then its brush controls.
    if (id == "brush" || id == "fill" || id == "line" || id == "shape") featurePalette(b, *map);
    if (id == "brush") brushControls(b, *map);
    if (id == "line") {
      sizeSlider(b);
      if (!isBattle(*map)) protectChoice(b, true);
    }
    if (id == "eraser") eraserControls(b, *map);
    if (id == "shape") {
      b.segmented("shape", QObject::tr("Shape"),
                  {{"ellipse", QObject::tr("Ellipse")}, {"rect", QObject::tr("Rectangle")}}, app.opts.shape,
                  [&app](const std::string& v) { app.opts.shape = v; });
      if (!isBattle(*map)) protectChoice(b, false);
    }
    if (id == "biome") biomeControls(b);
    if (id == "hint") hintControls(b);
    if (id == "wall") wallControls(b);
    if (id == "room") roomControls(b);
    if (id == "town") townControls(b, *map);
    // Called for every tool id, so it must add nothing for tools that are not object tools.
    objectToolControls(b, *map, id);
    // A stored selection may no longer match anything in the map, so it is checked before the
    // properties box is built.
    if (app.selection && selectionExists(*map, *app.selection)) propsPanel(b, *map, *app.selection);
  }
  // Called once after every row has been added.
  b.finish();
  return panel;
}

// Only built tools are listed, in the order of TOOLS.
std::vector<ToolKey> toolKeys() {
  std::vector<ToolKey> keys;
  for (const Tool& t : TOOLS)
    if (t.built()) keys.push_back({qs(t.key), qs(t.name)});
  return keys;
}

void App::refreshProps() {
  // On any other tab nothing is rebuilt; the Tool panel is built afresh the next time buildSidebar
  // runs with that tab open.
  if (sideTab == SideTab::tool) buildSidebar();
}

}  // namespace tolva::ui
