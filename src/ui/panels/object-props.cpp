/*
 * Builds the properties box of the selected marker, label, path or stamp. objectProps finds the
 * record by id and picks its form; each form makes an Editor bound to the record's list and id,
 * and every handler goes through it. editRecord then finds the record again in the current map,
 * wraps the change in one "Edit" undo step and calls vectorsChanged with the record's type, and
 * does nothing if the record has gone. A Delete button follows the fields.
 */
#include "ui/panels/object-props.h"

#include <cmath>
#include <numbers>

#include "core/battle/lights.h"
#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "core/procgen/names.h"
#include "core/raster/raster.h"
#include "ui/app/qt-strings.h"

namespace tolva::ui {

namespace {

// Rotations are stored in radians and shown in degrees.
constexpr double DEGREES = 180 / std::numbers::pi;
// Past this share of the game's 600-cell limit a city's size is worth a warning.
constexpr double CELL_WARNING = 0.8 * 600;

// One "Edit" undo step changing the selected record of type `type` and id `id`.
template <class Record>
void editRecord(App& app, std::vector<Record> Map::*list, const std::string& type, const std::string& id,
                const std::function<void(Record&)>& change) {
  // Finds the record by id at call time, so a deleted record or a missing map makes the edit do
  // nothing.
  Map* map = app.map();
  Record* r = map ? findById(map->*list, id) : nullptr;
  if (!r) return;
  app.history.begin(*map);
  change(*r);
  app.vectorsChanged(type);
  app.history.commit("Edit");
}

// The editor of one kind of record: every change goes through `apply`.
template <class Record>
struct Editor {
  App& app;
  std::vector<Record> Map::*list;
  std::string type, id;
  void operator()(std::function<void(Record&)> change) const { editRecord(app, list, type, id, change); }
};

// Builds choices whose texts are translated when they are built.
std::vector<Choice> choicesOf(std::initializer_list<std::pair<const char*, const char*>> rows) {
  std::vector<Choice> out;
  for (const auto& [value, text] : rows) out.push_back({value, QObject::tr(text)});
  return out;
}

// Shows radians as degrees and converts back, so entering 90 stores π/2.
void rotationField(PanelBuilder& b, double lo, double hi, double rot, std::function<void(double)> set) {
  b.number("rotation", QObject::tr("Rotation (°)"), lo, hi, 1, rot * DEGREES,
           [set](double deg) { set(deg / DEGREES); });
}

// A city's size as the game sees it, on world maps: the cells its circle pools to.
void cellCountNote(PanelBuilder& b, const Map& map, const Marker& m) {
  if (map.level != Level::World) return;
  const double cells = markerRadius(map, m) / cellPx(map);
  // The area of the circle in cells: a radius of 5 cells gives round(78.5) = 79.
  const double n = std::round(std::numbers::pi * cells * cells);
  QLabel* note = b.text(QObject::tr("≈ %1 game cells (must stay within 3-600).").arg(n), "dim");
  note->setObjectName("prop-cells");
  // Below 3 or above 480 the note is styled as a warning.
  if (n < 3 || n > CELL_WARNING) {
    note->setProperty("role", "warn");
    note->setStyleSheet("color: #e0a030;");
  }
}

// Cities get a tier and a radius; other markers get an icon.
void markerProps(PanelBuilder& b, const Map& map, const Marker& m) {
  const Editor<Marker> edit{b.app(), &Map::markers, "marker", m.id};
  b.textField("prop-name", QObject::tr("Name"), qs(m.name), [edit](const QString& v) {
    edit([&](Marker& r) { r.name = v.toStdString(); });
  });
  if (m.kind == "city") {
    std::vector<Choice> tiers;
    for (const CityTier& t : CITY_TIERS) tiers.push_back({std::string(t.id), qs(t.name)});
    // An unset tier shows as "town".
    b.choice("prop-tier", QObject::tr("Size"), tiers, m.tier.value_or("town"),
             [edit](const std::string& v) { edit([&](Marker& r) { r.tier = v; }); });
    const QString radius = m.r ? QString::number(*m.r) : QString();
    b.textField("prop-radius", QObject::tr("Radius (game cells, blank = by size)"), radius, [edit](const QString& v) {
      bool ok = false;
      const double r = v.trimmed().toDouble(&ok);
      // Blank text passes and clears the radius; text that isn't a number changes nothing.
      if (!v.trimmed().isEmpty() && !ok) return;  // not a number: nothing changes
      edit([&](Marker& mk) {
        // A number is rounded to one decimal and clamped to [0.9, 13]: "2.34" stores 2.3, "20"
        // stores 13 and "0" stores 0.9.
        mk.r = ok ? std::optional<double>(std::clamp(roundHalfUp(r * 10) / 10, 0.9, 13.0)) : std::nullopt;
      });
    });
    cellCountNote(b, map, m);
  } else {
    std::vector<Choice> icons;
    for (std::string_view icon : POI_ICONS) icons.push_back({std::string(icon), qs(capitalized(std::string(icon)))});
    // An unset icon shows as "ruin".
    b.choice("prop-icon", QObject::tr("Icon"), icons, m.icon.value_or("ruin"),
             [edit](const std::string& v) { edit([&](Marker& r) { r.icon = v; }); });
  }
}

// Text, style, size, rotation and colour of a label; rotation is limited to ±180°.
void labelProps(PanelBuilder& b, const Label& l) {
  const Editor<Label> edit{b.app(), &Map::labels, "label", l.id};
  b.textField("prop-text", QObject::tr("Text"), qs(l.text),
              [edit](const QString& v) { edit([&](Label& r) { r.text = v.toStdString(); }); });
  b.choice("prop-style", QObject::tr("Style"),
           choicesOf({{"region", "Region"}, {"sea", "Sea"}, {"city", "Bold"}, {"note", "Plain"}}), l.style,
           [edit](const std::string& v) { edit([&](Label& r) { r.style = v; }); });
  b.number("size", QObject::tr("Size"), 4, 400, 1, l.size, [edit](double v) { edit([&](Label& r) { r.size = v; }); });
  rotationField(b, -180, 180, l.rot, [edit](double v) { edit([&](Label& r) { r.rot = v; }); });
  // An unset colour shows a default, which is stored only if the user picks a colour.
  b.colour(QStringLiteral("prop-color"), QObject::tr("Colour"), qs(l.color.value_or("#2a1b0e")),
           [edit](const std::string& v) { edit([&](Label& r) { r.color = v; }); });
}

// Name, kind and width of a path, then a note with its point count.
void pathProps(PanelBuilder& b, const Path& p) {
  const Editor<Path> edit{b.app(), &Map::paths, "path", p.id};
  b.textField("prop-name", QObject::tr("Name"), qs(p.name),
              [edit](const QString& v) { edit([&](Path& r) { r.name = v.toStdString(); }); });
  b.choice("prop-kind", QObject::tr("Kind"), choicesOf({{"road", "Road"}, {"river", "River"}, {"wall", "Wall"}}), p.kind,
           [edit](const std::string& v) { edit([&](Path& r) { r.kind = v; }); });
  b.number("width", QObject::tr("Width (px)"), 0.5, 80, 0.5, p.width,
           [edit](double v) { edit([&](Path& r) { r.width = v; }); });
  b.text(QObject::tr("%1 points. Drag a point to reshape; Delete removes the selected point (or the whole path).")
             .arg(p.points.size()),
         "dim");
}

// Buildings choose a building type; every other footprint kind chooses a crop. Width and depth
// show 1 when unset.
void footprintProps(PanelBuilder& b, const Stamp& s, const Editor<Stamp>& edit) {
  if (s.kind == "building") {
    std::vector<Choice> kinds;
    for (std::string_view k : BUILDING_KINDS) kinds.push_back({std::string(k), qs(capitalized(std::string(k)))});
    b.choice("prop-building", QObject::tr("Type (decides battle-map furniture)"), kinds, s.b.value_or("house"),
             [edit](const std::string& v) { edit([&](Stamp& r) { r.b = v; }); });
  } else {
    b.choice("prop-crop", QObject::tr("Crop"), choicesOf({{"green", "Green"}, {"wheat", "Wheat"}, {"plowed", "Ploughed"}}),
             s.crop.value_or("green"), [edit](const std::string& v) { edit([&](Stamp& r) { r.crop = v; }); });
  }
  b.number("width", QObject::tr("Width"), 1, 2000, 0.5, s.w.value_or(1),
           [edit](double v) { edit([&](Stamp& r) { r.w = v; }); });
  b.number("depth", QObject::tr("Depth"), 1, 2000, 0.5, s.h.value_or(1),
           [edit](double v) { edit([&](Stamp& r) { r.h = v; }); });
  rotationField(b, -360, 360, s.rot, [edit](double v) { edit([&](Stamp& r) { r.rot = v; }); });
}

// Scale and rotation of an ordinary stamp, plus a door's open switch, light notes and token
// fields.
void stampProps(PanelBuilder& b, const Stamp& s, const Editor<Stamp>& edit) {
  b.number("scale", QObject::tr("Scale"), 0.1, 10, 0.05, s.scale,
           [edit](double v) { edit([&](Stamp& r) { r.scale = v; }); });
  rotationField(b, -360, 360, s.rot, [edit](double v) { edit([&](Stamp& r) { r.rot = v; }); });
  if (s.kind == "door")
    b.checkbox("prop-open", QObject::tr("Open (lets light and sight through)"), s.open,
               [edit](bool on) { edit([&](Stamp& r) { r.open = on; }); });
  // Adds a note for each light source of this kind, with its reach scaled: range 4 at scale 1.5
  // shows 6.0 squares.
  for (const LightSource& light : LIGHT_SOURCES)
    if (light.kind == s.kind)
      b.text(QObject::tr("Light source: %1 squares (scale changes the reach). Walls and closed doors block it.")
                 .arg(light.range * s.scale, 0, 'f', 1),
             "dim");
  if (s.kind == "token") {
    b.textField("prop-text", QObject::tr("Text"), qs(s.label.value_or("")),
                [edit](const QString& v) { edit([&](Stamp& r) { r.label = v.left(2).toStdString(); }); });
    b.colour(QStringLiteral("prop-color"), QObject::tr("Colour"), qs(s.color.value_or("#b5332e")),
             [edit](const std::string& v) { edit([&](Stamp& r) { r.color = v; }); });
  }
}

}  // namespace

// Picks the form by selection type; other types get nothing, not even Delete.
void objectProps(PanelBuilder& b, const Map& map, const Selection& sel) {
  if (sel.type == "marker") {
    if (const Marker* m = findById(map.markers, sel.id)) markerProps(b, map, *m);
  } else if (sel.type == "label") {
    if (const Label* l = findById(map.labels, sel.id)) labelProps(b, *l);
  } else if (sel.type == "path") {
    if (const Path* p = findById(map.paths, sel.id)) pathProps(b, *p);
  } else if (sel.type == "stamp") {
    const Stamp* s = findById(map.stamps, sel.id);
    // A stamp that isn't found ends the box, with no Delete button.
    if (!s) return;
    const Editor<Stamp> edit{b.app(), &Map::stamps, "stamp", s->id};
    const StampKind* kind = stampKind(s->kind);
    // Footprint kinds get the building or crop form, and other kinds the scale-and-rotation form.
    if (kind && kind->footprint)
      footprintProps(b, *s, edit);
    else
      stampProps(b, *s, edit);
  } else {
    return;
  }
  App& app = b.app();
  // The last argument marks Delete as destructive.
  b.button(QStringLiteral("prop-delete"), QObject::tr("Delete"), [&app] { app.deleteSelection(); }, true);
}

}  // namespace tolva::ui
