/*
 * Colours single texels of the extended floor and wall types procedurally, each from the texel's
 * position, the grid size g, its noise values and a seed, with no state kept between calls. The
 * public entry points switch on a material or wall id and hand off to one pattern function per
 * floor, and extMaterial and extWall return nothing outside their ranges so the caller keeps its
 * own colour. Most patterns split the plane into cells with floor and modp, pick a per-cell tone
 * from hash2 of the cell and seed, light cell edges through bevel and darken worn spots through
 * grime.
 */
#include "render/battle/extra-floors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/procgen/noise.h"

namespace tolva::render {

namespace {

// fmod keeps the sign, so a negative odd row gives -1, which is still nonzero: rows above or left
// of the origin alternate like the rest.
bool odd(double n) { return std::fmod(n, 2) != 0; }

// The light a point of a w x hgt cell catches: the seam, the lit top-left rim, the shaded
// bottom-right rim or the flat body. Colours are multiplied by (1 + bevel * weight).
double bevel(double lx, double ly, double w, double hgt, double rim) {
  // The checks are ordered: the one-pixel seam wins over both rims, and the lit rim over the
  // shaded one at corners. With w = hgt = 20 and rim 2.5, lx 0.5 gives -0.55, lx 2 gives 0.14, lx
  // 18 gives -0.2 and lx 10 gives 0.
  if (lx < 1 || ly < 1) return -0.55;
  if (lx < rim || ly < rim) return 0.14;
  if (lx > w - rim || ly > hgt - rim) return -0.2;
  return 0;
}

// Dark blotches from noise, heavier along seams and shaded rims (edge 1).
double grime(double v, double f, double edge) { return clamp01(1.4 * (v + 0.15) + 0.6 * f + 0.35 * edge); }

Rgb cobble(const Texel& t) {
  // Stones are at least 5 pixels. With g = 45 they are 10 across, and every odd row is pushed half
  // a stone sideways so the joints stagger.
  const double sz = std::max(5.0, t.g / 4.5);
  const double row = std::floor(t.y / sz);
  const double off = odd(row) ? 0.5 * sz : 0;
  const double col = std::floor((t.x + off) / sz);
  // Each stone's centre moves sideways by 0.25 * sz times (hash2 - 0.5) for that stone, so the
  // stones do not sit in straight columns.
  const double cx = (col + 0.5) * sz - off + (hash2(col, row, t.seed) - 0.5) * 0.25 * sz;
  const double cy = (row + 0.5) * sz;
  // d is 1 at 0.55 of a stone from the centre, so past 0.92 of that, about half a stone away, the
  // texel is mortar.
  const double d = std::hypot(t.x - cx, t.y - cy) / (0.55 * sz);
  if (d > 0.92) return {52 + 8 * t.h, 50 + 8 * t.h, 46 + 6 * t.h};
  const double k = 0.8 + 0.35 * hash2(col, row, t.seed + 3.0);
  const double hi = d < 0.5 && t.x < cx && t.y < cy ? 12 : 0;
  const double c = 118 * k + 20 * t.v + hi + 8 * t.h;
  return {c, c - 3, c - 9};
}

Rgb dungeon(const Texel& t) {
  const double half = 0.5 * t.g;
  // Bricks are g wide and g/2 high, and odd rows shift by half a brick: with g = 40, row 1 starts
  // 20 pixels over.
  const double row = std::floor(t.y / half);
  const double shift = odd(row) ? half : 0;
  const double col = std::floor((t.x + shift) / t.g);
  const double b = bevel(modp(t.x + shift, t.g), modp(t.y, half), t.g, half, 2.5);
  // Cracks follow the zero line of f, only on bricks whose hash with seed + 1 falls below 0.5.
  if (std::abs(t.f) < 0.012 && hash2(col, row, t.seed + 1.0) < 0.5) return {40, 38, 35};
  const double k = 0.78 + 0.3 * hash2(col, row, t.seed);
  // Grime is heavier on seams and the shaded rim, where bevel is negative.
  const Rgb c = lerp3({96 * k, 92 * k, 86 * k}, {58, 54, 46}, 0.55 * grime(t.v, t.f, b < 0 ? 1 : 0));
  return mul(c, 1 + b + 0.06 * t.h);
}

Rgb checker(const Texel& t) {
  const double sz = t.g / 2;
  // The squares are g/2 wide, and the parity of column plus row picks which of the two stones a
  // square shows.
  const Rgb base = odd(std::floor(t.x / sz) + std::floor(t.y / sz)) ? Rgb{214, 196, 168} : Rgb{128, 96, 72};
  const double b = bevel(modp(t.x, sz), modp(t.y, sz), sz, sz, 2);
  return mul(lerp3(base, {90, 78, 62}, 0.35 * grime(t.v, t.f, 0)), 1 + 0.6 * b + 0.05 * t.h);
}

Rgb carpet(const Texel& t) {
  const double bx = modp(t.x, 3 * t.g), by = modp(t.y, 3 * t.g);
  // Each 3g square medallion has a 0.18g border band on every side. With g = 50, that is the first
  // and last 9 pixels of each 150.
  if (bx < 0.18 * t.g || by < 0.18 * t.g || bx > 2.82 * t.g || by > 2.82 * t.g)
    return (t.x / 4 + t.y / 4) % 2 == 1 ? Rgb{176, 132, 48} : Rgb{120, 84, 30};  // the gold border
  // Every third diagonal is darkened and every fifth crossing diagonal brightened, which gives the
  // weave.
  const double weave = ((t.x + t.y) % 3 == 0 ? -8 : 0) + (modp(t.x - t.y + 9999, 5) == 0 ? 6 : 0);
  return {128 + 30 * t.v + weave + 6 * t.h, 30 + 10 * t.v + 0.3 * weave, 36 + 10 * t.v + 0.3 * weave};
}

Rgb cave(const Texel& t) {
  const double k = clamp01(0.5 + 1.2 * t.v);
  Rgb c{mix(88, 122, k), mix(72, 102, k), mix(58, 80, k)};
  // Shifting x and y by 2 makes each pebble a 4 by 4 pixel block.
  if (hash2(t.x >> 2, t.y >> 2, t.seed + 5.0) < 0.03) c = {140, 132, 120};  // a pebble
  if (t.f < -0.2) c = mul(c, 0.82);                                         // damp
  return {c.r + 12 * t.h, c.g + 10 * t.h, c.b + 8 * t.h};
}

Rgb grate(const Texel& t) {
  const double p = std::max(5.0, t.g / 6);
  // Bars are 0.3 of the pitch p wide, with p at least 5. The rest of each cell is the dark hole.
  if (!(modp(t.x, p) < 0.3 * p || modp(t.y, p) < 0.3 * p)) return {14 + 10 * t.v, 12 + 8 * t.v, 12 + 8 * t.v};
  // Rust rises with both noises and is capped at 0.6 of the way to the rust colour.
  const double rust = 0.6 * clamp01(t.v + 0.3 + t.f);
  const Rgb c = lerp3({74, 74, 76}, {110, 62, 34}, rust);
  return {c.r + 10 * t.h, c.g + 10 * t.h, c.b + 10 * t.h};
}

Rgb deck(const Texel& t) {
  const double px = modp(t.x, t.g), py = modp(t.y, t.g), half = t.g / 2;
  // All texels of a g by g plate share id, which drives both the split and the tone.
  const double id = hash2(std::floor(t.x / t.g), std::floor(t.y / t.g), t.seed);
  double b = bevel(px, py, t.g, t.g, 3);
  const double qx = modp(px, half), qy = modp(py, half);
  // Plates with id below 0.5 get dark seams along their half lines, so they read as four.
  if (id < 0.5 && (qx < 1 || qy < 1)) b = std::min(b, -0.3);  // split into four
  const auto rivetZone = [&](double q) { return q > 0.1 * half && q < 0.18 * half; };
  // One rivet sits near the top-left of each quarter, on split and unsplit plates alike. With g =
  // 40, half is 20 and the rivet spans 2 to 3.6 pixels into the quarter each way.
  if (rivetZone(qx) && rivetZone(qy)) return {150, 158, 166};
  const double k = 0.9 + 0.16 * id;
  const Rgb c = lerp3({88 * k, 96 * k, 106 * k}, {54, 50, 46}, 0.3 * grime(t.v, t.f, b < 0 ? 1 : 0));
  return mul(c, 1 + b + 0.04 * t.h);
}

Rgb hazard(const Texel& t) {
  const double sz = 0.5 * t.g;
  const double b = bevel(modp(t.x, sz), modp(t.y, sz), sz, sz, 1.5);
  // Paint chips where v is low or f is high, and a hash over 8-pixel blocks roughens the edges.
  // Past 0.55, only bare metal shows.
  const double chip = clamp01(3 * (-t.v - 0.05) + 2.5 * t.f + 0.6 * (hash2(t.x >> 3, t.y >> 3, t.seed) - 0.5));
  const Rgb paint{204 + 10 * t.h, 152 + 8 * t.h, 30}, bare{70, 66, 60};
  return mul(chip > 0.55 ? bare : lerp3(paint, bare, 0.4 * chip), 1 + 0.5 * b + 0.05 * t.h);
}

Rgb lab(const Texel& t) {
  const double sz = t.g / 2;
  const double b = bevel(modp(t.x, sz), modp(t.y, sz), sz, sz, 1.5);
  // Each g/2 tile's brightness varies only slightly with its hash, so the tiles look nearly
  // uniform.
  const double k = 0.96 + 0.05 * hash2(std::floor(t.x / sz), std::floor(t.y / sz), t.seed);
  const double sheen = 14 * clamp01(0.5 + t.v);
  return mul({196 + sheen, 214 + sheen, 224 + sheen}, k * (1 + 0.5 * b));
}

Rgb concrete(const Texel& t) {
  // Joints run every 2g pixels and are 1.5 pixels wide.
  const double b = modp(t.x, 2 * t.g) < 1.5 || modp(t.y, 2 * t.g) < 1.5 ? -0.3 : 0;  // expansion joints
  Rgb c{122 + 26 * t.v + 10 * t.h, 118 + 24 * t.v + 10 * t.h, 112 + 22 * t.v + 10 * t.h};
  if (std::abs(t.f) < 0.01) c = mul(c, 0.7);         // cracks
  if (t.v < -0.2) c = lerp3(c, {80, 72, 60}, 0.35);  // stains
  return mul(c, 1 + b);
}

Rgb rust(const Texel& t) {
  const double b = bevel(modp(t.x, t.g), modp(t.y, t.g), t.g, t.g, 2);
  const double k = clamp01(0.5 + 1.6 * t.v + 0.8 * t.f);
  return mul(lerp3({92, 88, 84}, {132, 70, 36}, k), 1 + b + 0.1 * t.h);
}

Rgb tread(const Texel& t) {
  // Cells are at least 6 pixels, and lx and ly run from -0.5 to just under 0.5 across a cell.
  const double p = std::max(6.0, t.g / 5);
  const double cx = std::floor(t.x / p), cy = std::floor(t.y / p);
  const double lx = modp(t.x, p) / p - 0.5, ly = modp(t.y, p) / p - 0.5;
  const double dir = odd(cx + cy) ? 1 : -1;  // lozenges alternate direction cell by cell
  // Multiplying by 0.7071 rotates the cell axes 45 degrees, so each lozenge lies on a diagonal
  // with its long axis along u and its short axis along w.
  const double u = 0.7071 * (lx + dir * ly), w = 0.7071 * (lx - dir * ly);
  const double base = 128 + 20 * t.v + 6 * t.h;
  // The raised lozenge is 0.64 long and 0.16 wide in cell units.
  if (std::abs(u) < 0.32 && std::abs(w) < 0.08) return {base + 34, base + 36, base + 40};
  const double plate = 2 * t.g;
  // Under the lozenges, plates 2g square carry their own bevel.
  return mul({base, base + 2, base + 6}, 1 + bevel(modp(t.x, plate), modp(t.y, plate), plate, plate, 2));
}

Rgb earth(const Texel& t) {
  // The sine of the noise makes strata, ten bands per unit of v, bent by f.
  const double band = std::sin(2 * std::numbers::pi * (10 * t.v + 2 * t.f));
  const Rgb c = band > 0.6 ? Rgb{150, 96, 62} : band < -0.6 ? Rgb{92, 56, 36} : Rgb{120, 76, 48};
  return {c.r + 10 * t.h, c.g + 8 * t.h, c.b + 6 * t.h};
}

// Deck plates one square wide with riveted corners: tiles (light) and flagstone (dark).
Rgb deckPlate(const Texel& t, const Rgb& base) {
  const double px = modp(t.x, t.g), py = modp(t.y, t.g);
  // A dark seam 2 pixels wide runs round each plate.
  if (px < 2 || py < 2) return {22, 26, 32};
  const bool cornerX = px < 0.12 * t.g || px > 0.88 * t.g, cornerY = py < 0.12 * t.g || py > 0.88 * t.g;
  // Rivets are 2-pixel squares on a 6-pixel lattice, only inside the corner zones 0.12g deep.
  if (cornerX && cornerY && modp(px, 6) < 2 && modp(py, 6) < 2) return {150, 160, 172};
  const double k = 0.88 + 0.2 * hash2(std::floor(t.x / t.g), std::floor(t.y / t.g), t.seed);
  return {base.r * k + 6 * t.h, base.g * k + 6 * t.h, base.b * k + 6 * t.h};
}

Rgb grating(const Texel& t) {
  // Horizontal bars run every 5 rows, and vertical bars at least 8 pixels apart.
  if (t.y % 5 < 1 || modp(t.x, std::max(8.0, std::floor(t.g / 3))) < 1) return {24, 28, 34};
  return {56 + 8 * t.h, 62 + 8 * t.h, 70 + 8 * t.h};
}

}  // namespace

Rgb scifiMaterial(int m, const Texel& t) {
  const double v = t.v, f = t.f, h = t.h;
  switch (m) {
    case 0: return {34 + 20 * v + 10 * h, 86 + 30 * v + 10 * h, 78 + 20 * v};  // hydroponic moss
    case 1: return {92 + 16 * v + 10 * h, 86 + 14 * v + 10 * h, 78 + 12 * v};  // grime
    case 2: return deckPlate(t, {74, 82, 94});
    case 3: return grating(t);
    case 4: return {20 + 20 * f, 120 + 40 * f, 140 + 40 * f};  // coolant
    case 5: return {8, 36 + 16 * v, 64 + 20 * v};
    case 6: return {150 + 18 * v, 140 + 16 * v, 120 + 14 * v};
    case 7: {
      const double c = std::abs(f) < 0.025 ? 30 : 70 + 26 * v + 10 * h;
      return {c, c - 2, c - 4};
    }
    case 8: {  // plasma
      // k climbs from 0 to 1 as f goes from about -0.28 to 0.28.
      const double k = clamp01(0.5 + 1.8 * f);
      return {mix(110, 255, k), mix(20, 90, k), mix(150, 230, k)};
    }
    // A star shows only where the texel's hash exceeds 0.996.
    case 9: return hash2(t.x, t.y, t.seed) > 0.996 ? Rgb{220, 230, 255} : Rgb{3, 5, 12};  // open space
    case 10: return deckPlate(t, {196, 204, 214});
    case 11: return v > 0.2 ? Rgb{120, 255, 80} : Rgb{46 + 20 * v, 70 + 20 * v, 34};  // glowing slime
    case 12: return {196 + 20 * v, 216 + 16 * v, 232 + 10 * v};                      // frost
    case 13: return std::abs(f) < 0.02 ? Rgb{255, 60, 220} : Rgb{44 + 20 * v, 16, 48 + 20 * v};
    // Magenta makes an id outside 0-13 stand out.
    default: return {255, 0, 255};
  }
}

Rgb scifiWall(const Texel& t, bool edge) {
  if (edge) return {79, 243, 255};
  // Panels are at least 6 pixels, split by 1-pixel seams.
  const double sz = std::max(6.0, std::floor(t.g / 2));
  if (modp(t.x, sz) < 1 || modp(t.y, sz) < 1) return {30, 34, 40};
  return {52, 58, 66};
}

std::optional<Rgb> extMaterial(int m, const Texel& t) {
  switch (m) {
    case 14: return cobble(t);
    case 15: return dungeon(t);
    case 16: return checker(t);
    case 17: return carpet(t);
    case 18: return cave(t);
    case 19: return grate(t);
    case 20: return deck(t);
    case 21: return hazard(t);
    case 22: return lab(t);
    case 23: return concrete(t);
    case 24: return rust(t);
    case 25: return tread(t);
    default: return std::nullopt;
  }
}

std::optional<Rgb> extWall(int wl, const Texel& t, bool edge) {
  // Any value outside 4-7 is left to the caller.
  if (wl < 4 || wl > 7) return std::nullopt;
  // Type 7 uses strata and no seam grid.
  if (wl == 7) return edge ? Rgb{60, 36, 24} : earth(t);
  const double sz = std::max(6.0, t.g / 2);
  const bool seam = modp(t.x, sz) < 1 || modp(t.y, sz) < 1;
  const double h6 = 6 * t.h;
  switch (wl) {
    case 4:
      if (edge) return Rgb{168, 178, 190};
      return seam ? Rgb{26, 30, 36} : Rgb{58 + h6, 64 + h6, 74 + h6};
    case 5:
      if (edge) return Rgb{120, 236, 255};  // the lit strip
      return seam ? Rgb{120, 132, 142} : Rgb{206 + h6, 216 + h6, 224 + h6};
    default:
      // The trim alternates two colours in diagonal bands 6 pixels wide, chosen by floor((x + y) /
      // 6).
      if (edge) return odd(std::floor((t.x + t.y) / 6.0)) ? Rgb{226, 178, 34} : Rgb{24, 22, 20};  // hazard trim
      return seam ? Rgb{20, 20, 22} : Rgb{46 + h6, 46 + h6, 48 + h6};
  }
}

}  // namespace tolva::render
