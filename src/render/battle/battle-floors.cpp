/*
 * Turns a texel (pixel position, grid size, two noise values, a pixel hash and the seed) into a
 * colour for one floor or wall pixel. `material` and `inkFloor` dispatch on the material id, and
 * the wall functions on the wall type and whether the pixel is an edge. The painted and ink
 * versions share `flagAt` and `plankWidth`, so a material's flag and plank joints fall on the same
 * pixels in both looks.
 */
#include "render/battle/battle-floors.h"

#include <algorithm>
#include <cmath>

#include "core/procgen/noise.h"

namespace tolva::render {

namespace {

// Returned by `material` for any id outside 0-13.
constexpr Rgb MAGENTA{200, 0, 200};
constexpr Rgb OUTLINE{18, 16, 14};

double hashAt(double x, double y, int32_t seed) { return hash2(x, y, seed); }
// For negative n, fmod gives -1, which also counts as odd.
bool odd(double n) { return std::fmod(n, 2) != 0; }
// A grey c with the green lowered by dg and the blue by db.
Rgb shades(double c, double dg, double db) { return {c, c - dg, c - db}; }

// Square flags in rows, every odd row shifted by half a flag.
struct Flag {
  double sx, off, lx, ly, col, row;
};
// With g = 70, sx = 35. At y = 40 the row is 1, which is odd, so off = 17. At x = 10 that gives lx
// = 27 and col = 0.
Flag flagAt(const Texel& t) {
  const double sx = std::max(6.0, std::floor(t.g / 2));
  const double row = std::floor(t.y / sx);
  const double off = odd(row) ? std::floor(sx / 2) : 0;
  return {sx, off, modp(t.x + off, sx), modp(t.y, sx), std::floor((t.x + off) / sx), row};
}

// With g = 70 a plank is 17 px wide; it is never narrower than 4 px.
double plankWidth(double g) { return std::max(4.0, std::floor(g / 4)); }

Rgb grass(const Texel& t) {
  // The low noise picks the base green. Pixel hashes beyond ±0.43 or ±0.46 add sparse light or
  // dark blades, and the fine noise then brightens the colour.
  const double s = clamp01(0.5 + 1.3 * t.v);
  Rgb c{mix(70, 104, s), mix(112, 146, s), mix(48, 64, s)};
  if (t.h > 0.43)
    c = {c.r + 22, c.g + 30, c.b + 8};  // light blades
  else if (t.h < -0.46)
    c = {c.r - 18, c.g - 20, c.b - 10};  // dark blades
  return {c.r + 18 * t.f, c.g + 22 * t.f, c.b + 8 * t.f};
}

Rgb dirt(const Texel& t) {
  // One hash per 4 x 4 cell, so a pebble covers its whole cell.
  if (hashAt(t.x >> 2, t.y >> 2, t.seed) < 0.025) return {158, 146, 132};  // 4 x 4 px pebbles
  return {130 + 30 * t.v + 14 * t.h, 100 + 26 * t.v + 12 * t.h, 70 + 20 * t.v + 10 * t.h};
}

Rgb flagstone(const Texel& t) {
  const Flag fl = flagAt(t);
  // Grout is 2 px along the top and left of each flag. The flag's tone comes from a hash of its
  // column and row, so every flag is uniform apart from the noise.
  if (fl.lx < 2 || fl.ly < 2) return {64, 62, 58};
  return shades(118 + 44 * hashAt(fl.col, fl.row, t.seed) + 18 * t.v + 10 * t.h, 4, 10);
}

Rgb planks(const Texel& t) {
  // Boards are two squares long (140 px at g = 70). Each row is pushed sideways by a hashed
  // offset, so the end joints of neighbouring rows do not line up.
  const double pw = plankWidth(t.g), L = 2 * t.g;
  const double row = std::floor(t.y / pw);
  const double off = std::floor(hashAt(row, 1, t.seed) * L);
  const double seg = std::floor((t.x + off) / L);
  if (modp(t.x + off, L) < 1.5 || modp(t.y, pw) < 1) return {58, 36, 20};
  // One tone per board, from the hash of its row and segment.
  const double k = 0.82 + 0.3 * hashAt(row, seg, t.seed);
  // Hashing 8-px columns of a single row gives short streaks along x.
  const double grain = 10 * hashAt(t.x >> 3, t.y, t.seed);
  return {(150 + grain) * k, (104 + 0.6 * grain) * k, (62 + 0.3 * grain) * k};
}

Rgb lava(const Texel& t) {
  const double k = clamp01(0.5 + 1.6 * t.f + 0.6 * t.v);
  // Below k = 0.38 the pixel is dark crust; above it, colours rise from red toward bright orange.
  if (k < 0.38) return {44 + 10 * t.h, 24, 18};  // crust
  return {mix(150, 255, k), mix(30, 170, k), mix(10, 40, k)};
}

Rgb marble(const Texel& t) {
  // 1-px grid lines on square edges, a two-tone checker, and veins where the sine of a diagonal
  // coordinate, bent by the low noise, is near zero.
  if (modp(t.x, t.g) < 1 || modp(t.y, t.g) < 1) return {110, 108, 104};
  const double base = odd(std::floor(t.x / t.g) + std::floor(t.y / t.g)) ? 228 : 196;
  const double vein = std::abs(std::sin(0.045 * (t.x + t.y) + 9 * t.v)) < 0.05 ? -40 : 0;
  const double c = base + vein + 6 * t.h;
  return {c, c - 3, c - 8};
}

Rgb paper(const Texel& t) { return {248 + 6 * t.h, 244 + 6 * t.h, 234 + 6 * t.h}; }

Rgb woodWall(const Texel& t) {
  const double plank = std::floor(t.x / (0.18 * t.g));
  const double k = 0.85 + 0.25 * hashAt(plank, 3, t.seed);
  const Rgb c{112 * k, 74 * k, 42 * k};
  // The seam spacing is the whole part of the plank width, so seams drift against the tone steps.
  return modp(t.x, std::max(2.0, std::floor(0.18 * t.g))) == 0 ? mul(c, 0.6) : c;
}

Rgb stoneWall(const Texel& t) {
  // At g = 70 bricks are 14 x 28 px. Odd rows shift by one brick height, which is half a brick, so
  // the joints alternate.
  const double bh = std::max(4.0, std::floor(t.g / 5)), bw = 2 * bh;
  const double row = std::floor(t.y / bh);
  const double shift = odd(row) ? bh : 0;
  if (modp(t.y, bh) < 1 || modp(t.x + shift, bw) < 1) return {62, 60, 58};  // mortar
  const double k = 0.82 + 0.3 * hashAt(std::floor((t.x + shift) / bw), row, t.seed);
  return {128 * k, 124 * k, 120 * k};
}

}  // namespace

Rgb material(int m, const Texel& t) {
  const double v = t.v, f = t.f, h = t.h;
  switch (m) {
    case 0: return grass(t);
    case 1: return dirt(t);
    case 2: return flagstone(t);
    case 3: return planks(t);
    case 4: return {70 + 30 * f + 10 * v, 138 + 30 * f + 10 * v, 156 + 22 * f};
    case 5: return {26 + 16 * v, 60 + 20 * v, 96 + 24 * v + 10 * f};
    case 6: return {214 + 18 * v + 16 * h, 192 + 16 * v + 14 * h, 140 + 14 * v + 12 * h};
    // Thin dark lines follow where the fine noise crosses zero.
    case 7: return shades(std::abs(f) < 0.025 ? 60 : 112 + 34 * v + 14 * h, 6, 12);
    case 8: return lava(t);
    case 9: return {16, 14, 18};
    case 10: return marble(t);
    case 11:
      if (v > 0.18) return {48 + 10 * f, 68 + 10 * f, 60 + 8 * f};  // standing water
      return {72 + 20 * v + 12 * h, 84 + 20 * v + 12 * h, 50 + 14 * v};
    case 12: return {230 + 14 * v + 6 * h, 236 + 12 * v + 6 * h, 244 + 8 * v};
    case 13:
      // Lines of this colour follow where the fine noise crosses zero.
      if (std::abs(f) < 0.02) return {150, 70, 170};
      return {64 + 24 * v + 10 * h, 46 + 18 * v + 8 * h, 58 + 20 * v + 8 * h};
    default: return MAGENTA;
  }
}

Rgb inkFloor(int m, const Texel& t, double dWall) {
  const int x = t.x, y = t.y;
  switch (m) {
    case 9: {  // hatched outside the walls, cross-hatched close to them
      // Diagonal lines every 7 px within 0.7 of a square of a wall, and crossing diagonals within
      // 0.35 of a square. modp keeps x − y non-negative.
      const bool hatch = (dWall < 0.7 * t.g && modp(x + y, 7) == 0) || (dWall < 0.35 * t.g && modp(x - y, 7) == 0);
      return hatch ? Rgb{40, 40, 40} : paper(t);
    }
    case 4:
    // Every fifth row carries a line, broken where the hash of its 16-px segment is 0.3 or lower.
    case 5: return y % 5 == 0 && hash2(x >> 4, y, 3) > 0.3 ? Rgb{90, 110, 140} : Rgb{228, 236, 246};
    case 8: return y % 4 == 0 ? Rgb{160, 60, 40} : Rgb{246, 222, 210};
    case 0:
    case 11: return hash2(x, y, 9) > 0.985 ? Rgb{80, 90, 70} : paper(t);
    case 7: return std::abs(t.v) < 0.015 ? Rgb{60, 60, 60} : Rgb{236, 232, 224};
    case 2: {
      const Flag fl = flagAt(t);
      return fl.lx < 1 || fl.ly < 1 ? Rgb{170, 166, 160} : paper(t);
    }
    case 3: return modp(y, plankWidth(t.g)) < 1 ? Rgb{180, 170, 160} : paper(t);
    case 10: return modp(x, t.g) < 1 || modp(y, t.g) < 1 ? Rgb{150, 150, 150} : paper(t);
    default: return paper(t);
  }
}

Rgb builtInWall(int wl, const Texel& t, bool edge) {
  // The edge outline takes priority over every wall type.
  if (edge) return OUTLINE;
  if (wl == 2) return woodWall(t);
  if (wl == 3)
    return {74 + 30 * t.v + 10 * t.h, 68 + 28 * t.v + 10 * t.h, 62 + 26 * t.v + 10 * t.h};
  return stoneWall(t);
}

Rgb inkWall(bool edge) { return edge ? OUTLINE : Rgb{22, 22, 22}; }

}  // namespace tolva::render
