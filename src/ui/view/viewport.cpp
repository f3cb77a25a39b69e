/*
 * Turns the camera (top-left corner in map pixels, z screen pixels per map pixel) into frames on a
 * device-pixel backing canvas, and turns pointer positions back into map points. render clears the
 * frame, draws the map once per visible copy on a wrapping map, then seam lines, the border, the
 * battle overlay, the selection and the tool preview. drawMap draws the art or a game view, then
 * the grid, the reference picture and framed child maps, recursing into itself for each child.
 * zoomAt may switch maps, diving into a child or climbing to the parent.
 */
#include "ui/view/viewport.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>

#include "core/document/doc.h"
#include "core/procgen/child-map.h"
#include "core/raster/raster.h"
#include "core/raster/grid-geometry.h"
#include "render/camera-pass.h"
#include "render/detail-frames.h"
#include "ui/app/app.h"
#include "ui/view/game-check.h"
#include "ui/chrome/shell-style.h"
#include "ui/view/tolva-layer.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

// A name chip in screen pixels: a dark box 6 px wider than the 11 px text and 1.4 em high, the
// text 3 px in from its left edge and centred on its middle.
constexpr double CHIP_FONT = 11, CHIP_PAD = 3;

std::string px(double size) { return std::to_string(size) + "px system-ui, sans-serif"; }

const char* gridColour(std::string_view style) {
  if (style == "scifi") return "#4ff3ff";
  if (style == "satellite") return "#ffffff";
  if (style == "parchment") return "#3b2a1a";
  return "#000";
}

}  // namespace

Viewport::Viewport(QWidget* surface, App& app) : surface_(surface), app_(app) { resize(); }

double Viewport::vw() const { return surface_->width(); }
double Viewport::vh() const { return surface_->height(); }

void Viewport::resize() {
  // A ratio of zero or below counts as 1, and the backing store is at least 1x1; an 800x600
  // surface at 1.5 gives 1200x900.
  dpr = surface_->devicePixelRatioF() > 0 ? surface_->devicePixelRatioF() : 1;
  ctx_.resize(std::max(1, static_cast<int>(std::lround(vw() * dpr))),
              std::max(1, static_cast<int>(std::lround(vh() * dpr))));
  // The first fit waits until the surface has a width and a map is open; later resizes keep the
  // camera where it is.
  if (!fitted && vw() > 0 && app_.map()) {
    fitted = true;
    fit();
  }
  needs = true;
}

// Example: a 1000x800 view on a 2000x1000 map gives min(0.5, 0.8) x 0.94 = 0.47, which leaves a
// small margin.
double Viewport::fitZoom(const Map& map) const { return std::min(vw() / map.W, vh() / map.H) * 0.94; }

double Viewport::fitZoom() const { return app_.map() ? fitZoom(*app_.map()) : 1; }

void Viewport::fit() {
  const Map* map = app_.map();
  if (!map || vw() <= 0 || vh() <= 0) return;  // fitted once the surface has a size
  const double z = fitZoom();
  cam = {map->W / 2.0 - vw() / (2 * z), map->H / 2.0 - vh() / (2 * z), z};
  needs = true;
}

double Viewport::maxZoom() const { return app_.map() && isBattle(*app_.map()) ? 6 : 48; }

// Example: with cam.x = 100 and cam.z = 2, screen x 40 maps to 120; toScreen undoes this.
Point Viewport::toMap(double sx, double sy) const { return {cam.x + sx / cam.z, cam.y + sy / cam.z}; }

Point Viewport::toScreen(double x, double y) const { return {(x - cam.x) * cam.z, (y - cam.y) * cam.z}; }

void Viewport::centerOn(double x, double y, std::optional<double> z) {
  const double zoom = z.value_or(cam.z);
  cam = {x - vw() / (2 * zoom), y - vh() / (2 * zoom), zoom};
  needs = true;
}

void Viewport::pan(double dx, double dy) {
  // Screen deltas shrink by the zoom: a 20 px drag at z = 2 moves the camera 10 map pixels.
  cam.x -= dx / cam.z;
  cam.y -= dy / cam.z;
  const Map* map = app_.map();
  if (map && wraps(*map)) {
    // Keep the view's centre over the central copy; the copies beside it fill the rest.
    const double cx = cam.x + vw() / (2 * cam.z);
    if (cx < 0)
      cam.x += map->W;
    else if (cx >= map->W)
      cam.x -= map->W;
  }
  needs = true;
}

void Viewport::zoomAt(double sx, double sy, double factor) {
  const Point before = toMap(sx, sy);
  // Clamped between a quarter of the fit zoom and maxZoom; the map point under the cursor is then
  // kept there.
  const double z = std::max(fitZoom() * 0.25, std::min(maxZoom(), cam.z * factor));
  // Zooming in while the clamp already holds is when the app hints at a deeper map.
  const bool atLimit = factor > 1 && z == cam.z;
  cam = {before.x - sx / z, before.y - sy / z, z};
  needs = true;
  const Map* map = app_.map();
  if (!map || !app_.settings.autoDive) {
    if (atLimit) app_.hintDeeper();
    return;
  }
  if (factor > 1) {
    if (const Map* child = diveTarget(*map, before, z)) return dive(*child, sx, sy, before);
    if (atLimit) app_.hintDeeper();
  } else if (z < fitZoom() * 0.72) {
    climb(*map, sx, sy, before);
  }
}

const Map* Viewport::diveTarget(const Map& map, Point p, double z) const {
  const Project* project = app_.project();
  if (!project) return nullptr;
  // On a wrapping map the point is first brought into [0, W).
  const double px = wraps(map) ? mod(p.x, map.W) : p.x;
  for (const Map* child : childrenOf(*project, map.id)) {
    if (!child->frame) continue;
    const Frame& f = *child->frame;
    // Example: W = 1000 and a frame from x 950 with width 100 reach 1050; a point at x 20 gives
    // 1020, inside the frame's overflow.
    const bool across = wraps(map) && px + map.W <= f.x + f.w;  // the part past the east edge
    // Only once the frame would fill more than the view: a dive never shrinks the picture.
    if (((px >= f.x && px <= f.x + f.w) || across) && p.y >= f.y && p.y <= f.y + f.h && f.w * z >= vw() * 1.15)
      return child;
  }
  return nullptr;
}

void Viewport::dive(const Map& child, double sx, double sy, Point p) {
  const Map* map = app_.map();
  const std::optional<double> parentW = map && wraps(*map) ? std::optional<double>(map->W) : std::nullopt;
  const Point c = parentToChild(child, p.x, p.y, parentW);
  // Keeps the picture the same size on screen: cam.z 10, frame width 200 and child width 1000 give
  // a child zoom of 2; the camera then puts the point back under the cursor.
  const double cz = cam.z * child.frame->w / child.W;
  app_.enterMap(child.id, Camera{c.x - sx / cz, c.y - sy / cz, cz});
}

void Viewport::climb(const Map& map, double sx, double sy, Point p) {
  const Project* project = app_.project();
  // Needs a parent id and a frame on this map, and a parent the project can find; otherwise only
  // the zoom itself changes.
  const Map* parent = project && map.parentId && map.frame ? project->find(*map.parentId) : nullptr;
  if (!parent) return;
  const Point q = childToParent(map, p.x, p.y);
  const double pz = cam.z * map.W / map.frame->w;
  app_.enterMap(parent->id, Camera{q.x - sx / pz, q.y - sy / pz, pz});
}

void Viewport::setCopyTransform(double ox) {
  const double k = dpr * cam.z;
  // Sends map x to device (x + ox - cam.x) x dpr x z, so each copy sits ox map pixels to the side.
  ctx_.setTransform(k, 0, 0, k, (ox - cam.x) * k, -cam.y * k);
}

void Viewport::render() {
  ctx_.setTransform(dpr, 0, 0, dpr, 0, 0);
  ctx_.setFillStyle(shellHex("--stage-bg"));
  ctx_.fillRect(0, 0, vw(), vh());
  const Map* map = app_.map();
  if (!map) return;
  const double W = map->W, H = map->H, z = cam.z;

  // The central copy is always drawn; copies one and two widths to either side are drawn only when
  // they reach into the view.
  std::vector<double> copies{0};
  if (wraps(*map))
    for (int k : {-1, 1, -2, 2}) {
      const double x0 = (k * W - cam.x) * z, x1 = x0 + W * z;
      if (x1 > 0 && x0 < vw()) copies.push_back(k * W);
    }
  for (double ox : copies) {
    setCopyTransform(ox);
    // Only the central copy gets decoration, and only in the art view.
    drawMap(*map, {ox == 0 && mode == ViewMode::art && app_.layers.decor, true, 0, 1});
  }

  setCopyTransform(0);
  // Seam lines at each copy's left edge; dividing widths and dashes by z keeps them constant on
  // screen.
  if (copies.size() > 1) {
    ctx_.setStrokeStyle("rgba(255,255,255,0.35)");
    ctx_.setLineWidth(1 / z);
    ctx_.setLineDash({6 / z, 6 / z});
    ctx_.beginPath();
    for (double ox : copies) {
      ctx_.moveTo(ox, 0);
      ctx_.lineTo(ox, H);
    }
    ctx_.stroke();
    ctx_.setLineDash({});
  }
  ctx_.setStrokeStyle("rgba(0,0,0,0.6)");
  ctx_.setLineWidth(1 / z);
  ctx_.strokeRect(0, 0, W, H);
  if (app_.layers.vtt && isBattle(*map))
    if (const render::RasterArt* art = app_.renderer(*map)) art->drawVttOverlay(ctx_, z);
  app_.drawSelection(ctx_, z);
  if (const Tool& tool = app_.toolObj(); tool.preview) tool.preview(app_, ctx_, z, mouse);
}

void Viewport::drawMap(const Map& map, const DrawOptions& o) {
  // Nested child maps always use art, and a map that is not a Tolva map falls back to art in any
  // mode.
  const ViewMode used = o.top ? mode : ViewMode::art;
  const bool art = used == ViewMode::art || !isTolvaMap(map);
  // The art picture clips itself, so that it can be copied straight onto the frame.
  if (art)
    if (const render::RasterArt* r = app_.renderer(map)) {
      ctx_.setImageSmoothingEnabled(true);
      ctx_.setImageSmoothingQuality("high");
      const Layers& l = app_.layers;
      // The callback sets needs, asking for another frame.
      render::drawPhotoLive(ctx_, map, *r, {l.paths, l.stamps, l.markers, l.labels, l.stamps}, o.decor,
                            [this] { needs = true; }, o.top);
    }
  // Nothing else is drawn beyond the map's edges either: on a planet the copies beside it show there.
  ctx_.save();
  ctx_.beginPath();
  ctx_.rect(0, 0, map.W, map.H);
  ctx_.clip();
  // cam.z x o.scale is screen pixels per pixel of this map, which also holds inside nested child
  // maps.
  if (!art)
    drawGameView(map);
  else if (app_.layers.grid && map.decor.grid != "none")
    drawGrid(ctx_, map, cam.z * o.scale);
  if (o.top) drawReference(map);
  drawChildren(map, o);
  ctx_.restore();
}

void Viewport::drawReference(const Map& map) {
  const std::optional<Reference>& ref = map.reference;
  if (!ref || ref->src.empty() || !ref->visible) return;
  const render::RasterArt* art = app_.renderer(map);
  const QImage* picture = art ? art->image(ref->src) : nullptr;
  if (!picture) return;
  ctx_.setGlobalAlpha(ref->opacity);
  ctx_.drawImage(*picture, 0, 0, map.W, map.H);
  ctx_.setGlobalAlpha(1);
}

void Viewport::drawGameView(const Map& map) {
  TolvaLayer& layer = app_.tolvaLayer(map);
  ctx_.setImageSmoothingEnabled(false);
  // Game cells come from the last check result; until one exists they show the classified pixels.
  const art::Canvas2D* cells = mode == ViewMode::cells ? app_.gameCheck().cellsImage(map) : nullptr;
  // The cells picture is cw x ch and is stretched over the map; the other two are drawn at W x H.
  if (cells)
    ctx_.drawImage(*cells, 0, 0, map.W, map.H);
  else
    ctx_.drawImage(mode == ViewMode::tolva ? layer.canvas() : layer.pixels(), 0, 0);
  ctx_.setImageSmoothingEnabled(true);
  if (app_.layers.labels) drawNameChips(map);
}

const art::Canvas2D& Viewport::chip(const std::string& name) {
  // Chips are rasterised at the device ratio, so a change of ratio empties the cache.
  if (chipsDpr_ != dpr) {
    chips_.clear();
    chipsDpr_ = dpr;
  }
  auto it = chips_.find(name);
  if (it != chips_.end()) return it->second;
  art::Canvas2D c;
  c.setFont(px(CHIP_FONT));
  // Example: text 40 px wide gives a 46 x 15.4 box, which at dpr 2 is a 92 x 31 device-pixel
  // canvas.
  const double w = c.measureText(name).width + 2 * CHIP_PAD, h = 1.4 * CHIP_FONT;
  c.resize(static_cast<int>(std::ceil(w * dpr)), static_cast<int>(std::ceil(h * dpr)));
  c.scale(dpr, dpr);
  c.setFillStyle("rgba(15,18,24,0.72)");
  c.fillRect(0, 0, w, h);
  c.setFont(px(CHIP_FONT));
  c.setTextBaseline("middle");
  c.setTextAlign("left");
  c.setFillStyle("#fff");
  c.fillText(name, CHIP_PAD, h / 2);
  return chips_.emplace(name, std::move(c)).first->second;
}

void Viewport::drawNameChips(const Map& map) {
  const double z = cam.z;
  // Chips are placed in device pixels with the transform reset, so their size does not follow the
  // zoom.
  const QTransform toDevice = ctx_.getTransform();
  // On a planet a chip crossing the seam goes on across it: each is drawn again one map width to
  // either side, and the copy's clip keeps what falls on the map.
  const double period = wraps(map) ? toDevice.map(QPointF(map.W, 0)).x() - toDevice.map(QPointF(0, 0)).x() : 0;
  ctx_.save();
  ctx_.resetTransform();
  ctx_.setImageSmoothingEnabled(false);
  // Collisions are checked only among the chips placed in this call.
  placedChips_.clear();
  for (const Marker& m : map.markers) {
    if (m.name.empty()) continue;
    const art::Canvas2D& picture = chip(m.name);
    // The box's top-left corner: 8 px right of the marker, less the padding, and 0.7 em up.
    const QPointF at = toDevice.map(QPointF(m.x + (8 - CHIP_PAD) / z, m.y - 0.7 * CHIP_FONT / z));
    const auto box = placeChip(QRectF(std::round(at.x()), std::round(at.y()), picture.width(), picture.height()), period);
    if (!box) continue;
    ctx_.drawImage(picture, box->x(), box->y());
    if (period > 0)
      for (const double shift : {-period, period}) ctx_.drawImage(picture, box->x() + shift, box->y());
  }
  ctx_.restore();
}

std::optional<QRectF> Viewport::placeChip(QRectF box, double period) {
  // Where it belongs, else moved down by its height at most twice; a crowded name is left out.
  constexpr int TRIES = 3;
  for (int step = 0; step < TRIES; ++step, box.translate(0, box.height())) {
    bool free = true;
    for (const QRectF& other : placedChips_)
      for (const double shift : {0.0, -period, period}) free = free && !box.intersects(other.translated(shift, 0));
    if (free) {
      placedChips_.push_back(box);
      return box;
    }
  }
  return std::nullopt;
}

void Viewport::drawChildren(const Map& map, const DrawOptions& o) {
  const Project* project = app_.project();
  // Children are drawn while depth is at most 3, so maps nested at depth 4 show no children of
  // their own.
  if (!project || !app_.layers.children || o.depth > 3) return;
  for (const Map* child : childrenOf(*project, map.id)) {
    if (!child->frame) continue;
    const Frame& f = *child->frame;
    const double zoom = cam.z * o.scale;
    for (double ox : render::frameOffsets(map, f)) {
      ctx_.save();
      ctx_.translate(f.x + ox, f.y);
      // Contents appear only when the frame is over 90 screen pixels wide, and in a game view only
      // for nested maps; the outline is always drawn.
      if (f.w * zoom > 90 && (mode == ViewMode::art || !o.top)) {
        ctx_.save();
        ctx_.beginPath();
        ctx_.rect(0, 0, f.w, f.h);
        ctx_.clip();
        // Scales child pixels into the frame; the matching factor goes to the nested draw, so its
        // grid keeps its screen sizes.
        ctx_.scale(f.w / child->W, f.h / child->H);
        drawMap(*child, {false, false, o.depth + 1, o.scale * f.w / child->W});
        ctx_.restore();
      }
      render::drawFrameOutline(ctx_, f, render::frameTitle(*child), zoom);
      ctx_.restore();
    }
  }
}

void drawGrid(art::Canvas2D& ctx, const Map& map, double z) {
  const Grid g = gridOf(map);
  // Skipped when there is no grid, or when cells would be under 4 screen pixels.
  if (g.type == GridType::none || !(g.size > 0) || g.size * z < 4) return;

  // The visible part in this map's own pixels: the backing store's corners through the inverse
  // of the current transform, which includes every nesting transform.
  bool invertible = false;
  const QTransform inv = ctx.getTransform().inverted(&invertible);
  if (!invertible) return;
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (const QPointF corner : {QPointF(0, 0), QPointF(ctx.width(), 0), QPointF(0, ctx.height()),
                               QPointF(ctx.width(), ctx.height())}) {
    const QPointF p = inv.map(corner);
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  const double x0 = std::max(0.0, minX), x1 = std::min<double>(map.W, maxX);
  const double y0 = std::max(0.0, minY), y1 = std::min<double>(map.H, maxY);
  if (x1 <= x0 || y1 <= y0) return;

  const double s = g.size;
  const double opacity = map.decor.gridOpacity;
  std::vector<Cell> cells;
  if (g.type == GridType::hex) {
    cells = cellsIn(g, x0, y0, x1, y1);
    if (cells.size() > 40000) return;  // too dense to read
  }
  ctx.save();
  ctx.beginPath();
  ctx.rect(0, 0, map.W, map.H);
  ctx.clip();
  const char* colour = gridColour(map.style);
  ctx.setStrokeStyle(colour);
  ctx.setGlobalAlpha(opacity);
  // At least one screen pixel, since z leaves out dpr while the transform includes it, or 1.2% of
  // a cell if that is wider.
  ctx.setLineWidth(std::max(1 / z, s * 0.012));
  ctx.beginPath();
  if (g.type == GridType::square) {
    // Starts at the last grid line at or before x0: s = 50 and x0 = 123 give 100.
    for (double x = std::floor(x0 / s) * s; x <= x1; x += s) {
      ctx.moveTo(x, y0);
      ctx.lineTo(x, y1);
    }
    for (double y = std::floor(y0 / s) * s; y <= y1; y += s) {
      ctx.moveTo(x0, y);
      ctx.lineTo(x1, y);
    }
  } else {
    for (const Cell& c : cells) {
      const CellCorners k = cellCorners(g, c.i, c.j);
      ctx.moveTo(k.p[0].x, k.p[0].y);
      // n % 6 brings the last segment back to corner 0, which closes each hexagon.
      for (int n = 1; n <= 6; ++n) ctx.lineTo(k.p[n % 6].x, k.p[n % 6].y);
    }
  }
  ctx.stroke();

  // Labels appear once cells exceed 34 screen pixels, at 2.2 times the grid opacity capped at 0.9,
  // in a font no smaller than 7 screen pixels.
  if (map.decor.gridLabelsOrDefault() && s * z > 34) {
    ctx.setGlobalAlpha(std::min(0.9, opacity * 2.2));
    ctx.setFillStyle(colour);
    ctx.setTextAlign("center");
    ctx.setTextBaseline("top");
    ctx.setFont(px(std::max(7 / z, 0.13 * s)));
    // Hex grids without flat set lift labels 0.42 of a cell above the centre; other grids lift
    // them 0.38.
    const double lift = (g.type == GridType::hex && !g.flat ? 0.42 : 0.38) * s;
    // Square grids only list their cells here, when labels need them.
    if (g.type == GridType::square) cells = cellsIn(g, x0, y0, x1, y1);
    for (const Cell& c : cells) {
      if (c.i < 0 || c.j < 0) continue;
      const Point p = cellCenter(g, c.i, c.j);
      ctx.fillText(cellLabel(c.i, c.j), p.x, p.y - lift);
    }
  }
  ctx.restore();
}

}  // namespace tolva::ui
