// The camera over the current map and everything about looking at it: fit, pan with east-west
// wrap-around on planets, zoom about a point with its limits, and drawing one frame.
#pragma once

#include <QRectF>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "art/canvas.h"
#include "core/document/geometry.h"
#include "ui/view/view-mode.h"

class QWidget;

namespace tolva {
struct Map;
}

namespace tolva::ui {

class App;

// x, y: the map pixel shown at the view's top-left corner; z: screen (logical) pixels per map pixel.
struct Camera {
  double x = 0, y = 0, z = 1;
  bool operator==(const Camera&) const = default;
};

class Viewport {
 public:
  // Draws into a backing store sized like `surface` in device pixels.
  Viewport(QWidget* surface, App& app);

  Camera cam;
  ViewMode mode = ViewMode::art;
  double dpr = 1;
  bool needs = true;
  std::optional<Point> mouse;  // the pointer in map pixels; none while it is outside the view
  bool fitted = false;

  // View size in logical pixels.
  double vw() const;
  double vh() const;
  // The last frame, device pixels.
  const art::Canvas2D& canvas() const { return ctx_; }

  // Re-reads the device-pixel ratio and the surface's size; the first time there is a size and a
  // project, fits the map. The camera stays otherwise.
  void resize();
  double fitZoom(const Map& map) const;
  double fitZoom() const;
  void fit();
  double maxZoom() const;
  Point toMap(double sx, double sy) const;
  Point toScreen(double x, double y) const;
  void centerOn(double x, double y, std::optional<double> z = std::nullopt);
  void pan(double dx, double dy);
  // Zooms about a screen point, keeping the map point under it. With auto-dive on, zooming in over
  // a detail map's frame enters the child, and zooming out well past a child's fit returns to its
  // parent, the picture continuing across the switch.
  void zoomAt(double sx, double sy, double factor);
  // Enters `child` with a camera continuing the current picture: parent point p stays at (sx, sy).
  void dive(const Map& child, double sx, double sy, Point p);
  void render();
  // Forgets pictures of text, so they are drawn again in newly registered faces.
  void clearTextCache() { chips_.clear(); }
  // The name chips of the last copy drawn, in device pixels: none covers another.
  const std::vector<QRectF>& nameChips() const { return placedChips_; }

 private:
  struct DrawOptions {
    bool decor = false, top = true;
    int depth = 0;
    double scale = 1;
  };
  void drawMap(const Map& map, const DrawOptions& o);
  // The tracing picture over the top map, stretched to it at its opacity.
  void drawReference(const Map& map);
  void drawGameView(const Map& map);
  void drawNameChips(const Map& map);
  const art::Canvas2D& chip(const std::string& name);
  // Where a chip goes so that it covers none placed before it; none when there is no room.
  std::optional<QRectF> placeChip(QRectF box, double period);
  void drawChildren(const Map& map, const DrawOptions& o);
  // The first child whose frame holds p and would be at least 1.15 view widths wide at zoom z.
  const Map* diveTarget(const Map& map, Point p, double z) const;
  void climb(const Map& map, double sx, double sy, Point p);
  void setCopyTransform(double ox);

  QWidget* surface_;
  App& app_;
  art::Canvas2D ctx_;
  // Name chips keep one size on screen at every zoom, so each is drawn once, in device pixels.
  std::unordered_map<std::string, art::Canvas2D> chips_;
  double chipsDpr_ = 0;
  std::vector<QRectF> placedChips_;
};

// The grid of `map` in its own pixels at the context's current transform; z is screen pixels per
// map pixel. Only the visible part is drawn, and nothing when cells would be under 4 screen pixels.
void drawGrid(art::Canvas2D& ctx, const Map& map, double z);

}  // namespace tolva::ui
