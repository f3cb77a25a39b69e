// The battle renderer on a 40 x 30-square dungeon at 70 px a square (2800 x 2100): a full render
// (shading from scratch and the overlay), a brush dab's repaint, one viewport frame at the zoom
// where the whole map fits a 1440 x 900 stage, and the night's lighting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "core/battle/composite.h"
#include "core/document/catalog.h"
#include "core/procgen/noise.h"
#include "core/raster/raster.h"
#include "generated-world.h"
#include "offscreen-app.h"
#include "render/battle/battle-art.h"
#include "render/camera-pass.h"

namespace tolva::render {
namespace {

constexpr int COLS = 40, ROWS = 30;
constexpr double G = 70;

struct Area {
  double x, y, w, h;  // grid squares
};

// Rooms scattered over the map and joined in turn by corridors one square wide, each ringed by a
// stone wall, over void; 100 stamps of every kind inside the rooms, torches and tokens among them.
std::shared_ptr<Map> makeDungeon(const std::string& style) {
  MapParams p;
  p.level = Level::Battle;
  p.W = COLS * G;
  p.H = ROWS * G;
  p.gridPx = G;
  p.fill = M::VOID;
  p.seed = 11;
  p.style = style;
  auto map = createMap(p);
  Map& m = *map;
  auto rnd = mulberry32(5);
  std::vector<Area> rooms, areas;
  while (rooms.size() < 14) {
    const Area a{1 + std::floor(rnd() * (COLS - 9)), 1 + std::floor(rnd() * (ROWS - 8)), 3 + std::floor(rnd() * 5),
                 3 + std::floor(rnd() * 4)};
    const bool clear = std::none_of(rooms.begin(), rooms.end(), [&](const Area& b) {
      return a.x < b.x + b.w + 1 && b.x < a.x + a.w + 1 && a.y < b.y + b.h + 1 && b.y < a.y + a.h + 1;
    });
    if (clear) rooms.push_back(a);
  }
  areas = rooms;
  for (size_t k = 1; k < rooms.size(); ++k) {
    const Area &a = rooms[k - 1], &b = rooms[k];
    const double ax = std::floor(a.x + a.w / 2), ay = std::floor(a.y + a.h / 2);
    const double bx = std::floor(b.x + b.w / 2), by = std::floor(b.y + b.h / 2);
    areas.push_back({std::min(ax, bx), ay, std::abs(bx - ax) + 1, 1});
    areas.push_back({bx, std::min(ay, by), 1, std::abs(by - ay) + 1});
  }
  const double t = wallThickness(G);
  for (const Area& a : areas)
    stampRect(m.walls->data(), m.W, m.H, a.x * G - t, a.y * G - t, (a.x + a.w) * G + t, (a.y + a.h) * G + t, 1);
  for (size_t k = 0; k < areas.size(); ++k) {
    const Area& a = areas[k];
    const double x0 = a.x * G, y0 = a.y * G, x1 = (a.x + a.w) * G, y1 = (a.y + a.h) * G;
    stampRect(m.walls->data(), m.W, m.H, x0, y0, x1, y1, 0);
    stampRect(m.terrain.data(), m.W, m.H, x0, y0, x1, y1, k < rooms.size() ? (k % 3 ? M::STONE : M::DUNGEON) : M::DIRT);
  }
  static constexpr std::array<std::string_view, 20> KINDS{
      "table", "chair", "barrel", "crate", "chest", "bookshelf", "rug",  "pillar", "statue", "altar",
      "bed",   "torch", "boulder", "rubble", "debris", "crater", "scorch", "well", "circle", "token"};
  for (int k = 0; k < 100; ++k) {
    const Area& r = rooms[k % rooms.size()];
    Stamp s;
    char text[16];
    std::snprintf(text, sizeof text, "st_%d", k);
    s.id = text;
    s.kind = KINDS[k % KINDS.size()];
    s.x = (r.x + 0.5 + rnd() * (r.w - 1)) * G;
    s.y = (r.y + 0.5 + rnd() * (r.h - 1)) * G;
    s.rot = rnd() * 6.28;
    std::snprintf(text, sizeof text, "P%d", k);
    if (s.kind == "token") s.label = text;
    m.stamps.push_back(std::move(s));
  }
  return map;
}

const char* styleOf(const benchmark::State& state) { return state.range(0) ? "night" : "painted"; }

void BM_BattleFullRender(benchmark::State& state) {
  ui::startOffscreenApp<QGuiApplication>();
  auto map = makeDungeon(styleOf(state));
  BattleArt art(*map, frozenClock);
  art::Canvas2D out = makeCanvas(map->W, map->H);
  for (auto _ : state) {
    art.invalidateAll();
    art.update();
    drawPhoto(out, *map, art, {}, true);
    // Each render stands for an edited map: the night's light layer is rebuilt too.
    map->stamps[0].x += state.iterations() % 2 ? 1 : -1;
  }
  state.SetLabel(styleOf(state));
}

// The two halves of a full render on their own: the shading, and the overlay over it.
void BM_BattleShade(benchmark::State& state) {
  auto map = makeDungeon("painted");
  BattleArt art(*map, frozenClock);
  for (auto _ : state) {
    art.invalidateAll();
    art.update();
  }
}

void BM_BattleOverlay(benchmark::State& state) {
  ui::startOffscreenApp<QGuiApplication>();
  auto map = makeDungeon(styleOf(state));
  BattleArt art(*map, frozenClock);
  art.update();
  art::Canvas2D out = makeCanvas(map->W, map->H);
  for (auto _ : state) drawPhoto(out, *map, art, {}, true);
  state.SetLabel(styleOf(state));
}

// A brush of one square across painting wall and taking it away again, over a room's edge.
void BM_BattleDabRepaint(benchmark::State& state) {
  auto map = makeDungeon("painted");
  BattleArt art(*map, frozenClock);
  art.update();
  bool wall = false;
  for (auto _ : state) {
    wall = !wall;
    const Rect r = stampDisk(map->walls->data(), map->W, map->H, 1400, 1050, 35, wall ? 1 : 0);
    art.invalidate(r);
    art.update();
  }
}

// What the viewport draws each frame: the picture and the overlay, scaled to fit 1440 x 900.
void BM_BattleFrameAtFit(benchmark::State& state) {
  ui::startOffscreenApp<QGuiApplication>();
  auto map = makeDungeon(styleOf(state));
  BattleArt art(*map, frozenClock);
  art.update();
  art::Canvas2D stage = makeCanvas(1440, 900);
  const double z = std::min(1440.0 / map->W, 900.0 / map->H);
  for (auto _ : state) {
    stage.setTransform(1, 0, 0, 1, 0, 0);
    stage.setFillStyle("#20242a");
    stage.fillRect(0, 0, 1440, 900);
    stage.setTransform(z, 0, 0, z, 0, 0);
    stage.save();
    stage.beginPath();
    stage.rect(0, 0, map->W, map->H);
    stage.clip();
    stage.setImageSmoothingEnabled(true);
    stage.setImageSmoothingQuality("high");
    drawPhotoLive(stage, *map, art, {true, true, true, true, true}, true, [] {});
    stage.restore();
    benchmark::DoNotOptimize(stage.image().constBits());
  }
  state.SetLabel(styleOf(state));
}

// The night's darkness with 20 torches, 720 rays each, rebuilt because one of them moved.
void BM_NightLighting(benchmark::State& state) {
  ui::startOffscreenApp<QGuiApplication>();
  auto map = makeDungeon("night");
  std::erase_if(map->stamps, [](const Stamp& s) { return s.kind == "torch" || s.kind == "circle"; });
  for (int k = 0; k < 20; ++k) {
    const Stamp& near = map->stamps[static_cast<size_t>(k) * 4];  // inside a room
    map->stamps.push_back(Stamp{.id = "torch" + std::to_string(k), .kind = "torch", .x = near.x + 20, .y = near.y});
  }
  BattleArt art(*map, frozenClock);
  art.update();
  for (auto _ : state) {
    map->stamps.back().x += state.iterations() % 2 ? 1 : -1;
    benchmark::DoNotOptimize(art.lightLayer().constBits());
  }
}

BENCHMARK(BM_NightLighting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFullRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleShade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleOverlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleDabRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrameAtFit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolva::render
