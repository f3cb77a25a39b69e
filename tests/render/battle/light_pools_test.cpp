#include "render/battle/light-pools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "art/canvas.h"
#include "core/battle/lights.h"
#include "core/raster/raster.h"

namespace tolva::render {
namespace {

constexpr int W = 420, H = 300;
constexpr QRgb DARK = 0xcc050815;  // rgba(6,10,26,0.8) premultiplied

struct Lamp {
  double x, y, r;
  const char* colour;  // rgb(...) for the drawing context
  QRgb tint;
};

// Two rooms side by side, a pillar in the left one and a doorway between them.
std::vector<uint8_t> wallMask() {
  std::vector<uint8_t> mask(static_cast<size_t>(W) * H, 0);
  stampRect(mask.data(), W, H, 200, 0, 214, H, 1);
  stampRect(mask.data(), W, H, 200, 120, 214, 170, 0);
  stampRect(mask.data(), W, H, 90, 60, 110, 80, 1);
  return mask;
}

std::vector<LightPool> poolsOf(const std::vector<Lamp>& lamps) {
  std::vector<LightPool> pools;
  for (const Lamp& l : lamps) pools.push_back({l.x, l.y, l.r, l.tint});
  return pools;
}

PoolSight sightOver(const std::vector<uint8_t>& mask) {
  return [&mask](const LightPool& p) { return visibilityPolygon(mask.data(), W, H, p.x, p.y, p.r); };
}

// The same layer through the drawing context: the darkness, every pool's gradient filled over its
// polygon erasing it, then every pool's tint over it.
QImage drawnByCanvas(const std::vector<Lamp>& lamps, const std::vector<LightPool>& pools, const PoolSight& sight) {
  art::Canvas2D c(W, H);
  c.setFillStyle("rgba(6,10,26,0.8)");
  c.fillRect(0, 0, W, H);
  const auto fillPool = [&](const LightPool& p, std::vector<std::pair<double, std::string>> stops) {
    auto g = c.createRadialGradient(p.x, p.y, 0, p.x, p.y, p.r);
    for (const auto& [at, colour] : stops) g->addColorStop(at, colour);
    c.setFillStyle(g);
    c.beginPath();
    for (const Point& q : sight(p)) c.lineTo(q.x, q.y);
    c.closePath();
    c.fill();
  };
  c.setGlobalCompositeOperation("destination-out");
  for (const LightPool& p : pools)
    if (p.r > 0) fillPool(p, {{0, "rgba(0,0,0,1)"}, {0.55, "rgba(0,0,0,0.78)"}, {1, "rgba(0,0,0,0)"}});
  c.setGlobalCompositeOperation("source-over");
  for (size_t k = 0; k < pools.size(); ++k) {
    char at0[64], at1[64];
    std::snprintf(at0, sizeof at0, "rgba(%s,0.3)", lamps[k].colour);
    std::snprintf(at1, sizeof at1, "rgba(%s,0)", lamps[k].colour);
    if (pools[k].r > 0) fillPool(pools[k], {{0, at0}, {1, at1}});
  }
  return c.image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int largestDifference(const QImage& a, const QImage& b) {
  int most = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (int shift : {0, 8, 16, 24})
        most = std::max(most, std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)));
    }
  return most;
}

QImage painted(const std::vector<LightPool>& pools, const PoolSight& sight) {
  QImage layer(W, H, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::green);  // every pixel must be written
  paintLightPools(layer, DARK, pools, sight);
  return layer;
}

TEST(LightPools, MatchTheDrawingContextsGradientFillsWithinRounding) {
  const std::vector<uint8_t> mask = wallMask();
  const std::vector<std::vector<Lamp>> scenes{
      // One torch beside the pillar, its light through the doorway into the other room.
      {{150, 140, 280, "255,180,107", qRgb(255, 180, 107)}},
      // Three overlapping pools of different tints, one half off the map, one standing in the wall.
      {{80, 150, 175, "255,154,74", qRgb(255, 154, 74)},
       {160, 100, 140, "116,255,156", qRgb(116, 255, 156)},
       {20, 280, 210, "143,233,255", qRgb(143, 233, 255)},
       {205, 60, 100, "255,180,107", qRgb(255, 180, 107)}},
      // A light of no reach among others changes nothing.
      {{300, 150, 0, "255,180,107", qRgb(255, 180, 107)}, {330, 200, 120, "111,216,255", qRgb(111, 216, 255)}},
  };
  for (size_t s = 0; s < scenes.size(); ++s) {
    const std::vector<LightPool> pools = poolsOf(scenes[s]);
    const QImage ours = painted(pools, sightOver(mask)), theirs = drawnByCanvas(scenes[s], pools, sightOver(mask));
    EXPECT_LE(largestDifference(ours, theirs), 2) << "scene " << s;
    // Premultiplied: no channel above its alpha.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const QRgb p = ours.pixel(x, y);
        ASSERT_LE(std::max({qRed(p), qGreen(p), qBlue(p)}), qAlpha(p)) << x << "," << y;
      }
  }
}

TEST(LightPools, LightStopsAtWallsAndFadesToTheDarknessAtItsReach) {
  const std::vector<uint8_t> mask = wallMask();
  const QImage layer = painted(poolsOf({{150, 140, 150, "", qRgb(255, 180, 107)}}), sightOver(mask));
  // Fully lit at the light: what is left is the tint, 0.3 opaque.
  EXPECT_NEAR(qAlpha(layer.pixel(150, 140)), 76, 1);
  EXPECT_NEAR(qRed(layer.pixel(150, 140)), 76, 1);
  EXPECT_NEAR(qBlue(layer.pixel(150, 140)), 32, 1);
  // Behind the wall, beyond the reach, and in the pillar's shadow the darkness is whole.
  EXPECT_EQ(layer.pixel(260, 40), DARK);
  EXPECT_EQ(layer.pixel(150, 295), DARK);
  EXPECT_EQ(layer.pixel(80, 47), DARK);
  EXPECT_EQ(layer.pixel(0, 0), DARK);
  // Through the doorway the light carries on.
  EXPECT_LT(qAlpha(layer.pixel(240, 145)), 150);
  QImage dark(W, H, QImage::Format_ARGB32_Premultiplied);
  dark.fill(DARK);
  EXPECT_EQ(painted({}, sightOver(mask)), dark);
}

}  // namespace
}  // namespace tolva::render
