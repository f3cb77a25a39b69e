// The ink and paper of each overland style, which symbols, labels and the other art read, and the
// two small helpers every symbol drawing shares: its seeded random source and the star outline.
#pragma once

#include <cstdint>
#include <string_view>

#include "art/canvas.h"

namespace tolva::render {

struct Look {
  std::string_view ink;       // outlines
  std::string_view paper;     // what symbols are backed with
  std::string_view fill;      // mountain and tuft body
  std::string_view shade;     // mountain and tuft shading
  std::string_view tree;      // the two tree tones
  std::string_view treeDark;
  std::string_view snow;      // painted snow caps
  std::string_view accent;    // the atlas capital star
  std::string_view label;     // lettering, its halo and sea names
  std::string_view halo;
  std::string_view sea;
};

struct StyleLook {
  std::string_view style;
  Look look;
};

inline constexpr StyleLook LOOK[] = {
    {"parchment", {"#3b2a1a", "#efe2bf", "#e8d7ad", "rgba(59,42,26,0.55)", "#e3d4a6", "#3b2a1a", "#f6efdc",
                   "#7a1f12", "#2a1b0e", "rgba(239,226,191,0.85)", "#3b3a5a"}},
    {"painted", {"#1b1611", "#d9c49a", "#8c8276", "#4c443c", "#3f5a2a", "#24371a", "#ece8e0", "#b0402a",
                 "#ffffff", "rgba(20,14,8,0.9)", "#e8f2ff"}},
    {"satellite", {"#1b1f24", "#f2f2f2", "#8b8b86", "#3a3a38", "#2f4a2a", "#1f3320", "#f4f6f8", "#ffcc33",
                   "#ffffff", "rgba(0,0,0,0.78)", "#d6ebff"}},
    {"scifi", {"#4ff3ff", "#06131c", "#0b2a35", "#1c6f80", "#2fd69a", "#118a62", "#c9fbff", "#ffb02e",
               "#c4fbff", "rgba(2,10,16,0.92)", "#6fc3ff"}},
    {"atlas", {"#3a4250", "#ffffff", "#c8b393", "#8f7a5c", "#5d9a4c", "#2f5d2a", "#ffffff", "#b5332e",
               "#1d2633", "rgba(255,255,255,0.85)", "#2d5b8a"}},
};

// The look of `style`, or parchment's for a style without one (the battle styles, say).
const Look& look(std::string_view style);

// The symbols' random source: a 32-bit state (a seed of 0 starts at 1) mixed with wrap-around
// multiplications, so equal seeds give equal symbols on every machine.
class IconRandom {
 public:
  explicit IconRandom(double seed);
  // The next number in [0, 1).
  double operator()();

 private:
  uint32_t state_;
};

inline IconRandom rnd(double seed) { return IconRandom(seed); }

// setFillStyle and setStrokeStyle for a CSS colour text, each distinct text parsed once per thread:
// a symbol redraw sets the same few colours thousands of times. An invalid text leaves the style
// unchanged, as on the canvas.
void setFill(art::Canvas2D& ctx, std::string_view css);
void setStroke(art::Canvas2D& ctx, std::string_view css);

// Adds a closed star of 2n points, the first straight up, alternating radii R and r; neither
// fills nor strokes.
void star(art::Canvas2D& ctx, double x, double y, double R, double r, int n);

}  // namespace tolva::render
