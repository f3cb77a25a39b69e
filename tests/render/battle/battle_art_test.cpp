#include "render/battle/battle-art.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle-fixture.h"
#include "core/raster/raster.h"
#include "render/camera-pass.h"
#include "render/render-fixture.h"
#include "render/rgb.h"

namespace tolva::render {
namespace {

using test::battleMap;
using test::carve;
using test::ManualClock;
using test::rgbAt;
using test::stampOf;

// The whole picture as the export draws it: the shaded floor, then the overlay.
art::ImageData picture(const Map& map, const BattleArt& art, bool decor, LayerSwitches show = {}) {
  art::Canvas2D c = makeCanvas(map.W, map.H);
  drawPhoto(c, map, art, show, decor);
  return c.getImageData(0, 0, map.W, map.H);
}

double meanLuminance(const art::ImageData& d) {
  double sum = 0;
  for (size_t i = 0; i < d.data.size(); i += 4) sum += d.data[i] + d.data[i + 1] + d.data[i + 2];
  return sum / static_cast<double>(d.data.size() / 4);
}

// A wall strip 14 px wide, x = 140..153, down a map of void.
std::shared_ptr<Map> wallStripMap() {
  auto m = battleMap(6, 3);
  stampRect(m->walls->data(), m->W, m->H, 140, 0, 154, m->H, 1);
  return m;
}

TEST(BattleArt, FloorsDarkenTowardWallsWithinFourTenthsOfASquare) {
  ManualClock clock;
  auto m = wallStripMap();
  BattleArt art(*m, clock.clock());
  art.update();
  // Void floor is flat (16, 14, 18), so only the contact shade varies: x 0.5 (1 - d / 28)^1.5 at
  // d pixels from the wall's boundary, nothing from 28 px on.
  for (int d : {0, 5, 14, 27, 28, 60}) {
    const double k = d < 28 ? 1 - 0.5 * std::pow(1 - d / 28.0, 1.5) : 1;
    EXPECT_EQ(rgbAt(art, 154 + d, 100)[0], channel(16 * k)) << d;
    EXPECT_EQ(rgbAt(art, 154 + d, 100)[2], channel(18 * k)) << d;
  }
  // The outline where the wall meets the floor, on both of its sides.
  EXPECT_EQ(rgbAt(art, 140, 100), (std::array<int, 3>{18, 16, 14}));
  EXPECT_EQ(rgbAt(art, 153, 100), (std::array<int, 3>{18, 16, 14}));
}

TEST(BattleArt, AMapWithoutWallsHasNoContactShade) {
  ManualClock clock;
  auto m = battleMap(3, 2);
  BattleArt art(*m, clock.clock());
  art.update();
  EXPECT_TRUE(std::all_of(art.dist.begin(), art.dist.end(), [](uint16_t d) { return d == 65535; }));
  for (int x : {0, 70, 209}) EXPECT_EQ(rgbAt(art, x, 70), (std::array<int, 3>{16, 14, 18}));
}

TEST(BattleArt, WallsAreDarkerThanTheirRoomsAndRegionsGetASeam) {
  ManualClock clock;
  auto m = battleMap(8, 6);
  carve(*m, {{1, 1, 3, 4}, {4, 2, 3, 1}}, M::TILE);
  BattleArt art(*m, clock.clock());
  art.update();
  double wall = 0, floor = 0;
  int nw = 0, nf = 0;
  for (int y = 0; y < m->H; ++y)
    for (int x = 0; x < m->W; ++x) {
      const size_t i = static_cast<size_t>(y) * m->W + x;
      const auto c = rgbAt(art, x, y);
      const double lum = c[0] + c[1] + c[2];
      if ((*m->walls)[i]) {
        wall += lum;
        ++nw;
      } else if (m->terrain[i] == M::TILE) {
        floor += lum;
        ++nf;
      }
    }
  ASSERT_GT(nw, 0);
  EXPECT_LT(wall / nw, 0.8 * floor / nf);
  // Grass painted beside the tiles inside the room: the tile pixel left of it is darkened by 0.82.
  auto painted = battleMap(8, 6);
  carve(*painted, {{1, 1, 3, 4}, {4, 2, 3, 1}}, M::TILE);
  stampRect(painted->terrain.data(), painted->W, painted->H, 150, 100, 200, 200, M::GRASS);
  BattleArt seam(*painted, clock.clock());
  seam.update();
  const auto plain = rgbAt(art, 149, 150), darker = rgbAt(seam, 149, 150);
  EXPECT_NEAR(darker[0], plain[0] * 0.82, 1);
}

TEST(BattleArt, NightAndStylesNotDrawnYetLookPainted) {
  ManualClock clock;
  auto m = battleMap(4, 3, M::GRASS);
  carve(*m, {{1, 1, 2, 1}}, M::DECK, 5);
  BattleArt art(*m, clock.clock());
  art.update();
  const art::ImageData painted = art.img;
  for (const char* style : {"night", "satellite", "nonsense"}) {
    m->style = style;
    art.update();
    EXPECT_EQ(art.img.data, painted.data) << style;
  }
  for (const char* style : {"ink", "scifi"}) {
    m->style = style;
    art.update();
    EXPECT_NE(art.img.data, painted.data) << style;
  }
  // On a starship deck the extended floors keep their colours; the grass around becomes moss.
  const auto deck = rgbAt(art, 140, 100), moss = rgbAt(art, 30, 30);
  m->style = "painted";
  art.update();
  EXPECT_EQ(rgbAt(art, 140, 100), deck);
  EXPECT_NE(rgbAt(art, 30, 30), moss);
}

TEST(BattleArt, AMapWithoutAGridSizeIsDrawnAtSeventyPixelsASquare) {
  ManualClock clock;
  auto a = battleMap(5, 4, M::STONE), b = battleMap(5, 4, M::STONE);
  for (auto* m : {a.get(), b.get()}) {
    carve(*m, {{1, 1, 3, 2}}, M::WOOD, 2);
    m->stamps = {stampOf("torch", 150, 150), stampOf("table", 200, 150, "st_2")};
  }
  b->gridPx = 0;
  BattleArt artA(*a, clock.clock()), artB(*b, clock.clock());
  artA.update();
  artB.update();
  EXPECT_EQ(artA.img.data, artB.img.data);
  EXPECT_EQ(picture(*a, artA, true).data, picture(*b, artB, true).data);
}

TEST(BattleArt, ADabRepaintsExactlyAsAFullRepaint) {
  // Ink hatches the void up to 0.7 squares from a wall, further than painted shades.
  for (const char* style : {"painted", "ink"}) {
    ManualClock clock;
    auto m = battleMap(10, 8);
    m->style = style;
    carve(*m, {{1, 1, 4, 3}, {5, 2, 4, 1}, {6, 3, 2, 4}}, M::DUNGEON);
    BattleArt art(*m, clock.clock());
    art.update();
    // A wall dab in the void and one cutting into a room, then a floor dab over a wall.
    art.invalidate(stampDisk(m->walls->data(), m->W, m->H, 600, 80, 12, 1));
    art.invalidate(stampDisk(m->walls->data(), m->W, m->H, 200, 150, 25, 1));
    art.update();
    art.invalidate(stampDisk(m->walls->data(), m->W, m->H, 350, 210, 20, 0));
    art.invalidate(stampDisk(m->terrain.data(), m->W, m->H, 360, 200, 30, M::CARPET));
    art.update();
    art.invalidate(stampDisk(m->walls->data(), m->W, m->H, 600, 80, 12, 0));
    art.update();
    BattleArt fresh(*m, clock.clock());
    fresh.update();
    EXPECT_EQ(art.img.data, fresh.img.data) << style;
  }
}

TEST(BattleArt, TorchLightBrightensTheRoomButNotBeyondItsWall) {
  ManualClock clock;
  auto m = battleMap(10, 5);
  carve(*m, {{1, 1, 3, 3}, {5, 1, 3, 3}}, M::STONE);
  m->style = "night";
  m->stamps = {stampOf("torch", 175, 175)};  // reaches 4 squares, 280 px, far into the other room
  BattleArt art(*m, clock.clock());
  art.update();
  const QImage& light = art.lightLayer();
  auto alpha = [&](int x, int y) { return qAlpha(light.pixel(x, y)); };
  // The darkness is 0.8 opaque; the light takes most of it away and tints what is left.
  EXPECT_LT(alpha(180, 175), 100);
  EXPECT_LT(alpha(260, 175), 100);
  EXPECT_EQ(alpha(380, 175), 204);  // the other room, within reach but behind the wall
  EXPECT_EQ(alpha(630, 175), 204);
  // The light layer is what makes night darker; with decorations off the night is the painted map.
  const double night = meanLuminance(picture(*m, art, true));
  const art::ImageData undecorated = picture(*m, art, false);
  m->style = "painted";
  art.update();
  EXPECT_LT(night, 0.8 * meanLuminance(picture(*m, art, true)));
  EXPECT_EQ(undecorated.data, picture(*m, art, false).data);
}

TEST(BattleArt, TheLightLayerIsKeptUntilALightOrDoorMoves) {
  ManualClock clock;
  auto m = battleMap(6, 4);
  carve(*m, {{1, 1, 4, 2}}, M::STONE);
  m->stamps = {stampOf("campfire", 150, 140)};
  BattleArt art(*m, clock.clock());
  art.update();
  const QImage before = art.lightLayer().copy();
  const qint64 drawn = art.lightLayer().cacheKey();  // changes whenever the pixels are written
  EXPECT_EQ(art.lightLayer().cacheKey(), drawn);
  EXPECT_EQ(art.lightLayer(), before);
  m->stamps[0].x = 300;
  EXPECT_NE(art.lightLayer(), before);
}

TEST(BattleArt, TheVttOverlayTracesWallsDoorsAndLights) {
  ManualClock clock;
  auto m = wallStripMap();
  Stamp door = stampOf("door", 147, 105, "st_d");
  door.rot = std::acos(0.0);
  m->stamps = {door, stampOf("torch", 60, 60, "st_t")};
  BattleArt art(*m, clock.clock());
  art.update();
  art::Canvas2D c = makeCanvas(m->W, m->H);
  art.drawVttOverlay(c, 1);
  const art::ImageData d = c.getImageData(0, 0, m->W, m->H);
  auto px = [&](int x, int y) { return d.data.data() + (static_cast<size_t>(y) * m->W + x) * 4; };
  // The wall's outline along x = 140 in cyan, the door across it in orange, the torch's marker.
  EXPECT_EQ(px(140, 30)[0], 0x3e);
  EXPECT_EQ(px(140, 30)[2], 0xff);
  EXPECT_EQ(px(147, 105)[0], 0xff);
  EXPECT_EQ(px(147, 105)[1], 0x9d);
  EXPECT_EQ(px(60, 60)[1], 0xe6);
  EXPECT_EQ(px(100, 180)[3], 0);  // open floor stays clear
}

}  // namespace
}  // namespace tolva::render
