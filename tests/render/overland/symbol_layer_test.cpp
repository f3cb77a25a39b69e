// The terrain symbol layer of the overland renderer: what it draws where, its switch and its
// determinism.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/document/catalog.h"
#include "render/overland/overland-art.h"
#include "render/render-fixture.h"

namespace tolva::render {
namespace {

using test::blankMap;
using test::ManualClock;

void fill(Map& m, int x0, int y0, int x1, int y1, uint8_t c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) m.terrain[static_cast<size_t>(y) * m.W + x] = c;
}

// Ocean with a mountain massif, a forest and open land.
std::shared_ptr<Map> fixture(const char* style) {
  auto m = blankMap(240, 120, T::OCEAN, style);
  fill(*m, 10, 10, 230, 110, T::LAND);
  fill(*m, 20, 20, 90, 100, T::MOUNTAIN);
  fill(*m, 100, 20, 160, 100, T::VEGETATION);
  return m;
}

// Opaque-ish pixels of the symbol layer inside a box.
int inked(const art::Canvas2D* layer, int x0, int y0, int x1, int y1) {
  if (!layer) return 0;
  const auto d = layer->getImageData(x0, y0, x1 - x0, y1 - y0).data;
  int n = 0;
  for (size_t i = 3; i < d.size(); i += 4) n += d[i] > 64;
  return n;
}

const art::Canvas2D* symbolsOf(OverlandArt& art) {
  art.rebuildIcons();
  return art.iconLayer();
}

TEST(SymbolLayer, SymbolsWhereTheTerrainAsksForThemAndNoneWithIconsOff) {
  for (const char* style : {"parchment", "painted", "atlas"}) {
    SCOPED_TRACE(style);
    ManualClock clock;
    auto m = fixture(style);
    OverlandArt art(*m, clock.clock());
    art.update();
    const art::Canvas2D* layer = symbolsOf(art);
    ASSERT_NE(layer, nullptr);
    EXPECT_GT(inked(layer, 30, 30, 80, 95), 300);    // mountains
    EXPECT_GT(inked(layer, 105, 30, 155, 95), 300);  // trees
    EXPECT_EQ(inked(layer, 0, 0, 240, 5), 0);        // open sea
    m->decor.icons = false;
    EXPECT_EQ(inked(symbolsOf(art), 0, 0, 240, 120), 0);
  }
}

TEST(SymbolLayer, TheSameSeedDrawsTheSamePixels) {
  const auto pixels = [](int64_t seed) {
    ManualClock clock;
    auto m = fixture("parchment");
    m->seed = seed;
    OverlandArt art(*m, clock.clock());
    return symbolsOf(art)->getImageData(0, 0, 240, 120).data;
  };
  EXPECT_EQ(pixels(11), pixels(11));
  EXPECT_NE(pixels(11), pixels(12));
}

TEST(SymbolLayer, SplittingTheRowsBetweenThreadsChangesNoPixel) {
  for (const char* style : {"parchment", "painted", "atlas"}) {
    SCOPED_TRACE(style);
    auto m = fixture(style);
    m->biome = Raster(m->terrain.size(), B::TUNDRA);  // conifers and tufts, whose line ends differ
    const std::vector<Symbol> symbols = placeSymbols(*m, style);
    const auto drawn = [&](int threads) {
      art::Canvas2D layer(m->W, m->H);
      drawSymbols(layer, *m, symbols, style, threads);
      return layer.getImageData(0, 0, m->W, m->H).data;
    };
    const auto whole = drawn(1);
    EXPECT_EQ(drawn(2), whole);
    EXPECT_EQ(drawn(7), whole);
  }
}

TEST(SymbolLayer, DrawnByTheUpdateAfterThePause) {
  ManualClock clock;
  auto m = fixture("painted");
  OverlandArt art(*m, clock.clock());
  art.update();
  EXPECT_EQ(inked(art.iconLayer(), 0, 0, 240, 120), 0);
  clock.now += SYMBOLS_QUIET_MS + 1;
  ASSERT_TRUE(art.update());
  EXPECT_GT(inked(art.iconLayer(), 20, 20, 160, 100), 300);
}

TEST(SymbolLayer, SymbolsContinueOverTheSeamOfAWrappingWorld) {
  ManualClock clock;
  auto m = blankMap(240, 120, T::LAND);
  m->mode = Mode::Planet;
  fill(*m, 0, 10, 40, 110, T::MOUNTAIN);
  fill(*m, 200, 10, 240, 110, T::MOUNTAIN);
  OverlandArt art(*m, clock.clock());
  const art::Canvas2D* layer = symbolsOf(art);
  // Mountains standing near x = 0 reach left over the seam and show up at the right edge.
  std::vector<Symbol> nearLeft;
  std::copy_if(art.symbols.begin(), art.symbols.end(), std::back_inserter(nearLeft),
               [](const Symbol& s) { return s.kind == SymbolKind::mountain && s.x < 4; });
  ASSERT_FALSE(nearLeft.empty());
  m->mode = Mode::Flat;
  OverlandArt flat(*m, clock.clock());
  EXPECT_GT(inked(layer, 236, 10, 240, 110), inked(symbolsOf(flat), 236, 10, 240, 110));
}

TEST(TerrainSymbols, LandTypeSymbolsFollowTheirLandType) {
  auto m = blankMap(400, 200, T::LAND);
  m->biome = Raster(m->terrain.size(), B::AUTO);
  const auto setLandType = [&](int x0, int x1, uint8_t b) {
    for (int y = 0; y < 200; ++y)
      for (int x = x0; x < x1; ++x) (*m->biome)[static_cast<size_t>(y) * 400 + x] = b;
  };
  setLandType(0, 100, B::DESERT);
  setLandType(100, 200, B::SWAMP);
  setLandType(200, 300, B::FARMLAND);  // no symbol
  fill(*m, 50, 0, 150, 200, T::VEGETATION);  // desert and swamp forest
  const auto count = [&](std::string_view style, double x0, double x1) {
    const auto symbols = placeSymbols(*m, style);
    return std::count_if(symbols.begin(), symbols.end(), [&](const Symbol& s) {
      return s.kind == SymbolKind::landType && s.x >= x0 && s.x < x1;
    });
  };
  EXPECT_GT(count("parchment", 0, 48), 10);   // dunes on open desert
  EXPECT_EQ(count("parchment", 52, 98), 0);   // but not in its forest
  EXPECT_GT(count("atlas", 102, 148), 10);    // marshes in the swamp forest too
  EXPECT_EQ(count("painted", 200, 400), 0);   // farmland and the automatic land type scatter nothing
}

}  // namespace
}  // namespace tolva::render
