// Light on battle maps: the stamps that shine and how far, the segment a door stamp closes, and
// the polygon a light reaches before walls stop it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/document/doc.h"
#include "core/document/geometry.h"

namespace tolva {

struct LightSource {
  std::string_view kind;   // the stamp kind that shines
  double range;            // grid squares at scale 1
  std::string_view color;  // AARRGGBB
};

inline constexpr std::array<LightSource, 5> LIGHT_SOURCES{{
    {"torch", 4, "ffffb46b"},
    {"campfire", 6, "ffff9a4a"},
    {"circle", 2.5, "ff74ff9c"},
    {"lightpanel", 4, "ff8fe9ff"},
    {"generator", 3, "ff6fd8ff"},
}};

struct Light {
  double x, y;  // map pixels, the stamp's centre
  double r;     // reach in map pixels: range x grid pixels x scale
  std::string_view color;
  std::string_view kind;
};

// The lights of a battle map's stamps, in stamp order.
std::vector<Light> lightSources(const Map& map);

// The two ends of a door or window stamp: one square (times its scale) long, centred on the stamp
// and lying along its rotation.
std::pair<Point, Point> doorSegment(const Map& map, const Stamp& s);

// The area lit by a light at (x, y) of reach r over a blocking raster (non-zero blocks): the ends
// of `rays` rays, clockwise on screen from due east, each stopping `into` pixels inside the first
// blocked pixel it meets or at the map's edge.
std::vector<Point> visibilityPolygon(const uint8_t* mask, int W, int H, double x, double y, double r, int rays = 720,
                                     double into = 3);

// The open space of a blocking raster in blocks of OPEN_BLOCK x OPEN_BLOCK pixels: for every block,
// how many blocks away (in rows or columns, whichever is more) the nearest one lies that holds a
// blocked pixel or reaches past the raster's edge, at most 255. A ray marching through open space
// may leap over the samples it cannot stop at.
inline constexpr int OPEN_BLOCK = 8;
struct OpenSpace {
  int cols = 0, rows = 0;
  std::vector<uint8_t> clear;  // cols x rows
};
OpenSpace openSpace(const uint8_t* mask, int W, int H);

// The same polygon as above, found faster where the light sees far over open ground; `open` is the
// raster's open space.
std::vector<Point> visibilityPolygon(const uint8_t* mask, const OpenSpace& open, int W, int H, double x, double y,
                                     double r, int rays = 720, double into = 3);

}  // namespace tolva
