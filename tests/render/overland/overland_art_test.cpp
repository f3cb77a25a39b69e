#include "render/overland/overland-art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "art/canvas-testing.h"
#include "core/raster/raster.h"
#include "render/battle/battle-art.h"
#include "render/camera-pass.h"
#include "render/render-fixture.h"
#include "render/renderer.h"

namespace tolva::render {
namespace {

using test::blankMap;
using test::ManualClock;
using test::variedMap;

struct Fixture {
  ManualClock clock;
  std::shared_ptr<Map> map;
  OverlandArt art;
  explicit Fixture(std::shared_ptr<Map> m) : map(std::move(m)), art(*map, clock.clock()) {}
};

// The same map shaded from scratch.
std::vector<uint8_t> fullRepaint(Map& map) {
  ManualClock clock;
  OverlandArt fresh(map, clock.clock());
  fresh.update();
  return fresh.img.data;
}

TEST(OverlandArt, IncrementalRepaintAfterADabMatchesAFullRepaint) {
  struct Case {
    const char* style;
    uint8_t paint;
    double cx, cy;
    double radius = 9;
    int W = 300, H = 200;
    double lake = 0;  // a lake of this radius round the dab, there before it
  };
  // Islands add coast in every style, in the sea or in a lake; drowning land and new lakes also
  // remove or move it. Around the dab only the pixels whose colour reads the changed distance are
  // shaded again (parchment sea within 30 px of the coast, lakes throughout), which must still
  // give the full repaint's pixels. A large dab is shaded by several threads at once, and moves
  // the coast far enough to change the whole depth of the painted and atlas seas around it.
  const Case cases[] = {
      {"parchment", T::LAND, 40, 30},    {"painted", T::LAND, 40, 30},        {"atlas", T::LAND, 40, 30},
      {"parchment", T::OCEAN, 200, 120}, {"painted", T::OCEAN, 200, 120},     {"atlas", T::OCEAN, 200, 120},
      {"parchment", T::WATER, 150, 60, 20}, {"painted", T::WATER, 150, 60, 20},
      {"parchment", T::THREAT, 150, 90}, {"painted", T::LAND, 330, 200, 140, 640, 420},
      {"parchment", T::OCEAN, 300, 230, 150, 640, 420}, {"atlas", T::LAND, 330, 200, 140, 640, 420},
      {"painted", T::OCEAN, 300, 230, 150, 640, 420},
      {"parchment", T::LAND, 150, 100, 6, 300, 200, 70}, {"painted", T::LAND, 150, 100, 6, 300, 200, 70},
  };
  for (const Case& c : cases) {
    Fixture f(variedMap(c.W, c.H, c.style));
    if (c.lake > 0) stampDisk(f.map->terrain.data(), c.W, c.H, c.cx, c.cy, c.lake, T::WATER);
    f.art.update();
    const Rect r = stampDisk(f.map->terrain.data(), f.map->W, f.map->H, c.cx, c.cy, c.radius, c.paint);
    f.art.invalidate(r);
    const uint64_t before = f.art.version;
    ASSERT_TRUE(f.art.update());
    EXPECT_GT(f.art.version, before);
    EXPECT_EQ(f.art.img.data, fullRepaint(*f.map)) << c.style << " painting " << int(c.paint);
    // The canvas received the re-shaded rectangle too.
    const art::ImageData shown = f.art.canvas.getImageData(0, 0, f.map->W, f.map->H);
    EXPECT_EQ(shown.data, f.art.img.data) << c.style;
  }
}

TEST(OverlandArt, InvalidationBumpsTheRevisionAndClipsToTheMap) {
  Fixture f(blankMap(100, 50, T::LAND));
  f.art.update();
  f.art.invalidate(Rect{10, 60, 20, 70});  // below the map
  EXPECT_EQ(f.map->rev.value_or(0), 1);
  EXPECT_FALSE(f.art.dirty);
  EXPECT_FALSE(f.art.update());
  f.art.invalidate(Rect{-5, 10, 8, 12});  // across the left edge: full rows
  EXPECT_EQ(f.map->rev.value_or(0), 2);
  ASSERT_TRUE(f.art.dirty);
  EXPECT_EQ(*f.art.dirty, (PixelBox{0, 10, 100, 12}));
  f.art.invalidateAll();
  EXPECT_EQ(f.map->rev.value_or(0), 3);
  EXPECT_TRUE(f.art.full);
}

TEST(OverlandArt, StyleChangeRepaintsWithoutAnInvalidate) {
  Fixture f(variedMap(120, 80));
  f.art.update();
  f.map->style = "atlas";
  ASSERT_TRUE(f.art.update());
  EXPECT_EQ(f.art.img.data, fullRepaint(*f.map));
}

TEST(OverlandArt, SymbolsFollowAfterTheQuietPause) {
  Fixture f(variedMap(300, 200));
  f.art.update();  // shades at once, symbols wait
  EXPECT_TRUE(f.art.iconsDirty);
  f.clock.now += 200;
  EXPECT_FALSE(f.art.update());
  f.clock.now += 30;
  EXPECT_TRUE(f.art.update());
  EXPECT_FALSE(f.art.iconsDirty);
  EXPECT_FALSE(f.art.symbols.empty());

  // An edit delays them again, and a pending repaint holds them back.
  f.art.invalidate(Rect{10, 10, 20, 20});
  EXPECT_TRUE(f.art.iconsDirty);
  f.clock.now += 500;
  f.art.update();  // the repaint itself
  EXPECT_FALSE(f.art.iconsDirty) << "quiet long enough once the repaint is done";

  // Switching the icons off empties the symbols at the next redraw; a style switch redraws them.
  f.map->decor.icons = false;
  f.clock.now += 500;
  EXPECT_TRUE(f.art.update());
  EXPECT_TRUE(f.art.symbols.empty());
  f.map->decor.icons = true;
  f.map->style = "painted";
  f.clock.now += 500;
  EXPECT_TRUE(f.art.update());
  EXPECT_EQ(f.art.iconStyle, "paintedtrue");
  EXPECT_FALSE(f.art.symbols.empty());
}

TEST(OverlandArt, ANewSeedRenewsTheNoiseAndRepaints) {
  Fixture f(variedMap(120, 80, "painted"));
  f.art.update();
  f.map->seed = 99;  // a world regenerated in place
  ASSERT_TRUE(f.art.update());
  EXPECT_EQ(f.art.img.data, fullRepaint(*f.map));
}

// The picture and symbols as the art view draws them at zoom 3, by `art` and by a renderer that
// never drew before.
std::pair<art::ImageData, art::ImageData> zoomedAndFresh(const OverlandArt& art, Map& map) {
  auto draw = [&](const OverlandArt& r) {
    art::Canvas2D out(240, 160);
    out.setTransform(3, 0, 0, 3, -150, -90);
    out.setImageSmoothingQuality("high");
    r.drawZoomed(out, map.decor.icons);
    return out.getImageData(0, 0, out.width(), out.height());
  };
  ManualClock clock;
  OverlandArt fresh(map, clock.clock());
  fresh.update();
  fresh.rebuildIcons();
  return {draw(art), draw(fresh)};
}

TEST(OverlandArt, TheKeptZoomedPictureFollowsEditsSymbolsAndTheIconsSwitch) {
  Fixture f(variedMap(300, 200));
  f.art.update();
  f.art.rebuildIcons();
  const auto [first, firstFresh] = zoomedAndFresh(f.art, *f.map);
  EXPECT_EQ(first.data, firstFresh.data);
  // A dab in view, repainted; its symbols not yet redrawn, then redrawn.
  f.art.invalidate(stampDisk(f.map->terrain.data(), f.map->W, f.map->H, 80, 50, 12, T::MOUNTAIN));
  f.art.update();
  const auto [dabbed, dabbedFresh] = zoomedAndFresh(f.art, *f.map);
  EXPECT_NE(dabbed.data, first.data);
  f.art.rebuildIcons();
  const auto [redrawn, redrawnFresh] = zoomedAndFresh(f.art, *f.map);
  EXPECT_EQ(redrawn.data, redrawnFresh.data);
  f.map->decor.icons = false;
  const auto [plain, plainFresh] = zoomedAndFresh(f.art, *f.map);
  EXPECT_EQ(plain.data, plainFresh.data);
  EXPECT_NE(plain.data, redrawn.data);
}

// A planet with a road and a named river, towns, labels (one across the seam) and every decoration.
std::shared_ptr<Map> dressedPlanet() {
  auto m = variedMap(300, 200);
  m->mode = Mode::Planet;
  m->kmPerPx = 5;
  m->paths.push_back({"p1", "road", 4, {{40, 60}, {120, 80}, {200, 60}}});
  m->paths.push_back({"p2", "river", 6, {{60, 120}, {140, 130}, {220, 120}}, "R. Ash"});
  for (const auto& [x, tier] : {std::pair{100.0, "town"}, {180.0, "capital"}}) {
    Marker mk{"mk" + std::string(tier), "city", x, 100, tier};
    mk.tier = tier;
    m->markers.push_back(mk);
  }
  m->labels.push_back({"lb1", "Westmarch", 150, 160, 16, 0, "region"});
  m->labels.push_back({"lb2", "Seamwater", 292, 40, 14, 0, "sea"});
  return m;
}

// The planet as the viewport draws it at zoom z with the map's corner at device (dx, dy): the
// map and the copy to its left (without decor), over a stage colour. `kept` draws through the
// kept picture, otherwise each layer is drawn in turn inside the map's clip.
art::ImageData planetFrame(const OverlandArt& art, const Map& map, double z, int dx, int dy, bool kept) {
  art::Canvas2D out(260, 130);
  out.setFillStyle("#223");
  out.fillRect(0, 0, out.width(), out.height());
  out.setImageSmoothingQuality("high");
  for (const double ox : {0.0, -static_cast<double>(map.W)}) {
    out.setTransform(z, 0, 0, z, dx + ox * z, dy);
    const LayerSwitches all{};
    if (kept) {
      drawPhotoLive(out, map, art, all, ox == 0, [] {});
      continue;
    }
    out.save();
    out.beginPath();
    out.rect(0, 0, map.W, map.H);
    out.clip();
    out.drawImage(art.canvas, 0, 0);
    if (art.iconLayer() && map.decor.icons) out.drawImage(*art.iconLayer(), 0, 0);
    OverlayOptions o;
    o.decor = ox == 0;
    o.endless = true;  // the window scrolls a planet on across its seam
    art.drawOverlay(out, o);
    out.restore();
  }
  return out.getImageData(0, 0, out.width(), out.height());
}

// How many pixels of two pictures differ and where the first is, or nothing when none does.
std::string differences(const art::ImageData& a, const art::ImageData& b) {
  int n = 0;
  std::string first;
  for (size_t i = 0; i < a.data.size(); i += 4)
    if (!std::equal(a.data.begin() + i, a.data.begin() + i + 4, b.data.begin() + i) && n++ == 0)
      first = std::to_string(i / 4 % a.width) + "," + std::to_string(i / 4 / a.width) + ": " +
              std::to_string(a.data[i]) + " " + std::to_string(a.data[i + 1]) + " " + std::to_string(a.data[i + 2]) +
              " " + std::to_string(a.data[i + 3]) + " against " + std::to_string(b.data[i]) + " " +
              std::to_string(b.data[i + 1]) + " " + std::to_string(b.data[i + 2]) + " " + std::to_string(b.data[i + 3]);
  return n ? std::to_string(n) + " pixels differ, first at " + first : "";
}

// The art view copies one kept picture per map copy; it shows what drawing every layer in turn
// shows, where map edges and the pan fall on whole pixels, and follows each kind of edit.
TEST(OverlandArt, TheKeptViewPictureShowsWhatDrawingEachLayerShows) {
  art::testing::ensureGuiApp();  // lettering needs the font database
  auto map = dressedPlanet();
  ManualClock clock;
  OverlandArt art(*map, clock.clock());
  art.update();
  art.rebuildIcons();
  struct Edit {
    const char* name;
    std::function<void(Map&)> apply;
  };
  const Edit edits[] = {
      {"nothing", [](Map&) {}},
      {"a label renamed", [](Map& m) { m.labels[0].text = "Eastmarch"; }},
      {"a town moved", [](Map& m) { m.markers[0].x += 30; }},
      {"a road bent", [](Map& m) { m.paths[0].points[1].y += 25; }},
      {"the vignette off", [](Map& m) { m.decor.vignette = false; }},
      {"the frame off", [](Map& m) { m.decor.frame = false; }},
      {"town names off", [](Map& m) { m.decor.cityNames = false; }},
      {"symbols off", [](Map& m) { m.decor.icons = false; }},
  };
  for (const Edit& e : edits) {
    e.apply(*map);
    // Each edit is first seen at the zoom the last one was left at, where the kept picture is found.
    for (const auto& [z, dx, dy] :
         {std::tuple{0.5, 90, 10}, {1.0, 37, -11}, {2.0, -500, -100}, {8.0, -1900, -700}, {0.5, 40, -20}}) {
      EXPECT_EQ(differences(planetFrame(art, *map, z, dx, dy, true), planetFrame(art, *map, z, dx, dy, false)), "")
          << "after " << e.name << ", zoom " << z << " at " << dx << "," << dy;
    }
  }
}

// While painting, the kept pictures are drawn again only round each repaint; the frames must not
// tell, at any zoom, with dabs one at a time or several between frames, across the seam too.
TEST(OverlandArt, TheKeptViewPictureFollowsPaintingAtEveryZoom) {
  art::testing::ensureGuiApp();
  auto map = dressedPlanet();
  ManualClock clock;
  OverlandArt art(*map, clock.clock());
  art.update();
  art.rebuildIcons();
  const auto dab = [&](double x, double y, double r, uint8_t value) {
    art.invalidate(stampDisk(map->terrain.data(), map->W, map->H, x, y, r, value, true));
    art.update();
  };
  for (const auto& [z, dx, dy] :
       {std::tuple{0.25, 60, 20}, {0.5, 90, 10}, {1.0, 37, -11}, {4.0, -300, -200}, {8.0, -1900, -700}}) {
    const auto same = [&, z = z, dx = dx, dy = dy](const char* after) {
      EXPECT_EQ(differences(planetFrame(art, *map, z, dx, dy, true), planetFrame(art, *map, z, dx, dy, false)), "")
          << "after " << after << ", zoom " << z;
    };
    same("nothing");
    dab(120, 90, 14, T::OCEAN);
    same("a dab of sea");
    dab(250, 110, 9, T::MOUNTAIN);
    dab(262, 118, 9, T::LAND);
    same("two dabs between frames");
    dab(298, 60, 10, T::WATER);
    same("a dab across the seam");
  }
}

TEST(TerrainSymbols, MountainsOnlyWhereTheWholeFootprintIsMountainAndSortedByY) {
  auto m = blankMap(400, 200, T::LAND);
  // A ridge 4 px wide (narrower than the 9.6 px footprint) and a massif 80 px wide.
  for (int y = 20; y < 180; ++y) {
    for (int x = 50; x < 54; ++x) m->terrain[static_cast<size_t>(y) * 400 + x] = T::MOUNTAIN;
    for (int x = 200; x < 280; ++x) m->terrain[static_cast<size_t>(y) * 400 + x] = T::MOUNTAIN;
  }
  const std::vector<Symbol> symbols = placeSymbols(*m, "parchment");
  int mountains = 0;
  for (const Symbol& s : symbols) {
    if (s.kind != SymbolKind::mountain) continue;
    ++mountains;
    const double halfWidth = 0.4 * 16 * 0.75;  // the footprint at this map's symbol unit
    EXPECT_GE(s.x, 200 + halfWidth - 1);
    EXPECT_LT(s.x, 280 - halfWidth + 1);
  }
  EXPECT_GT(mountains, 20);
  EXPECT_TRUE(std::is_sorted(symbols.begin(), symbols.end(), [](const Symbol& a, const Symbol& b) { return a.y < b.y; }));
  // Tufts grow on plain land in parchment and painted only.
  auto tufts = [](const std::vector<Symbol>& list) {
    return std::count_if(list.begin(), list.end(), [](const Symbol& s) { return s.kind == SymbolKind::tuft; });
  };
  EXPECT_GT(tufts(symbols), 0);
  EXPECT_EQ(tufts(placeSymbols(*m, "atlas")), 0);
}

TEST(Renderers, OverlandMapsGetAnOverlandRendererAndBattleMapsABattleRenderer) {
  ManualClock clock;
  auto world = blankMap(16, 8, T::OCEAN);
  EXPECT_NE(dynamic_cast<OverlandArt*>(rendererFor(*world, clock.clock()).get()), nullptr);
  world->level = Level::Battle;
  EXPECT_NE(dynamic_cast<BattleArt*>(rendererFor(*world, clock.clock()).get()), nullptr);
}

}  // namespace
}  // namespace tolva::render
