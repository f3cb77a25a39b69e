/*
 * Picks a style's colours from LOOK, supplies the seeded random source that symbols draw from,
 * keeps a per-thread cache of parsed CSS colours behind setFill and setStroke, and adds the star
 * path.
 */
#include "render/icons/look.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>

#include "art/css/css-color.h"

namespace tolva::render {

const Look& look(std::string_view style) {
  for (const auto& entry : LOOK)
    if (entry.style == style) return entry.look;
  // Any style not in the table, including an empty one, gets the first entry.
  return LOOK[0].look;
}

namespace {
// Seeds are taken modulo 2^32, so negative and huge seeds wrap instead of saturating.
uint32_t wrapSeed(double seed) {
  // trunc drops the fraction (3.7 becomes 3). A seed of -1 gives an fmod of -1, and adding 2^32
  // turns it into 4294967295.
  const double m = std::fmod(std::trunc(seed), 4294967296.0);
  return static_cast<uint32_t>(static_cast<int64_t>(m < 0 ? m + 4294967296.0 : m));
}
}  // namespace

IconRandom::IconRandom(double seed) : state_(wrapSeed(seed)) {
  // A zero state would stay zero forever under the mix below, so seeds that wrap to 0 (0, 2^32)
  // start at 1.
  if (state_ == 0) state_ = 1;
}

double IconRandom::operator()() {
  const uint32_t s = state_;
  // The uint32 products wrap modulo 2^32. Dividing by 2^32 keeps the result in [0, 1), because the
  // state is at most 2^32 - 1.
  state_ = ((s ^ (s >> 15)) * 2246822507u) ^ ((s ^ (s >> 13)) * 3266489909u);
  return state_ / 4294967296.0;
}

namespace {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

std::optional<art::Color> parsedColour(std::string_view css) {
  // The transparent hash and equal_to<> let find take the string_view without building a string.
  // Failed parses are stored as nullopt, so an invalid text is also parsed only once.
  thread_local std::unordered_map<std::string, std::optional<art::Color>, TextHash, std::equal_to<>> parsed;
  if (const auto it = parsed.find(css); it != parsed.end()) return it->second;
  return parsed.emplace(std::string(css), art::parseCssColor(css)).first->second;
}

}  // namespace

void setFill(art::Canvas2D& ctx, std::string_view css) {
  if (const auto c = parsedColour(css)) ctx.setFillStyle(*c);
}

void setStroke(art::Canvas2D& ctx, std::string_view css) {
  if (const auto c = parsedColour(css)) ctx.setStrokeStyle(*c);
}

void star(art::Canvas2D& ctx, double x, double y, double R, double r, int n) {
  for (int i = 0; i < 2 * n; ++i) {
    // With y pointing down, i = 0 gives angle -pi/2, straight up. Each next point turns pi/n
    // clockwise.
    const double a = i * std::numbers::pi / n - std::numbers::pi / 2;
    const double rad = i % 2 == 0 ? R : r;
    const double px = x + rad * std::cos(a), py = y + rad * std::sin(a);
    if (i == 0)
      ctx.moveTo(px, py);
    else
      ctx.lineTo(px, py);
  }
  ctx.closePath();
}

}  // namespace tolva::render
