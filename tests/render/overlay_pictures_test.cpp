// Kept pictures of overlay parts: what a copy shows must be what drawing directly shows, whatever
// the zoom, pan or number of places the same part is copied to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "render/overlay-pictures.h"

namespace tolva::render {
namespace {

constexpr int SURFACE_W = 300, SURFACE_H = 200;
const QRectF PART(0, 0, 400, 300);  // map pixels

// Discs, lines and a box edge over the whole part, so any misplaced or stale piece shows; all of
// it inside the part, as the pictures require.
void drawPart(art::Canvas2D& c) {
  c.setFillStyle("rgba(40,90,160,0.8)");
  for (int k = 0; k < 12; ++k) {
    c.beginPath();
    c.arc(20 + 31 * k, 15 + 23 * k, 9, 0, 6.283185307179586);
    c.fill();
  }
  c.setStrokeStyle("#a33");
  c.setLineWidth(1.5);
  c.setLineCap("round");
  c.setLineJoin("round");
  c.beginPath();
  for (int k = 0; k < 30; ++k) {
    c.moveTo(10 + 12 * k, 10);
    c.lineTo(390 - 11 * k, 290);
  }
  c.stroke();
  c.strokeRect(2, 2, 396, 296);
}

// The part at scale z with the map's corner at device (dx, dy), whole pixels.
art::ImageData frame(OverlayPictures* kept, double z, int dx, int dy) {
  art::Canvas2D out(SURFACE_W, SURFACE_H);
  out.setTransform(z, 0, 0, z, dx, dy);
  if (kept)
    kept->draw(out, "part", PART, drawPart);
  else
    drawPart(out);
  return out.getImageData(0, 0, SURFACE_W, SURFACE_H);
}

// How many pixels of two frames differ by more than antialiasing's rounding in some channel.
int differingPixels(const art::ImageData& a, const art::ImageData& b) {
  int n = 0;
  for (size_t i = 0; i < a.data.size(); i += 4) {
    int most = 0;
    for (size_t k = i; k < i + 4; ++k) most = std::max(most, std::abs(a.data[k] - b.data[k]));
    n += most > 8;
  }
  return n;
}

struct View {
  double z;
  int dx, dy;
};

TEST(OverlayPictures, CopiesShowWhatDrawingDirectlyShows) {
  // At 0.5 the part is one picture; at 8 and 12 it is far larger than a picture may be, so it is
  // kept as pieces around the surface: pans within the margin, beyond it, back again, and two
  // places in turn (as the copies either side of a planet's seam) must all show the drawing.
  const View views[] = {{0.5, 10, 20},      {0.5, -40, 7},      {8, -1000, -800},  {8, -1003, -811},
                        {8, -1400, -800},   {8, -1000, -800},   {8, -2900, -2300}, {8, -1000, -800},
                        {8, -2900, -2300},  {12, -2000, -1500}, {12, 100, 50},     {12, -4500, -3400}};
  OverlayPictures kept;
  // A stroke may come out a pixel apart between surfaces; a misplaced or stale piece differs along
  // every edge it shows.
  constexpr int STRAY_PIXELS = 4;
  for (const View& v : views)
    EXPECT_LE(differingPixels(frame(&kept, v.z, v.dx, v.dy), frame(nullptr, v.z, v.dx, v.dy)), STRAY_PIXELS)
        << "zoom " << v.z << " at " << v.dx << "," << v.dy;
}

TEST(OverlayPictures, APartOffTheSurfaceDrawsNothing) {
  OverlayPictures kept;
  int calls = 0;
  art::Canvas2D out(SURFACE_W, SURFACE_H);
  out.setTransform(8, 0, 0, 8, 5000, 0);
  kept.draw(out, "part", PART, [&](art::Canvas2D&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tolva::render
