/*
 * Checks how export sizes are derived from a map and when a PNG is too large to hand over. The
 * default width and the height at a chosen width follow the map's shape. The size check refuses
 * anything over 12 MiB (12582912 bytes).
 */
#include "core/game/export-size.h"

#include <gtest/gtest.h>

#include "core/document/doc.h"

namespace tolva {
namespace {

TEST(ExportSize, DefaultWidthAndHeight) {
  struct Case {
    Mode mode;
    int W, H, defaultWidth, heightAt1024;
  } cases[] = {
      {Mode::Planet, 2048, 1024, 2048, 512},   {Mode::Planet, 600, 300, 1024, 512},
      {Mode::Planet, 8192, 4096, 4096, 512},   {Mode::Landmass, 3000, 1000, 3072, 341},
      {Mode::Landmass, 1536, 1000, 2048, 667},  // 1536 rounds halves upward; 666.67 rounds to 667
  };
  for (const Case& c : cases) {
    MapParams p;
    p.mode = c.mode;
    p.W = c.W;
    p.H = c.H;
    const auto map = createMap(p);
    EXPECT_EQ(defaultExportWidth(*map), c.defaultWidth) << c.W;
    // Height keeps the map's aspect at width 1024: 1000 * 1024 / 3000 = 341.3 gives 341, and 1000
    // * 1024 / 1536 = 666.7 gives 667.
    EXPECT_EQ(exportHeight(*map, 1024), c.heightAt1024) << c.W;
  }
}

TEST(ExportSize, PngsAboveTwelveMebibytesAreRefused) {
  EXPECT_EQ(pngSizeRefusal(12582912), std::nullopt);
  // One byte over the limit still prints as 12.0, because the size is shown in mebibytes to one
  // decimal.
  EXPECT_EQ(pngSizeRefusal(12582913), "The PNG is 12.0 MB; Tolva Map accepts at most 12 MB. Choose a smaller width.");
  EXPECT_EQ(pngSizeRefusal(20 * 1048576 + 104858), "The PNG is 20.1 MB; Tolva Map accepts at most 12 MB. Choose a smaller width.");
  EXPECT_EQ(megabytes(1572864, 2), "1.50");
}

}  // namespace
}  // namespace tolva
