/*
 * Tests how battle-map stamps are drawn on the overlay. It checks that a kind missing from the
 * catalog falls back to a stone disc one square across, and that every battle-scope kind leaves
 * visible pixels in each style. It also checks that tokens letter only two characters and follow
 * their show switch and the noTokens option, that an open door swings about its hinge, and that
 * the ink style adds no vignette. The overlay helper draws only the overlay onto a transparent
 * canvas of the map's size, and alphaAt reads single alpha bytes out of the RGBA result.
 */
#include "render/battle/battle-stamps.h"

#include <gtest/gtest.h>

#include "art/canvas-testing.h"
#include "battle-fixture.h"
#include "render/battle/battle-art.h"
#include "render/camera-pass.h"
#include "render/render-fixture.h"

namespace tolva::render {
namespace {

using test::battleMap;
using test::ManualClock;
using test::stampOf;

// The overlay alone, on a transparent canvas.
art::ImageData overlay(Map& map, const OverlayOptions& o = {}) {
  art::testing::ensureGuiApp();  // tokens are lettered
  // Each call builds a new clock and BattleArt, so two calls on an unchanged map are expected to
  // give identical bytes; the token test compares whole images on that basis.
  ManualClock clock;
  BattleArt art(map, clock.clock());
  art::Canvas2D c = makeCanvas(map.W, map.H);
  art.drawOverlay(c, o);
  return c.getImageData(0, 0, map.W, map.H);
}

// The data is RGBA, four bytes per pixel, rows of d.width pixels, and byte 3 of a pixel is its
// alpha. For example, in a 10-wide image pixel (2,1) has its alpha at byte (1*10+2)*4+3 = 51.
int alphaAt(const art::ImageData& d, int x, int y) { return d.data[(static_cast<size_t>(y) * d.width + x) * 4 + 3]; }

TEST(BattleOverlay, AKindTheCatalogLacksIsAStoneDiscOneSquareAcross) {
  auto m = battleMap(4, 4);
  m->stamps = {stampOf("mystery", 140, 140)};
  // stampSize counts squares: an unknown kind takes one square, a tree takes two.
  EXPECT_EQ(stampSize("mystery"), 1);
  EXPECT_EQ(stampSize("tree"), 2);
  const art::ImageData d = overlay(*m);
  // Radius half of half a square: 17.5 px, plus half the outline.
  EXPECT_EQ(alphaAt(d, 140 + 15, 140), 255);
  // 15 px out lies inside the 17.5 px radius. 21 px out is already clear, so half the outline is
  // under 3.5 px.
  EXPECT_EQ(alphaAt(d, 140 + 21, 140), 0);
}

TEST(BattleOverlay, EveryBattleKindDrawsSomethingInEveryStyle) {
  art::testing::ensureGuiApp();
  for (const StampKind& k : STAMPS) {
    // Only battle-scope kinds are drawn by drawBattleStamp, so kinds of any other scope are
    // skipped.
    if (k.scope != StampScope::battle) continue;
    for (const char* style : {"painted", "ink", "night", "scifi"}) {
      art::Canvas2D c = makeCanvas(200, 200);
      Stamp s = stampOf(std::string(k.key), 100, 100);
      s.label = "Bo";
      drawBattleStamp(c, k.key, 100, 100, 70, 0.3, style, 12345, s);
      const art::ImageData d = c.getImageData(0, 0, 200, 200);
      int drawn = 0;
      // Starting at byte 3 and stepping by 4 visits only alpha bytes, so this counts the pixels
      // that are not fully transparent.
      for (size_t i = 3; i < d.data.size(); i += 4) drawn += d.data[i] != 0;
      // More than 40 of the 40000 pixels must be drawn, so a few stray edge pixels are not enough
      // to pass.
      EXPECT_GT(drawn, 40) << k.key << " " << style;
    }
  }
}

TEST(BattleOverlay, TokensShowTwoCharactersAndFollowTheirSwitches) {
  auto m = battleMap(4, 4);
  Stamp token = stampOf("token", 140, 140);
  token.label = "Gandalf";
  m->stamps = {token};
  const art::ImageData full = overlay(*m);
  EXPECT_EQ(alphaAt(full, 140, 140), 255);
  m->stamps[0].label = "Ga";
  // "Gandalf" and "Ga" give identical bytes, so only the first two characters of a label are
  // lettered.
  EXPECT_EQ(overlay(*m).data, full.data);
  m->stamps[0].label.reset();  // "?"
  // With no label the token draws something else.
  EXPECT_NE(overlay(*m).data, full.data);
  // Tokens have their own switch, and the export can leave them out.
  OverlayOptions tokensOnly;
  // The first four switches are off and only the fifth is on, yet the token still draws, so tokens
  // answer to the fifth switch alone.
  tokensOnly.show = {false, false, false, false, true};
  EXPECT_EQ(alphaAt(overlay(*m, tokensOnly), 140, 140), 255);
  OverlayOptions none;
  none.noTokens = true;
  EXPECT_EQ(alphaAt(overlay(*m, none), 140, 140), 0);
}

TEST(BattleOverlay, AnOpenDoorSwingsAboutItsHinge) {
  auto m = battleMap(4, 4);
  m->stamps = {stampOf("door", 140, 140)};
  const art::ImageData closed = overlay(*m);
  m->stamps[0].open = true;
  const art::ImageData open = overlay(*m);
  // 165 is 25 px right of the door's centre: covered while closed, clear once open.
  EXPECT_EQ(alphaAt(closed, 165, 140), 255);
  EXPECT_EQ(alphaAt(open, 165, 140), 0);
  // 108 is 32 px left of the centre and stays drawn when open, so the hinge is on the left end.
  EXPECT_EQ(alphaAt(open, 108, 140), 255);  // the hinge end stays
}

TEST(BattleOverlay, InkNeverDrawsAVignette) {
  ManualClock clock;
  auto m = battleMap(5, 4, M::STONE);
  BattleArt art(*m, clock.clock());
  auto corner = [&](bool decor) {
    // update runs before each photo, so both photos are drawn from the same state and differ only
    // in the decor flag.
    art.update();
    art::Canvas2D c = makeCanvas(m->W, m->H);
    drawPhoto(c, *m, art, {}, decor);
    return c.getImageData(0, 0, m->W, m->H).data;
  };
  EXPECT_NE(corner(true), corner(false));  // painted darkens its corners
  m->style = "ink";
  // Once the style is ink, drawing with or without decor gives the same bytes.
  EXPECT_EQ(corner(true), corner(false));
}

}  // namespace
}  // namespace tolva::render
