// The editing tools: the contract every tool follows, the registry of all tools with their names,
// keys, icons and help, which tools each kind of map offers, and the rules the tools share (paint
// values, protection, snapping, the one random source).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/document/geometry.h"
#include "core/procgen/noise.h"
#include "core/raster/raster.h"

class QKeyEvent;

namespace tolva {
struct Map;
}
namespace tolva::art {
class Canvas2D;
}

namespace tolva::ui {

class App;

// What a tool learns about a press, move or release besides the point.
struct ToolEvent {
  bool shiftKey = false;
  bool altKey = false;
  bool dbl = false;  // a second press within 350 ms and 6 screen pixels of the first
  int button = 0;    // 0 primary
};

// A tool: handlers the shell calls with map-pixel points. A tool without handlers is a record
// only, not offered until its handlers exist.
struct Tool {
  std::string_view id, name, key;
  std::function<void(App&, Point, const ToolEvent&)> down{};
  std::function<void(App&, Point, bool held, const ToolEvent&)> move{};
  std::function<void(App&, Point, const ToolEvent&)> up{};
  // Draws in map pixels; z is screen pixels per map pixel, p the pointer or none.
  std::function<void(App&, art::Canvas2D&, double z, std::optional<Point> p)> preview{};
  // True when the key was used.
  std::function<bool(App&, const QKeyEvent&)> onKey{};
  // Work in progress: completed when the user switches to another tool, dropped on entering a map.
  std::function<void(App&)> finish{};
  std::function<void()> cancel{};
  bool pan = false;  // the shell pans while this tool is dragged

  bool built() const { return down || pan; }
};

// Every tool, in registry order; TOOLS[id] is the record of that id (nullptr when unknown).
struct ToolTable {
  const std::vector<Tool>& all() const;
  const Tool* operator[](std::string_view id) const;
  auto begin() const { return all().begin(); }
  auto end() const { return all().end(); }
};
inline constexpr ToolTable TOOLS{};

// The tool ids a map offers, in toolbar order.
std::vector<std::string_view> toolsFor(const Map& map);
bool offers(const Map& map, std::string_view id);
// Those of them whose handlers exist: what the tool bar and the tool keys offer.
std::vector<const Tool*> offeredTools(const Map& map);

struct ToolText {
  std::string_view id;
  std::string_view text;
};
// The help shown at the top of the Tool tab.
inline constexpr std::array<ToolText, 18> TOOL_HELP{{
    {"select",
     "Click a city, POI, stamp, label or road/river to select it; drag to move. Drag a road/river vertex to "
     "reshape. Delete removes."},
    {"pan", "Drag to pan. (Middle/right mouse or Space+drag pans with any tool.)"},
    {"brush",
     "Paint the selected feature. Every shape stays hard-edged, so Tolva Map reads it exactly. Modes: Smooth "
     "tidies ragged edges, Grow pushes the feature outward (drag along a coast to raise land), Shrink erodes it. "
     "[ and ] change size."},
    {"eraser", "Paints back to ocean or land (battle maps: grass or void, and removes walls)."},
    {"fill", "Flood-fill the connected area under the cursor."},
    {"line", "Drag a straight line of the selected feature. Shift snaps to 15 degrees."},
    {"shape", "Drag a filled rectangle or ellipse. Shift makes it square/round."},
    {"path",
     "Click points for a road or river (or drag freehand). Double-click / Enter finishes, Backspace removes a "
     "point, Esc cancels."},
    {"city", "Click to place a city. Its circle is sized so Tolva Map always finds it (3-600 game cells)."},
    {"poi", "Click to place a point of interest (yellow diamond in the Tolva export)."},
    {"stamp",
     "Click to place a stamp, or tick Scatter and drag to paint many (trees, rocks, barrels...). Stamps are "
     "art-only: never in the Tolva export."},
    {"biome",
     "Paint land types: desert, snow, marsh, farmland… They only change the art; Tolva Map still sees land, "
     "forest or mountain. Fill mode colours a whole connected area of the same terrain."},
    {"town",
     "Click to grow a settlement: streets following nearby roads, a plaza, houses, landmarks, walls and fields. "
     "On battle maps the buildings are rooms with doors and furniture. Alt+click removes a generated town."},
    {"label", "Click to add a text label. Labels live in the project / sidecar JSON, never in the Tolva PNG."},
    {"hint", "Optional: suggest where Tolva Map should split regions. Thin lines (1-3 px) only. Alt erases."},
    {"detail",
     "Drag a frame to create a more detailed child map of that area: region, local or battle map. Zoom into it "
     "to dive in."},
    {"room",
     "Drag out a room: a movable object with a floor and walls. Select it to move it (furniture inside comes "
     "along), drag its corners to resize, add doors, or right-click it."},
    {"wall",
     "Paint walls freehand, or hold Shift to draw straight: Shift+drag draws a line, Shift+click continues from "
     "the end of the last wall. Lines snap to 45 degrees and to half squares. Alt (or \"erase walls\") removes "
     "walls."},
}};

// Tool bar icons.
inline constexpr std::array<ToolText, 18> TOOL_ICONS{{
    {"select", "➤"},
    {"pan", "✋"},
    {"brush", "🖌"},
    {"biome", "🏜"},
    {"eraser", "⌫"},
    {"fill", "🪣"},
    {"line", "╱"},
    {"shape", "⬭"},
    {"path", "〰"},
    {"city", "◉"},
    {"poi", "◆"},
    {"stamp", "❖"},
    {"label", "T"},
    {"hint", "┈"},
    {"detail", "⊕"},
    {"room", "▢"},
    {"wall", "▤"},
    {"town", "⌂"},
}};
QString toolHelp(std::string_view id);
QString toolIcon(std::string_view id);

// The value brush, fill, line and shape paint: a material on battle maps, a terrain class elsewhere.
uint8_t paintValue(const App& app);
uint8_t eraserValue(const App& app);
// Which terrain values painting may overwrite ("Only paint over"); none means anything.
std::optional<ByteFilter> protectionFilter(const App& app);
// Grid snapping applies: a battle map with a grid and the option on.
bool snappingOn(const App& app);
// A rectangle corner's coordinate on grid lines while snapping on a square grid; else unchanged.
double rectSnap(const App& app, double v);
Point rectSnap(const App& app, Point p);

// The one random source of every tool, seeded once at start-up.
Mulberry32& toolRng();

// A drag tool: the press starts a box at the rectangle-snapped point, moves with the button held
// stretch it (Shift squares it, or keeps a line to 15-degree steps), the release applies it.
using DragApply = void (*)(App&, Point a, Point b);
using DragDraw = void (*)(App&, art::Canvas2D&, double z, Point a, Point b);
void dragShape(Tool& t, DragApply apply, DragDraw draw);
// The dashed box of a drag (or the ellipse inscribed in it), filled with `fill` when given.
void drawRectPreview(art::Canvas2D& ctx, Point a, Point b, double z, bool ellipse, const char* fill = nullptr);

// Handlers of the painting tools and of select and pan, attached to their records.
void attachPaintingTool(Tool& tool);
void attachObjectTool(Tool& tool);
void attachDetailTool(Tool& tool);
void attachRoomTool(Tool& tool);
void attachTownTool(Tool& tool);
void attachPathTool(Tool& tool);
void attachPlacementTool(Tool& tool);

}  // namespace tolva::ui
