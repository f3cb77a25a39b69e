// Custom stamp pictures: decoding the project's data URLs once, fitting a picture into its
// square, and both renderers drawing a stamp's asset.
#include "render/custom-stamps.h"

#include <gtest/gtest.h>

#include <numbers>

#include "art/pixels/picture-codec.h"
#include "render/render-fixture.h"
#include "render/renderer.h"

namespace tolva::render {
namespace {

// A data URL of a W x H picture of one opaque colour.
std::string pictureUrl(int W, int H, Rgb c) {
  // Every byte starts at 255, so each pixel is opaque and the loop below only overwrites the
  // colour channels.
  Picture p{W, H, std::vector<uint8_t>(static_cast<size_t>(W) * H * 4, 255)};
  for (size_t n = 0; n < p.rgba.size(); n += 4) {
    p.rgba[n] = c.r;
    p.rgba[n + 1] = c.g;
    p.rgba[n + 2] = c.b;
  }
  return pngDataUrl(p);
}

std::array<uint8_t, 4> pixel(const art::Canvas2D& c, int x, int y) {
  // Reads a one-pixel region, so the returned bytes are that pixel's R, G, B and A.
  const art::ImageData d = c.getImageData(x, y, 1, 1);
  return {d.data[0], d.data[1], d.data[2], d.data[3]};
}

TEST(ImageCache, DecodesOnceAndKeepsBrokenPicturesAbsent) {
  ImageCache cache;
  const std::string url = pictureUrl(4, 2, {200, 0, 0});
  const QImage* first = cache.image(url);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->size(), QSize(4, 2));
  // The second request returns the same pointer, which shows the cache decodes a URL once and
  // hands back the stored image after that.
  EXPECT_EQ(cache.image(url), first);
  // Each of these fails to decode: an empty string, a base64 payload that is not a valid PNG, a
  // payload that is not base64, and a URL that is not a data URL. All of them come back as
  // nullptr.
  for (const char* broken : {"", "data:image/png;base64,AAAA", "data:image/png,plain", "http://example.com/a.png"})
    EXPECT_EQ(cache.image(broken), nullptr) << broken;
}

TEST(DrawCustom, FitsThePictureIntoItsSquareKeepingItsShape) {
  ImageCache cache;
  art::Canvas2D canvas(100, 100);
  Stamp s{.id = "st", .kind = "custom", .x = 50, .y = 50};
  drawCustom(canvas, cache.image(pictureUrl(4, 2, {200, 0, 0})), s, 40);  // 40 x 20
  EXPECT_EQ(pixel(canvas, 50, 50), (std::array<uint8_t, 4>{200, 0, 0, 255}));
  // x = 32 is 18 px left of the centre, inside the 20 px half width.
  EXPECT_EQ(pixel(canvas, 32, 50)[0], 200);
  EXPECT_EQ(pixel(canvas, 50, 35)[3], 0);  // above the picture's half height of 10
  s.rot = std::numbers::pi / 2;  // turned upright: 20 wide, 40 high
  art::Canvas2D turned(100, 100);
  drawCustom(turned, cache.image(pictureUrl(4, 2, {200, 0, 0})), s, 40);
  // Turned upright, the half height is 20, so 15 px above the centre is still red.
  EXPECT_EQ(pixel(turned, 50, 35)[0], 200);
  // 15 px left of the centre is beyond the new half width of 10, so it is clear.
  EXPECT_EQ(pixel(turned, 35, 50)[3], 0);
  drawCustom(turned, nullptr, s, 40);  // nothing to draw, nothing drawn
}

TEST(CustomStamps, BothRenderersDrawTheStampsAsset) {
  struct Case {
    Level level;
    double size;
  };
  // Each level has its own size value for the stamp, and both renderers are expected to centre the
  // asset on (105,70).
  for (const Case c : {Case{Level::World, 40}, Case{Level::Battle, 1}}) {
    MapParams p;
    p.level = c.level;
    p.mode = Mode::Flat;
    p.W = 210;
    p.H = 140;
    p.gridPx = 70;
    auto map = createMap(p);
    map->stamps.push_back(Stamp{.id = "st_1", .kind = "custom", .x = 105, .y = 70, .size = c.size, .asset = "crest"});
    Project project = createProject(map);
    project.setAsset("crest", pictureUrl(8, 8, {10, 200, 30}));
    test::ManualClock clock;
    // This renderer gets the project's assets, so the stamp's asset name "crest" resolves to the
    // green picture.
    const auto art = rendererFor(*map, clock.clock(), assetsOf(project));
    art::Canvas2D canvas(210, 140);
    art->drawOverlay(canvas, {});
    EXPECT_EQ(pixel(canvas, 105, 70), (std::array<uint8_t, 4>{10, 200, 30, 255})) << toString(c.level);
    art::Canvas2D without(210, 140);
    rendererFor(*map, clock.clock())->drawOverlay(without, {});
    // Without the assets the same stamp does not show the asset's colour, so that colour really
    // comes from the asset.
    EXPECT_NE(pixel(without, 105, 70), (std::array<uint8_t, 4>{10, 200, 30, 255}));
  }
}

}  // namespace
}  // namespace tolva::render
