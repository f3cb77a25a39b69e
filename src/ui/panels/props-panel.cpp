/*
 * Builds the properties box for the current selection, dispatching on its type: a room, a door of
 * a room, or any other object handed to objectProps. Room and door controls never hold a reference
 * into the map; their handlers capture the room's id and apply each change through App::roomEdit,
 * which passes the room it finds back to them. The room's size is shown in grid squares and its
 * rotation in degrees, while the room itself stores pixels and radians, so each handler converts
 * on the way back.
 */
#include "ui/panels/props-panel.h"

#include <numbers>
#include <string>

#include "core/battle/rooms.h"
#include "core/document/catalog.h"
#include "core/raster/raster.h"
#include "ui/app/qt-strings.h"
#include "ui/panels/object-props.h"

namespace tolva::ui {

namespace {

// Multiplying radians by this gives degrees and dividing degrees by it gives radians, e.g. pi/2 ×
// DEGREES = 90.
constexpr double DEGREES = 180 / std::numbers::pi;

struct SideButton {
  const char* side;
  const char* label;
};
// The side code becomes the first field of each new door; the label is passed through tr when the
// button is built.
constexpr SideButton SIDE_BUTTONS[] = {{"n", "+ North"}, {"e", "+ East"}, {"s", "+ South"}, {"w", "+ West"}};

void roomProps(PanelBuilder& b, const Map& map, const Room& room) {
  App& app = b.app();
  // Copied by value so the handlers, which run after this function returns, name the room by id
  // instead of keeping the Room reference.
  const std::string id = room.id;
  // A zero or negative grid size falls back to 70 px, so the square conversions below never divide
  // by zero; e.g. a room 140 px wide shows as 2 squares.
  const double g = map.gridPx > 0 ? map.gridPx : 70;
  // Wraps roomEdit for changes that touch only the room, dropping the Map argument; these calls
  // pass no undo label, unlike the door and bake buttons.
  auto edit = [&app, id](std::function<void(Room&)> change) {
    app.roomEdit(id, [change](Map&, Room& r) { change(r); });
  };
  // "none" comes first; choosing it, or any key findKey cannot match, leaves m null and clears the
  // room's floor to nullopt.
  std::vector<Choice> floors{{"none", QObject::tr("Keep painted ground")}};
  for (const Material& m : MATERIALS) floors.push_back({std::string(m.key), qs(m.name)});
  // Material ids are their places in the table.
  const bool known = room.floor && *room.floor >= 0 && *room.floor < static_cast<int>(MATERIALS.size());
  // An unset or out-of-range floor shows as "none" instead of reading past the table.
  const Material* floor = known ? &MATERIALS[*room.floor] : nullptr;
  b.choice("room-floor", QObject::tr("Floor"), floors, floor ? std::string(floor->key) : "none",
           [edit](const std::string& v) {
             const Material* m = findKey(MATERIALS, v);
             edit([m](Room& r) { r.floor = m ? std::optional<int>(m->id) : std::nullopt; });
           });
  // Wall ids travel as decimal strings, so the handler parses the chosen value back with
  // std::stoi.
  b.choice("room-wall", QObject::tr("Walls"), wallChoices(), std::to_string(room.wall),
           [edit](const std::string& v) { edit([w = std::stoi(v)](Room& r) { r.wall = w; }); });
  // The stored width is squares times the grid size, clamped to at least one square: 2.5 on a 70
  // px grid stores 175 px, and 0.4 stores 70 px.
  b.number("width", QObject::tr("Width (squares)"), 1, 60, 0.5, room.w / g,
           [edit, g](double v) { edit([=](Room& r) { r.w = std::max(1.0, v) * g; }); });
  b.number("depth", QObject::tr("Depth (squares)"), 1, 60, 0.5, room.h / g,
           [edit, g](double v) { edit([=](Room& r) { r.h = std::max(1.0, v) * g; }); });
  // The field shows degrees and stores radians: entering 90 stores pi/2.
  b.number("rotation", QObject::tr("Rotation (°)"), -360, 360, 15, room.rot * DEGREES,
           [edit](double v) { edit([=](Room& r) { r.rot = v / DEGREES; }); });
  b.text(QObject::tr("Doors (%1): add one in the middle of a wall, or right-click a wall").arg(room.doors.size()), "dim");
  // One button per side, named room-door-n, -e, -s or -w; each adds a door at 0.5 along that wall,
  // which is its middle, with both flags false, as one "Add door" step.
  for (const SideButton& s : SIDE_BUTTONS)
    b.button(QStringLiteral("room-door-%1").arg(s.side), QObject::tr(s.label), [&app, id, side = s.side] {
      app.roomEdit(id, [side](Map&, Room& r) { r.doors.push_back({side, 0.5, false, false}); }, "Add door");
    });
  // The room is baked as one "Bake room" edit and the selection is then cleared.
  b.button(QStringLiteral("room-bake"), QObject::tr("Bake into map pixels"), [&app, id] {
    app.roomEdit(id, [](Map& m, Room& r) { bakeRoom(m, r); }, "Bake room");
    app.select(std::nullopt);
  });
  b.text(QObject::tr("Drag the room to move it (furniture inside comes along), or its white corners to resize. "
                     "Baking turns it into ordinary painted floor and walls."),
         "dim");
  // Deletion goes through the app's current selection rather than the captured id.
  b.button(QStringLiteral("room-delete"), QObject::tr("Delete room"), [&app] { app.deleteSelection(); }, true);
}

// index is the door's place in room.doors; the caller must pass one in range, and the handler
// writes r.doors[index] with the same index when it runs.
void doorProps(PanelBuilder& b, const Room& room, int index) {
  App& app = b.app();
  const std::string id = room.id;
  b.checkbox("door-open", QObject::tr("Open (lets light and sight through)"), room.doors[index].open,
             [&app, id, index](bool on) {
               app.roomEdit(id, [=](Map&, Room& r) { r.doors[index].open = on; }, "Door");
             });
  b.button(QStringLiteral("door-remove"), QObject::tr("Remove door"), [&app] { app.deleteSelection(); }, true);
}

}  // namespace

// Skips id 0 and gives each wall its id as a decimal string, which is why callers parse the chosen
// value with std::stoi.
std::vector<Choice> wallChoices() {
  std::vector<Choice> walls;
  for (const WallType& w : WALLS)
    if (w.id != 0) walls.push_back({std::to_string(w.id), qs(w.name)});
  return walls;
}

// The room lookup runs for every selection type; a room or door selection whose room is missing,
// or a door selection without an index, builds nothing at all.
void propsPanel(PanelBuilder& b, const Map& map, const Selection& sel) {
  const Room* room = findById(map.rooms, sel.id);
  if (sel.type == "room" && room) {
    b.text(QObject::tr("Selected room"), "h");
    roomProps(b, map, *room);
  } else if (sel.type == "roomdoor" && room && sel.index) {
    b.text(QObject::tr("Selected door"), "h");
    doorProps(b, *room, *sel.index);
  } else if (sel.type != "room" && sel.type != "roomdoor") {
    // Any other type gets a heading with its raw type name and the generic object fields.
    b.text(QObject::tr("Selected %1").arg(qs(sel.type)), "h");
    objectProps(b, map, sel);
  }
}

}  // namespace tolva::ui
