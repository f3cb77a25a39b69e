/*
 * Measures Canvas2D drawing costs on Qt's offscreen platform. The first group times single heavy
 * operations: thousands of small star fills, a shadowed circle, a blur filter and a full pixel
 * readback. The rest are map-like scenes run through runScene, which paints a parchment
 * background, applies the scene's setup once, then repeats a fixed number of operations per
 * iteration. runScene reports those operations as items processed. The shape generators start from
 * seed 7, so each run draws the same shapes. The image is passed to DoNotOptimize so the drawing
 * is not discarded.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "art/canvas.h"

namespace tolva::art {
namespace {

// Makes one QGuiApplication before any canvas is used; it returns at once if an application
// already exists, so every benchmark may call it first.
void ensureGuiApp() {
  if (QGuiApplication::instance()) return;
  // The platform variable has to be set before the application is constructed, since that is when
  // Qt picks its platform plugin.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // argc and argv are static because QGuiApplication keeps referring to them for its whole
  // lifetime.
  static int argc = 1;
  static char name[] = "canvas-bench";
  static char* argv[] = {name, nullptr};
  // A function-local static is built on the first call only and lives until the program exits.
  static QGuiApplication app(argc, argv);
}

// Icon-sized stars, 20 vertices each, scattered over the surface.
struct Icon {
  // Centre and outer radius; the inner vertices sit at half this radius.
  double x, y, r;
  Color color;
  std::array<QPointF, 20> points;
};

std::vector<Icon> scatterIcons(int count, int w, int h) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<Icon> icons(count);
  for (auto& i : icons) {
    // Red and green are random, blue is fixed at 90 and alpha falls between 0.4 and 1.
    i = {u(rng) * w, u(rng) * h, 4 + 8 * u(rng),
         Color{static_cast<uint8_t>(255 * u(rng)), static_cast<uint8_t>(255 * u(rng)), 90, 0.4 + 0.6 * u(rng)}, {}};
    for (int k = 0; k < 20; ++k) {
      // Each step turns pi / 10, so 20 vertices make one full turn; odd vertices are at half
      // radius, so with r = 8 the points alternate between 8 and 4 px out, forming a ten-pointed
      // star.
      const double a = k * M_PI / 10, r = k % 2 ? i.r * 0.5 : i.r;
      i.points[k] = QPointF(i.x + r * std::cos(a), i.y + r * std::sin(a));
    }
  }
  return icons;
}

// Each iteration fills all 10000 stars with their own colours; the surface is never cleared, so
// later iterations paint over earlier ones.
void BM_FillSmallPaths(benchmark::State& state) {
  ensureGuiApp();
  Canvas2D ctx(2048, 1024);
  const auto icons = scatterIcons(10000, 2048, 1024);
  for (auto _ : state) {
    for (const auto& i : icons) {
      ctx.setFillStyle(i.color);
      ctx.beginPath();
      ctx.moveTo(i.points[0].x(), i.points[0].y());
      for (int k = 1; k < 20; ++k) ctx.lineTo(i.points[k].x(), i.points[k].y());
      ctx.closePath();
      ctx.fill();
    }
    benchmark::DoNotOptimize(ctx.image().constBits());
  }
}
BENCHMARK(BM_FillSmallPaths)->Unit(benchmark::kMillisecond);

// Shadow and fill state are set once before the loop; each iteration then pays for one shadowed
// circle of radius 100.
void BM_ShadowedFill(benchmark::State& state) {
  ensureGuiApp();
  Canvas2D ctx(512, 512);
  ctx.setShadowColor("rgba(0,0,0,0.5)");
  ctx.setShadowBlur(8);
  ctx.setShadowOffsetX(3);
  ctx.setShadowOffsetY(4);
  ctx.setFillStyle("#c8b9a2");
  for (auto _ : state) {
    ctx.beginPath();
    ctx.arc(256, 256, 100, 0, 2 * M_PI);
    ctx.fill();
  }
  benchmark::DoNotOptimize(ctx.image().constBits());
}
BENCHMARK(BM_ShadowedFill)->Unit(benchmark::kMillisecond);

// The source is drawn once from 3000 rectangles of 3r by 2r; each iteration clears the target and
// draws the source through the blur filter.
void BM_BlurFilter(benchmark::State& state) {
  ensureGuiApp();
  Canvas2D source(2048, 1024);
  for (const auto& i : scatterIcons(3000, 2048, 1024)) {
    source.setFillStyle(i.color);
    source.fillRect(i.x, i.y, 3 * i.r, 2 * i.r);
  }
  Canvas2D ctx(2048, 1024);
  ctx.setFilter("blur(4px)");
  for (auto _ : state) {
    ctx.clearRect(0, 0, 2048, 1024);
    ctx.drawImage(source, 0, 0);
  }
  benchmark::DoNotOptimize(ctx.image().constBits());
}
BENCHMARK(BM_BlurFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading back a whole finished picture, as exports and the side-by-side tool do.
void BM_GetImageData(benchmark::State& state) {
  ensureGuiApp();
  Canvas2D ctx(2048, 1024);
  ctx.setFillStyle("#e8dcc0");
  ctx.fillRect(0, 0, 2048, 1024);
  // Clearing first and then filling at half alpha leaves a patch that stays translucent, so the
  // readback covers both opaque and translucent pixels.
  ctx.clearRect(100, 100, 300, 200);  // a translucent patch in the opaque paper
  ctx.setFillStyle("rgba(40,90,60,0.5)");
  ctx.fillRect(100, 100, 300, 200);
  // The whole surface is read back in every iteration.
  for (auto _ : state) benchmark::DoNotOptimize(ctx.getImageData(0, 0, 2048, 1024).data.data());
}
BENCHMARK(BM_GetImageData)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the scenes renderers draw most, on a map-sized surface; each counts drawing operations

constexpr int MAP_W = 2048, MAP_H = 1024;

// Each generator makes its own Scene, so its sequence restarts from seed 7 and it returns the same
// data on every call.
struct Scene {
  std::mt19937 rng{7};
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
};

// Twenty points spread over the whole map make each line zigzag across it and cross the others.
std::vector<std::vector<QPointF>> crossingPolylines(int count) {
  Scene s;
  std::vector<std::vector<QPointF>> lines(count);
  for (auto& l : lines)
    for (int k = 0; k < 20; ++k) l.emplace_back(s.uniform(0, MAP_W), s.uniform(0, MAP_H));
  return lines;
}

// Roads start at most 300 px short of the right edge and between y 100 and MAP_H - 100.
std::vector<std::vector<QPointF>> roadPolylines(int count) {
  Scene s;
  std::vector<std::vector<QPointF>> roads(count);
  for (auto& r : roads) {
    QPointF p(s.uniform(0, MAP_W - 300), s.uniform(100, MAP_H - 100));
    r.push_back(p);
    // Each step moves 1 to 6 px right and up to 4 px up or down; the += updates p, so every vertex
    // builds on the one before and a road runs 60 to 360 px to the right.
    for (int k = 0; k < 60; ++k) r.push_back(p += QPointF(s.uniform(1, 6), s.uniform(-4, 4)));
  }
  return roads;
}

// Starts a new path from the first point and leaves filling or stroking to the caller; the line
// must hold at least one point.
void tracePolyline(Canvas2D& ctx, const std::vector<QPointF>& line) {
  ctx.beginPath();
  ctx.moveTo(line[0].x(), line[0].y());
  for (size_t k = 1; k < line.size(); ++k) ctx.lineTo(line[k].x(), line[k].y());
}

// Draws `ops` each iteration onto a parchment-filled map surface set up by `setup`.
template <class Setup, class Op>
void runScene(benchmark::State& state, int ops, Setup&& setup, Op&& op) {
  ensureGuiApp();
  Canvas2D ctx(MAP_W, MAP_H);
  ctx.setFillStyle("#e8dcc0");
  ctx.fillRect(0, 0, MAP_W, MAP_H);
  // Setup runs once after the background, so whatever state it sets, such as a clip, a font, a
  // shadow or a filter, holds for every operation in every iteration.
  setup(ctx);
  for (auto _ : state) {
    // op receives the index i, from 0 to ops - 1, and uses it to pick its precomputed shape.
    for (int i = 0; i < ops; ++i) op(ctx, i);
    benchmark::DoNotOptimize(ctx.image().constBits());
  }
  // Items are iterations times ops, so the reported rate is per drawing operation.
  state.SetItemsProcessed(state.iterations() * ops);
}

void noSetup(Canvas2D&) {}

void BM_CrossingStrokes(benchmark::State& state) {
  const auto lines = crossingPolylines(20);
  runScene(
      state, 20,
      [](Canvas2D& ctx) {
        ctx.setLineWidth(2.5);
        ctx.setLineJoin("round");
      },
      [&](Canvas2D& ctx, int i) {
        // The red channel is i * 37 mod 256: i = 1 gives 37, and i = 7 gives 259 mod 256 = 3.
        ctx.setStrokeStyle(Color{static_cast<uint8_t>(i * 37 % 256), 60, 40, 0.6});
        tracePolyline(ctx, lines[i]);
        ctx.stroke();
      });
}
BENCHMARK(BM_CrossingStrokes)->Unit(benchmark::kMicrosecond)->UseRealTime();

void roadSetup(Canvas2D& ctx) {
  ctx.setStrokeStyle("rgba(92,50,34,0.8)");
  ctx.setLineWidth(3);
  ctx.setLineJoin("round");
  ctx.setLineCap("round");
}

void BM_Roads(benchmark::State& state) {
  const auto roads = roadPolylines(200);
  runScene(state, 200, roadSetup, [&](Canvas2D& ctx, int i) {
    tracePolyline(ctx, roads[i]);
    ctx.stroke();
  });
}
BENCHMARK(BM_Roads)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DashedRoads(benchmark::State& state) {
  const auto roads = roadPolylines(200);
  runScene(
      state, 200,
      [](Canvas2D& ctx) {
        roadSetup(ctx);
        // The dash is 6 px on and 4 px off.
        ctx.setLineDash({6, 4});
      },
      [&](Canvas2D& ctx, int i) {
        tracePolyline(ctx, roads[i]);
        ctx.stroke();
      });
}
BENCHMARK(BM_DashedRoads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Long chains of curves across the map, stroked in the style `setup` gives.
template <class Setup>
void runCurves(benchmark::State& state, Setup&& setup) {
  const auto lines = crossingPolylines(20);
  runScene(state, 20, setup, [&](Canvas2D& ctx, int i) {
    const auto& l = lines[i];
    ctx.beginPath();
    ctx.moveTo(l[0].x(), l[0].y());
    // Points are taken in pairs as control point and end point; with 20 points, k runs 1, 3 and so
    // on up to 17, giving 9 curves. The k + 1 bound keeps the end point in range and leaves point
    // 19 unused.
    for (size_t k = 1; k + 1 < l.size(); k += 2) ctx.quadraticCurveTo(l[k].x(), l[k].y(), l[k + 1].x(), l[k + 1].y());
    ctx.stroke();
  });
}

// Rivers and coasts.
void BM_CurvedStrokes(benchmark::State& state) {
  runCurves(state, [](Canvas2D& ctx) {
    ctx.setStrokeStyle("rgba(40,90,160,0.7)");
    ctx.setLineWidth(4);
  });
}
BENCHMARK(BM_CurvedStrokes)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Painted roads: the same curves dashed, with butt caps and miter joins.
void BM_DashedCurves(benchmark::State& state) {
  runCurves(state, [](Canvas2D& ctx) {
    ctx.setStrokeStyle("#3b2716");
    ctx.setLineWidth(2);
    ctx.setLineDash({6.4, 3.6});
  });
}
BENCHMARK(BM_DashedCurves)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Map symbols: small inked outlines with miter joins and butt caps (a peak's zigzag, a closed
// triangle and a crown of curves), thin and thick, over the surface.
void BM_SymbolStrokes(benchmark::State& state) {
  const auto icons = scatterIcons(2000, MAP_W, MAP_H);
  // The argument is the width in tenths of a pixel: 6 gives 0.6 px and 20 gives 2 px.
  const double width = state.range(0) / 10.0;
  runScene(
      state, 2000,
      [&](Canvas2D& ctx) {
        ctx.setStrokeStyle("rgba(40,30,20,0.85)");
        ctx.setLineWidth(width);
        ctx.setLineCap("butt");
        ctx.setLineJoin("miter");
      },
      [&](Canvas2D& ctx, int i) {
        const Icon& icon = icons[i];
        const double x = icon.x, y = icon.y, r = icon.r;
        ctx.beginPath();
        // i % 3 rotates through the three shapes, so each appears about a third of the time.
        switch (i % 3) {
          case 0:
            ctx.moveTo(x - r, y + r);
            ctx.lineTo(x - 0.3 * r, y - r);
            ctx.lineTo(x + 0.2 * r, y);
            ctx.lineTo(x + 0.6 * r, y - 0.6 * r);
            ctx.lineTo(x + r, y + r);
            break;
          case 1:
            ctx.moveTo(x, y - r);
            ctx.lineTo(x + 0.6 * r, y + r);
            ctx.lineTo(x - 0.6 * r, y + r);
            ctx.closePath();
            break;
          default:
            ctx.moveTo(icon.points[0].x(), icon.points[0].y());
            // Odd star vertices serve as control points and even ones as end points, for 9 curves
            // from point 0 to point 18; closePath then joins back to point 0.
            for (int k = 2; k < 20; k += 2)
              ctx.quadraticCurveTo(icon.points[k - 1].x(), icon.points[k - 1].y(), icon.points[k].x(), icon.points[k].y());
            ctx.closePath();
        }
        ctx.stroke();
      });
}
BENCHMARK(BM_SymbolStrokes)->Arg(6)->Arg(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::vector<std::array<double, 3>> scatterDiscs(int count) {
  Scene s;
  std::vector<std::array<double, 3>> discs(count);
  // Each disc is a centre anywhere on the map and a radius of 3 to 30 px.
  for (auto& d : discs) d = {s.uniform(0, MAP_W), s.uniform(0, MAP_H), s.uniform(3, 30)};
  return discs;
}

void traceDisc(Canvas2D& ctx, const std::array<double, 3>& d) {
  ctx.beginPath();
  ctx.arc(d[0], d[1], d[2], 0, 2 * M_PI);
}

void BM_Discs(benchmark::State& state) {
  const auto discs = scatterDiscs(2000);
  runScene(state, 2000, noSetup, [&](Canvas2D& ctx, int i) {
    // The green channel cycles with i % 256, so the colour changes with every disc.
    ctx.setFillStyle(Color{40, static_cast<uint8_t>(i % 256), 60, 0.5});
    traceDisc(ctx, discs[i]);
    ctx.fill();
  });
}
BENCHMARK(BM_Discs)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same, tinted by CSS strings as drawing code builds them per shape: more distinct colours
// than the parse remembers.
void BM_TintedDiscs(benchmark::State& state) {
  const auto discs = scatterDiscs(2000);
  std::vector<std::string> tints;
  // There are 256 distinct strings, used in turn by i % 256 across the 2000 discs.
  for (int g = 0; g < 256; ++g) tints.push_back("rgba(40," + std::to_string(g) + ",60,0.5)");
  runScene(state, 2000, noSetup, [&](Canvas2D& ctx, int i) {
    ctx.setFillStyle(tints[i % 256]);
    traceDisc(ctx, discs[i]);
    ctx.fill();
  });
}
BENCHMARK(BM_TintedDiscs)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Discs in the fill style `setup` gives.
template <class Setup>
void runStyledDiscs(benchmark::State& state, Setup&& setup) {
  const auto discs = scatterDiscs(1000);
  runScene(state, 1000, setup, [&](Canvas2D& ctx, int i) {
    traceDisc(ctx, discs[i]);
    ctx.fill();
  });
}

// Discs inside a clip, and discs painted with a gradient or a pattern: the fills that Qt composites.
void BM_ClippedDiscs(benchmark::State& state) {
  runStyledDiscs(state, [](Canvas2D& ctx) {
    ctx.beginPath();
    // The clip is an ellipse with radii 900 and 450, rotated 0.2 radians about the map centre.
    // Setup sets it once, so every disc in every iteration is clipped by it.
    ctx.ellipse(MAP_W / 2.0, MAP_H / 2.0, 900, 450, 0.2, 0, 2 * M_PI);
    ctx.clip();
    ctx.setFillStyle("rgba(40,120,60,0.5)");
  });
}
BENCHMARK(BM_ClippedDiscs)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GradientDiscs(benchmark::State& state) {
  runStyledDiscs(state, [](Canvas2D& ctx) {
    // One gradient spans the map's diagonal and is shared by every disc.
    auto g = ctx.createLinearGradient(0, 0, MAP_W, MAP_H);
    g->addColorStop(0, "rgba(200,40,40,0.6)");
    g->addColorStop(1, "rgba(40,40,200,0.6)");
    ctx.setFillStyle(g);
  });
}
BENCHMARK(BM_GradientDiscs)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PatternDiscs(benchmark::State& state) {
  runStyledDiscs(state, [](Canvas2D& ctx) {
    // The tile is 8 x 8, with two diagonal 4 x 4 squares filled, which makes a checker.
    Canvas2D tile(8, 8);
    tile.setFillStyle("#6a8a4a");
    tile.fillRect(0, 0, 4, 4);
    tile.fillRect(4, 4, 4, 4);
    ctx.setFillStyle(ctx.createPattern(tile, "repeat"));
  });
}
BENCHMARK(BM_PatternDiscs)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::vector<std::array<double, 2>> labelPlaces(int count) {
  Scene s;
  std::vector<std::array<double, 2>> places(count);
  for (auto& p : places) p = {s.uniform(0, MAP_W), s.uniform(0, MAP_H)};
  return places;
}

// Every label different, as place names are.
void BM_Labels(benchmark::State& state) {
  const auto places = labelPlaces(1000);
  runScene(
      state, 1000,
      [](Canvas2D& ctx) {
        ctx.setFont("italic 18px serif");
        ctx.setFillStyle("#3b2a1a");
      },
      [&](Canvas2D& ctx, int i) { ctx.fillText("Harrow " + std::to_string(i), places[i][0], places[i][1]); });
}
BENCHMARK(BM_Labels)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Labels never drawn before, each shaped afresh, as when a map is first drawn.
void BM_NewLabels(benchmark::State& state) {
  const auto places = labelPlaces(1000);
  // The serial keeps counting across iterations, so no label text repeats. BM_Labels, by contrast,
  // redraws the same 1000 strings every iteration.
  long long serial = 0;
  runScene(
      state, 1000,
      [](Canvas2D& ctx) {
        ctx.setFont("italic 18px serif");
        ctx.setFillStyle("#3b2a1a");
      },
      [&](Canvas2D& ctx, int i) { ctx.fillText("Harrow " + std::to_string(serial++), places[i][0], places[i][1]); });
}
BENCHMARK(BM_NewLabels)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A light halo stroked under each label, then the label.
void BM_HaloLabels(benchmark::State& state) {
  const auto places = labelPlaces(500);
  runScene(
      state, 500,
      [](Canvas2D& ctx) {
        ctx.setFont("600 16px sans-serif");
        ctx.setStrokeStyle("rgba(255,250,235,0.8)");
        ctx.setLineWidth(3);
        ctx.setLineJoin("round");
        ctx.setFillStyle("#3b2a1a");
      },
      [&](Canvas2D& ctx, int i) {
        // i % 50 gives 50 names, each drawn 10 times per iteration.
        const std::string name = "Port " + std::to_string(i % 50);
        // The stroke goes first so the fill lands on top of the halo.
        ctx.strokeText(name, places[i][0], places[i][1]);
        ctx.fillText(name, places[i][0], places[i][1]);
      });
}
BENCHMARK(BM_HaloLabels)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ShadowedRects(benchmark::State& state) {
  const auto places = labelPlaces(300);
  runScene(
      state, 300,
      [](Canvas2D& ctx) {
        ctx.setShadowColor("rgba(0,0,0,0.5)");
        ctx.setShadowBlur(8);
        ctx.setShadowOffsetX(4);
        ctx.setShadowOffsetY(4);
        ctx.setFillStyle("#8a6a4a");
      },
      [&](Canvas2D& ctx, int i) { ctx.fillRect(places[i][0], places[i][1], 40, 30); });
}
BENCHMARK(BM_ShadowedRects)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A triangle cast on the map with a soft shadow, as icons and framed pictures are drawn.
void shadowedTriangle(Canvas2D& ctx, double x, double y, double blur, double offset) {
  // All shadow and fill state is set on each call, so callers need no setup beyond their clip.
  ctx.setShadowColor("rgba(20,10,0,0.5)");
  ctx.setShadowBlur(blur);
  ctx.setShadowOffsetX(offset);
  ctx.setShadowOffsetY(offset);
  ctx.setFillStyle("#7a5a3a");
  ctx.beginPath();
  ctx.moveTo(x - 20, y + 15);
  ctx.lineTo(x, y - 20);
  ctx.lineTo(x + 20, y + 15);
  ctx.closePath();
  ctx.fill();
}

// Shadowed shapes inside a clip made for each: a triangle in a round frame, and a triangle and a
// rectangle in a rectangular one.
void BM_ShadowsInRoundClips(benchmark::State& state) {
  const auto places = labelPlaces(300);
  runScene(state, 300, noSetup, [&](Canvas2D& ctx, int i) {
    const double x = places[i][0], y = places[i][1];
    // save and restore bound each clip to one shape; without restore, each new clip would
    // intersect all earlier ones and soon clip everything away.
    ctx.save();
    ctx.beginPath();
    ctx.arc(x, y, 30, 0, 2 * M_PI);
    ctx.clip();
    shadowedTriangle(ctx, x, y, 5, 2);
    ctx.restore();
  });
}
BENCHMARK(BM_ShadowsInRoundClips)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ShadowsInRectClips(benchmark::State& state) {
  const auto places = labelPlaces(300);
  runScene(state, 300, noSetup, [&](Canvas2D& ctx, int i) {
    const double x = places[i][0], y = places[i][1];
    ctx.save();
    ctx.beginPath();
    ctx.rect(x - 28.5, y - 24.5, 57, 49);
    ctx.clip();
    shadowedTriangle(ctx, x, y, 6, 3);
    ctx.setFillStyle("#a08050");
    // The rectangle is drawn after the triangle, with the same shadow, since the shadow state is
    // still set.
    ctx.fillRect(x - 10, y - 5, 25, 18);
    ctx.restore();
  });
}
BENCHMARK(BM_ShadowsInRectClips)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Labels inside the clip of a framed map, and inside a round frame each.
void BM_ClippedLabels(benchmark::State& state) {
  const auto places = labelPlaces(1000);
  runScene(
      state, 1000,
      [](Canvas2D& ctx) {
        ctx.beginPath();
        // The rectangle is inset 20.5 px left and right and 10.5 px top and bottom: its right edge
        // is at MAP_W - 20.5.
        ctx.rect(20.5, 10.5, MAP_W - 41, MAP_H - 21);
        ctx.clip();
        ctx.setFont("italic 18px serif");
        ctx.setFillStyle("#3b2a1a");
      },
      [&](Canvas2D& ctx, int i) { ctx.fillText("Harrow " + std::to_string(i), places[i][0], places[i][1]); });
}
BENCHMARK(BM_ClippedLabels)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LabelsInRoundClips(benchmark::State& state) {
  const auto places = labelPlaces(500);
  runScene(
      state, 500,
      [](Canvas2D& ctx) {
        ctx.setFont("italic 18px serif");
        ctx.setFillStyle("#3b2a1a");
      },
      [&](Canvas2D& ctx, int i) {
        const double x = places[i][0], y = places[i][1];
        ctx.save();
        ctx.beginPath();
        ctx.arc(x, y, 40, 0, 2 * M_PI);
        ctx.clip();
        // The text starts 45 px left of the centre, beyond the 40 px clip radius, so part of every
        // label falls outside the clip.
        ctx.fillText("Harrow " + std::to_string(i), x - 45, y + 6);
        ctx.restore();
      });
}
BENCHMARK(BM_LabelsInRoundClips)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Radial-gradient discs, a gradient each, as lit domes and tree crowns are drawn.
void BM_RadialGradientDiscs(benchmark::State& state) {
  const auto discs = scatterDiscs(1000);
  runScene(state, 1000, noSetup, [&](Canvas2D& ctx, int i) {
    const auto& d = discs[i];
    // The inner circle has radius 0 and sits a third of the radius up and to the left; for r = 30
    // the highlight is at (x - 10, y - 10) and the gradient ends at the disc's edge.
    auto g = ctx.createRadialGradient(d[0] - d[2] / 3, d[1] - d[2] / 3, 0, d[0], d[1], d[2]);
    g->addColorStop(0, "#e8f0c0");
    g->addColorStop(1, "rgba(40,80,30,0.9)");
    ctx.setFillStyle(g);
    traceDisc(ctx, d);
    ctx.fill();
  });
}
BENCHMARK(BM_RadialGradientDiscs)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Small linear-gradient rectangles, as lit roof faces and buttons are drawn.
void BM_GradientRects(benchmark::State& state) {
  const auto places = labelPlaces(1000);
  runScene(state, 1000, noSetup, [&](Canvas2D& ctx, int i) {
    const double x = places[i][0], y = places[i][1];
    // A new gradient is built for each rectangle, matching its own 30 x 20 box.
    auto g = ctx.createLinearGradient(x, y, x + 30, y + 20);
    g->addColorStop(0, "#c8a070");
    g->addColorStop(1, "rgba(90,60,30,0.8)");
    ctx.setFillStyle(g);
    ctx.fillRect(x, y, 30, 20);
  });
}
BENCHMARK(BM_GradientRects)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Small curved symbols under a transform, each filled and stroked with a round dot on it.
void BM_CurvedIcons(benchmark::State& state) {
  const auto places = labelPlaces(1500);
  runScene(state, 1500, noSetup, [&](Canvas2D& ctx, int i) {
    ctx.save();
    ctx.translate(places[i][0], places[i][1]);
    // i % 11 runs 0 to 10, so the scale steps from 0.6 to 1.6 in tenths.
    const double s = 0.6 + (i % 11) / 10.0;
    ctx.scale(s, s);
    ctx.setFillStyle("rgba(70,110,50,0.95)");
    ctx.setStrokeStyle("#1e2a14");
    ctx.setLineWidth(1.2);
    ctx.setLineJoin("round");
    ctx.beginPath();
    ctx.moveTo(-7, 6);
    ctx.bezierCurveTo(-9, -2, -3, -9, 0, -10);
    ctx.bezierCurveTo(3, -9, 9, -2, 7, 6);
    ctx.quadraticCurveTo(0, 9, -7, 6);
    ctx.closePath();
    ctx.fill();
    ctx.stroke();
    ctx.beginPath();
    ctx.arc(0, -3, 2.5, 0, 2 * M_PI);
    ctx.fill();
    ctx.stroke();
    // restore undoes the translate, the scale and the styles before the next icon.
    ctx.restore();
  });
}
BENCHMARK(BM_CurvedIcons)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BlurredRects(benchmark::State& state) {
  Scene s;
  std::vector<std::array<double, 2>> places(10);
  // Origins stop 400 and 300 px short of the edges, so each rectangle stays on the surface.
  for (auto& p : places) p = {s.uniform(0, MAP_W - 400), s.uniform(0, MAP_H - 300)};
  runScene(
      state, 10,
      [](Canvas2D& ctx) {
        // A filter set in setup applies to every rectangle filled in every iteration.
        ctx.setFilter("blur(4px)");
        ctx.setFillStyle("rgba(255,255,255,0.3)");
      },
      [&](Canvas2D& ctx, int i) { ctx.fillRect(places[i][0], places[i][1], 400, 300); });
}
BENCHMARK(BM_BlurredRects)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace tolva::art
