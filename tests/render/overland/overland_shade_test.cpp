#include "render/overland/overland-shade.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/procgen/noise.h"
#include "render/overland/overland-art.h"
#include "render/render-fixture.h"

namespace tolva::render {
namespace {

using test::blankMap;
using test::ManualClock;
using test::pixelAt;

using Rgb3 = std::array<int, 3>;

Rgb3 rgbAt(const RasterArt& r, int x, int y) {
  const uint8_t* p = pixelAt(r, x, y);
  return {p[0], p[1], p[2]};
}

int round8(double v) { return static_cast<int>(std::nearbyint(std::clamp(v, 0.0, 255.0))); }

struct Shaded {
  ManualClock clock;
  std::shared_ptr<Map> map;
  std::unique_ptr<OverlandArt> art;
  explicit Shaded(std::shared_ptr<Map> m) : map(std::move(m)), art(std::make_unique<OverlandArt>(*map, clock.clock())) {
    art->update();
  }
  Rgb3 at(int x, int y) const { return rgbAt(*art, x, y); }
  double v(int x, int y) const { return art->low.at(x, y); }
};

// Water on the left half, land on the right: the coast runs down x = 59 | 60.
std::shared_ptr<Map> halves(std::string style, uint8_t water = T::OCEAN) {
  auto m = blankMap(120, 64, T::LAND, std::move(style));
  for (int y = 0; y < m->H; ++y)
    for (int x = 0; x < 60; ++x) m->terrain[static_cast<size_t>(y) * m->W + x] = water;
  return m;
}

TEST(OverlandShade, PaperOffLeavesOnlyTheLowNoise) {
  for (const char* style : {"parchment", "painted", "atlas"}) {
    auto m = blankMap(64, 32, T::LAND, style);
    m->decor.paper = false;
    Shaded s(m);
    for (int y = 0; y < 32; y += 5)
      for (int x = 0; x < 64; x += 7) {
        const double v = s.v(x, y);
        Rgb3 want;
        if (std::string_view(style) == "parchment")
          want = {round8(228 + 30 * v), round8(210 + 28 * v), round8(168 + 26 * v)};
        else if (std::string_view(style) == "atlas")
          want = {round8(240 + 10 * v), round8(234 + 10 * v), round8(212 + 10 * v)};
        else {
          const double t = std::clamp(0.5 + 1.4 * v, 0.0, 1.0);
          want = {round8(198 + (160 - 198) * t), round8(170 + (136 - 170) * t), round8(120 + (92 - 120) * t)};
        }
        EXPECT_EQ(s.at(x, y), want) << style << " at " << x << "," << y;
      }
  }
}

TEST(OverlandShade, PaperOnAddsTheGrain) {
  auto m = blankMap(64, 32, T::LAND);
  Shaded s(m);
  const double gr = hash2(10, 10, m->seed) - 0.5, v = s.v(10, 10);
  EXPECT_EQ(s.at(10, 10), (Rgb3{round8(228 + 30 * v + 10 * gr), round8(210 + 28 * v + 9 * gr), round8(168 + 26 * v + 8 * gr)}));
}

// The first hatch dash of the ocean within 30 px of the coast, on a row y with y mod 4 = 0.
std::pair<int, int> hatchedOceanPixel(const Map& m) {
  for (int y = 0; y < m.H; y += 4)
    for (int x = 35; x < 58; ++x)
      if (hash2(std::floor(x / 8.0), y, m.seed) > 0.12) return {x, y};
  return {-1, -1};
}

TEST(OverlandShade, RipplesOffRemovesHatchingAndDepthLinesButKeepsTheShoreBand) {
  struct Case {
    const char* style;
    int x, y;  // a pixel the ripples mark
  };
  auto probe = halves("parchment");
  const auto [hx, hy] = hatchedOceanPixel(*probe);
  ASSERT_GE(hx, 0);
  // Painted ripple lines lie 9 and 17 px off the coast, atlas depth lines 8 and 18 px off.
  for (const Case c : {Case{"parchment", hx, hy}, Case{"painted", 59 - 9, 10}, Case{"atlas", 59 - 8, 10}}) {
    auto on = halves(c.style), off = halves(c.style);
    off->decor.ripples = false;
    Shaded a(on), b(off);
    EXPECT_NE(a.at(c.x, c.y), b.at(c.x, c.y)) << c.style;
  }
  // Off, parchment water off the coast is the plain paper, darkened a little.
  auto plain = halves("parchment");
  plain->decor.ripples = false;
  plain->decor.paper = false;
  Shaded f(plain);
  for (int y = 0; y < plain->H; ++y)
    for (int x = 0; x < 59; ++x) ASSERT_EQ(f.at(x, y)[0], round8(228 + 30 * f.v(x, y) - 6)) << x << "," << y;
  // The painted shore band (1.2 < dd < 4.5) stays with ripples off: 2 px off the coast is lighter
  // than 6 px off by the band's lift.
  auto off = halves("painted");
  off->decor.ripples = false;
  off->decor.paper = false;
  Shaded p(off);
  const double v = p.v(57, 20), t = 2.0 / 70;
  EXPECT_EQ(p.at(57, 20)[0], round8(98 + (30 - 98) * t + 18 * v + 26));
}

TEST(OverlandShade, ParchmentHatchesLakesFarFromShoreButOceanOnlyNearIt) {
  auto lake = blankMap(200, 64, T::WATER);
  for (int y = 0; y < 64; ++y) lake->terrain[static_cast<size_t>(y) * 200 + 199] = T::LAND;
  lake->decor.paper = false;
  Shaded s(lake);
  // 100 px from the only shore, on a lake row (y mod 3 = 0) and inside a dash.
  int y = 0, x = 99;
  for (; y < 64; y += 3)
    if (hash2(std::floor(x / 8.0), y, lake->seed) > 0.12) break;
  ASSERT_LT(y, 64);
  const double v = s.v(x, y);
  const double r = 228 + 30 * v - 6;
  EXPECT_EQ(s.at(x, y)[0], round8(r + (70 - r) * 0.45));

  auto sea = blankMap(200, 64, T::OCEAN);
  for (int yy = 0; yy < 64; ++yy) sea->terrain[static_cast<size_t>(yy) * 200 + 199] = T::LAND;
  sea->decor.paper = false;
  Shaded o(sea);
  EXPECT_EQ(o.at(99, 0)[0], round8(228 + 30 * o.v(99, 0) - 6));  // 100 px off: no hatch
}

TEST(OverlandShade, CoastInkWidthsPerStyle) {
  // Column offsets from the coast: water pixels at x = 59 - k are k px off, land at 60 + k.
  struct Case {
    const char* style;
    uint8_t water;
    std::array<bool, 3> waterInked;  // k = 0, 1, 2
    std::array<bool, 3> landInked;   // fully inked at k = 0, 1, 2
    Rgb3 ink;
  };
  const Case cases[] = {
      {"parchment", T::OCEAN, {true, false, false}, {true, true, false}, {58, 42, 28}},
      {"parchment", T::WATER, {true, false, false}, {true, true, false}, {58, 42, 28}},
      {"painted", T::OCEAN, {true, true, false}, {true, true, false}, {32, 27, 22}},
      {"painted", T::WATER, {true, true, false}, {true, true, false}, {32, 27, 22}},
      {"atlas", T::OCEAN, {true, true, false}, {true, true, false}, {74, 96, 120}},
  };
  for (const Case& c : cases) {
    Shaded s(halves(c.style, c.water));
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(s.at(59 - k, 30) == c.ink, c.waterInked[k]) << c.style << " water k=" << k;
      EXPECT_EQ(s.at(60 + k, 30) == c.ink, c.landInked[k]) << c.style << " land k=" << k;
    }
  }
  // Parchment half-inks the land from 1.6 to 2.4 px off the coast.
  auto m = halves("parchment");
  m->decor.paper = false;
  Shaded s(m);
  const double r = 228 + 30 * s.v(62, 30);
  EXPECT_EQ(s.at(62, 30)[0], round8(r + (58 - r) * 0.45));
  EXPECT_EQ(s.at(63, 30)[0], round8(228 + 30 * s.v(63, 30)));
}

TEST(OverlandShade, ThreatOutlineAlongTopAndBottomEdgesButNotLeftAndRight) {
  for (const char* style : {"parchment", "painted", "atlas"}) {
    Shaded s(blankMap(40, 20, T::THREAT, style));
    const Rgb3 outline{140, 30, 30};
    for (int x = 0; x < 40; ++x) {
      EXPECT_EQ(s.at(x, 0) == outline, (x / 2) % 2 == 0) << style << " top x=" << x;
      EXPECT_EQ(s.at(x, 19) == outline, ((x + 19) / 2) % 2 == 0) << style << " bottom x=" << x;
    }
    for (int y = 1; y < 19; ++y) {
      EXPECT_NE(s.at(0, y), outline) << style << " left y=" << y;
      EXPECT_NE(s.at(39, y), outline) << style << " right y=" << y;
    }
  }
}

TEST(OverlandShade, HintStripesOnLandOnly) {
  auto m = halves("atlas");
  for (int x = 0; x < m->W; ++x) m->hint[static_cast<size_t>(30) * m->W + x] = 1;
  Shaded s(m);
  const Rgb3 stripe{150, 50, 36};
  for (int x = 0; x < m->W; ++x) {
    const bool striped = x >= 60 && ((x + 30) / 4) % 2 == 0;
    EXPECT_EQ(s.at(x, 30) == stripe, striped) << x;
  }
}

TEST(OverlandShade, UnknownStyleShadesAsParchment) {
  Shaded a(halves("parchment")), b(halves("no-such-style"));
  EXPECT_EQ(a.art->img.data, b.art->img.data);
}

}  // namespace
}  // namespace tolva::render
