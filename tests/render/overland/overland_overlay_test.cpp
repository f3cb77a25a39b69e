// The vector overlay of the overland renderer: paths, stamps, markers, labels and decorations,
// checked by where their pixels land on an otherwise empty surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/document/map-layout.h"
#include "render/overland/overland-art.h"
#include "render/overland/overland-decor.h"
#include "render/overland/overland-labels.h"
#include "render/render-fixture.h"
#include "art/canvas-testing.h"

namespace tolva::render {
namespace {

using test::blankMap;
using test::ManualClock;

constexpr const char* STYLES[] = {"parchment", "painted", "atlas"};
constexpr int W = 480, H = 320;

// One of each thing, kept clear of the map's edges and of the corners the decor uses.
std::shared_ptr<Map> fixtureMap(const std::string& style) {
  auto m = blankMap(W, H, T::LAND, style);
  m->kmPerPx = 5;
  m->paths.push_back({"p1", "road", 6, {{150, 60}, {220, 80}, {300, 60}}});
  m->paths.push_back({"p2", "river", 8, {{140, 120}, {200, 130}, {260, 120}, {320, 140}}, "R. Ash"});
  double x = 150;
  for (const char* tier : {"hamlet", "town", "city", "capital"}) {
    Marker mk{"mk" + std::string(tier), "city", x, 180, tier};
    mk.tier = tier;
    m->markers.push_back(mk);
    x += 40;
  }
  Marker poi{"mkp", "poi", 330, 180, "Old Keep"};
  poi.icon = "ruin";
  m->markers.push_back(poi);
  m->stamps.push_back({"st1", "castle", 360, 100});
  m->labels.push_back({"lb1", "Westmarch", 240, 230, 16, 0, "region"});
  m->labels.push_back({"lb2", "Grey Sea", 240, 260, 14, 0, "sea"});
  m->labels.push_back({"lb3", "Harrow", 330, 70, 12, 0, "city"});
  m->labels.push_back({"lb4", "a note", 150, 260, 10, 0, "note"});
  return m;
}

struct Drawn {
  art::ImageData px;
  bool at(int x, int y) const { return px.data[(static_cast<size_t>(y) * px.width + x) * 4 + 3] > 0; }
  bool operator==(const Drawn& o) const { return px.data == o.px.data; }
  // Whether every drawn pixel passes `inside`.
  bool onlyWhere(const std::function<bool(int, int)>& inside) const {
    for (int y = 0; y < px.height; ++y)
      for (int x = 0; x < px.width; ++x)
        if (at(x, y) && !inside(x, y)) return false;
    return true;
  }
  bool any() const {
    for (size_t i = 3; i < px.data.size(); i += 4)
      if (px.data[i]) return true;
    return false;
  }
};

// The overlay alone, on a transparent surface the size of the map.
Drawn overlay(Map& map, LayerSwitches show, bool decor) {
  art::testing::ensureGuiApp();  // lettering needs the font database
  ManualClock clock;
  OverlandArt art(map, clock.clock());
  art::Canvas2D c(map.W, map.H);
  OverlayOptions o;
  o.show = show;
  o.decor = decor;
  art.drawOverlay(c, o);
  return {c.getImageData(0, 0, map.W, map.H)};
}

constexpr LayerSwitches NONE{false, false, false, false};
constexpr LayerSwitches ALL{};

LayerSwitches only(bool LayerSwitches::*layer) {
  LayerSwitches s = NONE;
  s.*layer = true;
  return s;
}

void allDecorOff(Map& m) {
  m.decor.compass = m.decor.scaleBar = m.decor.frame = m.decor.vignette = false;
}

TEST(OverlandOverlay, TheSameMapDrawsTheSamePixelsTwice) {
  for (const char* style : STYLES) {
    auto m = fixtureMap(style);
    EXPECT_EQ(overlay(*m, ALL, true), overlay(*m, ALL, true)) << style;
  }
}

TEST(OverlandOverlay, EachLayerSwitchDrawsOnlyItsOwnThings) {
  for (const char* style : STYLES) {
    auto m = fixtureMap(style);
    EXPECT_FALSE(overlay(*m, NONE, false).any()) << style;
    // Markers: the row of settlements and the point of interest, their names included.
    const Drawn markers = overlay(*m, only(&LayerSwitches::markers), false);
    EXPECT_TRUE(markers.at(150, 180) && markers.at(270, 180) && markers.at(330, 180)) << style;
    EXPECT_TRUE(markers.onlyWhere([](int, int y) { return y > 160 && y < 210; })) << style;
    // Paths: the road and the river, between x 140 and 320 and y 50 and 150.
    const Drawn paths = overlay(*m, only(&LayerSwitches::paths), false);
    EXPECT_TRUE(paths.at(185, 70) && paths.at(170, 125)) << style;  // curves run through the midpoints
    EXPECT_TRUE(paths.onlyWhere([](int x, int y) { return x > 130 && x < 330 && y > 50 && y < 150; })) << style;
    // Stamps: the castle around (360, 100).
    const Drawn stamps = overlay(*m, only(&LayerSwitches::stamps), false);
    EXPECT_TRUE(stamps.at(360, 100)) << style;
    EXPECT_TRUE(stamps.onlyWhere([](int x, int y) { return std::abs(x - 360) < 30 && std::abs(y - 100) < 35; }))
        << style;
  }
}

TEST(OverlandOverlay, ALabelStaysInsideItsBox) {
  art::testing::ensureGuiApp();
  for (const char* style : STYLES) {
    auto m = fixtureMap(style);
    m->paths.clear();
    for (const Label& l : m->labels) {
      auto one = blankMap(W, H, T::LAND, style);
      one->labels = {l};
      const Drawn d = overlay(*one, only(&LayerSwitches::labels), false);
      art::Canvas2D probe(1, 1);
      const double width = drawLabel(probe, l, fontsFor(style), look(style), style);
      const double halo = 0.11 * l.size + 1;  // half the halo's stroke, and antialiasing
      EXPECT_GT(width, 2 * l.size) << l.text;
      EXPECT_TRUE(d.any()) << style << " " << l.text;
      EXPECT_TRUE(d.onlyWhere([&](int x, int y) {
        return std::abs(x + 0.5 - l.x) <= width / 2 + halo && std::abs(y + 0.5 - l.y) <= l.size + halo;
      })) << style << " " << l.text;
    }
  }
}

TEST(OverlandOverlay, LabelAndNameSwitchesOfTheMap) {
  auto m = fixtureMap("parchment");
  m->markers.resize(1);  // the hamlet at (150, 180); its name appears to its right
  m->markers[0].name = "Brindle";
  const Drawn named = overlay(*m, ALL, false);
  m->decor.cityNames = false;
  const Drawn unnamed = overlay(*m, ALL, false);
  EXPECT_TRUE(named.at(150, 180) && unnamed.at(150, 180));  // the marker stays
  bool nameGone = false;
  for (int x = 160; x < 200; ++x) nameGone |= named.at(x, 179) && !unnamed.at(x, 179);
  EXPECT_TRUE(nameGone);
  // Labels off removes the labels and the river's name, and only those.
  m->decor.labels = false;
  const Drawn noLabels = overlay(*m, ALL, false);
  EXPECT_FALSE(noLabels.at(240, 230));
  EXPECT_TRUE(unnamed.at(240, 230));
  m->labels.clear();
  m->paths[1].name.clear();
  m->decor.labels = true;
  EXPECT_EQ(overlay(*m, ALL, false), noLabels);
}

TEST(OverlandOverlay, EachDecorFlagSwitchesExactlyItsPart) {
  const double mm = std::min(W, H), t = std::max(2.0, 0.004 * mm);
  const ScaleBarLength bar = scaleBarLength(W, 5);
  struct Case {
    const char* name;
    bool Decor::*flag;
    std::function<bool(int, int)> inside;
    std::pair<int, int> probe;  // a pixel the part must draw
  };
  const Case cases[] = {
      {"compass", &Decor::compass,
       [&](int x, int y) { return std::hypot(x + 0.5 - 0.1 * mm, y + 0.5 - (H - 0.12 * mm)) <= 0.07 * mm + 12; },
       {static_cast<int>(0.1 * mm), static_cast<int>(H - 0.12 * mm)}},
      {"scale bar", &Decor::scaleBar,
       [&](int x, int y) {
         return x >= W - 0.06 * mm - bar.lengthPx - 40 && x <= W - 0.06 * mm + 2 && y >= H - 0.06 * mm - 0.03 * mm - 4 &&
                y <= H - 0.06 * mm + 0.012 * mm + 2;
       },
       {static_cast<int>(W - 0.06 * mm - bar.lengthPx / 8), static_cast<int>(H - 0.06 * mm + 0.006 * mm)}},
      {"frame", &Decor::frame,
       [&](int x, int y) { return std::min({x, y, W - 1 - x, H - 1 - y}) <= 4.3 * t + 1; },
       {1, H / 2}},
      {"vignette", &Decor::vignette,
       [&](int x, int y) { return std::hypot(x + 0.5 - W / 2.0, y + 0.5 - H / 2.0) >= 0.35 * mm - 1; },
       {0, 0}},
  };
  for (const char* style : STYLES) {
    auto m = blankMap(W, H, T::LAND, style);
    m->kmPerPx = 5;
    allDecorOff(*m);
    EXPECT_FALSE(overlay(*m, ALL, true).any()) << style;
    for (const Case& c : cases) {
      allDecorOff(*m);
      m->decor.*c.flag = true;
      const Drawn d = overlay(*m, ALL, true);
      EXPECT_TRUE(d.at(c.probe.first, c.probe.second)) << style << " " << c.name;
      EXPECT_TRUE(d.onlyWhere(c.inside)) << style << " " << c.name;
      EXPECT_FALSE(overlay(*m, ALL, false).any()) << style << " " << c.name << " without decor";
    }
  }
}

// A label where the compass rose belongs keeps every pixel: the rose goes where no lettering is.
TEST(OverlandOverlay, TheCompassRoseNeverCoversALabel) {
  for (const char* style : STYLES) {
    auto m = blankMap(W, H, T::LAND, style);
    allDecorOff(*m);
    const double mm = std::min(W, H);
    m->labels.push_back({"lb", "Southern Ocean", 0.1 * mm + 20, H - 0.12 * mm, 16, 0, "sea"});
    const Drawn plain = overlay(*m, ALL, true);
    m->decor.compass = true;
    const Drawn rose = overlay(*m, ALL, true);
    const Rect box = labelBox(m->labels[0]);
    int changed = 0, underLabel = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const size_t at = (static_cast<size_t>(y) * W + x) * 4;
        if (std::equal(&plain.px.data[at], &plain.px.data[at] + 4, &rose.px.data[at])) continue;
        ++changed;
        underLabel += x + 1 > box.x0 && x < box.x1 && y + 1 > box.y0 && y < box.y1;
      }
    EXPECT_GT(changed, 200) << style << ": the rose is drawn";
    EXPECT_EQ(underLabel, 0) << style;
  }
}

TEST(OverlandOverlay, NothingCrossesIntoTheFrame) {
  auto m = fixtureMap("parchment");
  allDecorOff(*m);
  m->decor.frame = true;
  const double band = 4 * std::max(2.0, 0.004 * std::min(W, H));
  m->labels.push_back({"edge", "Far North", 8, 8, 20, 0, "region"});
  m->paths.push_back({"p3", "road", 6, {{-20, 160}, {60, 160}}});
  const Drawn framed = overlay(*m, ALL, true);
  // Only the two frame lines are drawn in the band: the outer one and the inner hairline.
  for (int x = 2 * static_cast<int>(band / 4) + 2; x < band - 2; ++x) EXPECT_FALSE(framed.at(x, 160)) << x;
  EXPECT_TRUE(framed.at(static_cast<int>(band) + 2, 160));  // the road goes on inside
  // Without decor, content runs to the edge.
  EXPECT_TRUE(overlay(*m, ALL, false).at(6, 160));
}

// A bare parchment planet W wide without decorations, with a road across its seam.
std::shared_ptr<Map> planetWithSeamRoad() {
  MapParams p;
  p.W = W;
  p.style = "parchment";
  p.seed = 3;
  auto m = createMap(p);
  allDecorOff(*m);
  m->paths.push_back({"seam", "road", 6, {{W - 30.0, 100}, {W + 30.0, 100}}});
  return m;
}

TEST(OverlandOverlay, OnAPlanetThingsCutByTheSeamContinueOnTheOtherSide) {
  auto m = planetWithSeamRoad();
  m->labels.push_back({"lb", "Across", 4, 180, 18, 0, "city"});
  Marker c{"mk", "city", W - 2.0, 60};
  c.tier = "capital";
  m->markers.push_back(c);
  const Drawn d = overlay(*m, ALL, false);
  EXPECT_TRUE(d.at(W - 20, 100) && d.at(20, 100));  // the road on both sides
  EXPECT_TRUE(d.at(1, 60) && d.at(W - 4, 60));      // the marker's two halves
  bool labelRight = false;
  for (int x = W - 30; x < W; ++x) labelRight |= d.at(x, 180);
  EXPECT_TRUE(labelRight);
  // A map that does not wrap cuts them.
  m->mode = Mode::Flat;
  EXPECT_FALSE(overlay(*m, ALL, false).at(20, 100));
}

// A planet's picture keeps its frame, but what crosses the seam is not cut at the frame's side lines:
// each half runs to its edge, so the two edges join whole. The top and bottom still stop at the frame.
TEST(OverlandOverlay, OnAFramedPlanetWhatCrossesTheSeamRunsToBothEdges) {
  auto m = planetWithSeamRoad();
  m->decor.frame = true;
  const double band = 4 * std::max(2.0, 0.004 * (W / 2));  // a planet is half as high as wide
  m->paths.push_back({"top", "road", 6, {{100, -20}, {100, 60}}});
  m->labels.push_back({"lb", "Across the Seam", 0, 180, 18, 0, "city"});
  const Drawn d = overlay(*m, ALL, true);
  const int inside = static_cast<int>(band) - 2;  // between the frame's two lines
  EXPECT_TRUE(d.at(inside, 100) && d.at(W - 1 - inside, 100));  // the road at both edges
  bool left = false, right = false;
  for (int y = 170; y < 190; ++y) {
    left |= d.at(inside, y);
    right |= d.at(W - 1 - inside, y);
  }
  EXPECT_TRUE(left && right);  // the label's two halves
  EXPECT_FALSE(d.at(100, inside));  // the road from the north stops at the frame
  EXPECT_TRUE(d.at(1, 140));        // and the frame line is there
}

TEST(OverlandOverlay, KeptLetteringFollowsPansAndEdits) {
  art::testing::ensureGuiApp();
  auto m = blankMap(W, H, T::LAND, "parchment");
  m->labels.push_back({"lb", "Westmarch", 200, 120, 20, 0.3, "region"});
  Marker c{"mk", "city", 120, 200, "Harrow"};
  m->markers.push_back(c);
  ManualClock clock;
  OverlandArt art(*m, clock.clock());
  auto draw = [&](double dx, double dy) {
    art::Canvas2D out(W, H);
    out.setTransform(0.75, 0, 0, 0.75, dx, dy);
    art.drawOverlay(out, {});
    return out.getImageData(0, 0, W, H);
  };
  // A pan by whole pixels moves the kept pictures by exactly as much.
  const art::ImageData before = draw(0, 0), panned = draw(13, 7);
  for (int y = 0; y + 7 < H; ++y)
    for (int x = 0; x + 13 < W; ++x)
      for (int k = 0; k < 4; ++k)
        ASSERT_EQ(before.data[(static_cast<size_t>(y) * W + x) * 4 + k],
                  panned.data[(static_cast<size_t>(y + 7) * W + x + 13) * 4 + k])
            << x << "," << y;
  // An edited label or name shows at once, as a renderer that never drew before shows it.
  m->labels[0].text = "Eastmarch";
  m->markers[0].name = "Harrowgate";
  const art::ImageData edited = draw(0, 0);
  EXPECT_NE(edited.data, before.data);
  OverlandArt fresh(*m, clock.clock());
  art::Canvas2D out(W, H);
  out.setTransform(0.75, 0, 0, 0.75, 0, 0);
  fresh.drawOverlay(out, {});
  EXPECT_EQ(out.getImageData(0, 0, W, H).data, edited.data);
}

TEST(OverlandOverlay, PathsAndFootprintsOfTheEdgeCases) {
  auto m = blankMap(W, H, T::LAND, "parchment");
  m->paths.push_back({"dot", "road", 10, {{100, 100}}});
  EXPECT_FALSE(overlay(*m, ALL, false).any());
  // A two-point river is one piece at half its width: 20 wide draws 10 pixels across.
  m->paths = {{"r", "river", 20, {{100, 100}, {300, 100}}}};
  const Drawn river = overlay(*m, ALL, false);
  int across = 0;
  for (int y = 80; y < 120; ++y) across += river.px.data[(static_cast<size_t>(y) * W + 200) * 4 + 3] > 128;
  EXPECT_EQ(across, 10);
  // A crop the table does not know grows green; a building without a kind is a house.
  m->paths.clear();
  m->style = "painted";
  Stamp field{"f", "field", 200, 150};
  field.w = 40;
  field.h = 30;
  field.crop = "rye";
  m->stamps = {field};
  const Drawn rye = overlay(*m, ALL, false);
  m->stamps[0].crop = "green";
  EXPECT_EQ(overlay(*m, ALL, false), rye);
  Stamp house{"b", "building", 200, 150};
  house.w = 30;
  house.h = 20;
  m->stamps = {house};
  const Drawn plain = overlay(*m, ALL, false);
  m->stamps[0].b = "house";
  EXPECT_EQ(overlay(*m, ALL, false), plain);
}

TEST(OverlandOverlay, StampSeedsFoldTheIdWithWrapAround) {
  EXPECT_EQ(hashId(""), 7u);
  EXPECT_EQ(hashId("a"), 1711317138u);
  EXPECT_EQ(hashId("st_1"), 3925748860u);  // past 2^32 on the second character
}

TEST(OverlandLabels, RegionNamesShowInCapitalsExceptPainted) {
  const Label l{"lb", "Westmarch", 0, 0, 18, 0, "region"};
  EXPECT_EQ(shownLabelText(l, "parchment"), "WESTMARCH");
  EXPECT_EQ(shownLabelText(l, "atlas"), "WESTMARCH");
  EXPECT_EQ(shownLabelText(l, "painted"), "Westmarch");
  EXPECT_EQ(shownLabelText({"lb", "Grey Sea", 0, 0, 18, 0, "sea"}, "atlas"), "Grey Sea");
}

TEST(OverlandDecor, ScaleBarPicksARoundLength) {
  struct Case {
    double W, kmPerPx, nice;
    const char* caption;
  };
  const Case cases[] = {
      {1000, 730 / 160.0, 500, "500 km"}, {1000, 0.3 / 160, 0.2, "200 m"}, {1000, 1 / 160.0, 1, "1 km"},
      {1000, 20 / 160.0, 20, "20 km"},   {1000, 99 / 160.0, 50, "50 km"},
  };
  for (const Case& c : cases) {
    const ScaleBarLength s = scaleBarLength(c.W, c.kmPerPx);
    EXPECT_NEAR(s.nice, c.nice, 1e-9 * c.nice) << c.caption;
    EXPECT_NEAR(s.lengthPx, c.nice / c.kmPerPx, 1e-6) << c.caption;
    EXPECT_EQ(scaleBarCaption(s.nice), c.caption);
  }
}

}  // namespace
}  // namespace tolva::render
