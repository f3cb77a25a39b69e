// The art PNG of a map: the picture exactly as the viewport's art view draws it, at ½, 1× or 2×,
// with or without the grid. Shared by the Export menu and the headless `render` command.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "core/document/doc.h"
#include "render/raster-art.h"

namespace tolva::ui {

class App;

// An art PNG is at most this wide.
inline constexpr int ART_MAX_WIDTH = 8192;

// The offered resolutions among ½, 1× and 2×: those whose width stays within ART_MAX_WIDTH.
std::vector<double> artScales(int W);
// W × scale and H × scale, rounded halves upward.
int scaledSize(int size, double scale);

// What an art picture shows besides the terrain: every layer and the decorations unless asked
// otherwise (the headless `render` can leave some out).
struct ArtContent {
  render::LayerSwitches show{true, true, true, true, true};
  bool decor = true;
  bool noTokens = false, noRoofs = false;  // battle maps
  // The project whose detail maps of this map get their frames and names drawn over it, as the
  // window shows them; none leaves them out.
  const Project* frames = nullptr;
};

// Brings the renderer fully up to date (symbols included) and draws the map at `scale` with the
// content's layers and decorations, then the grid when asked and the map has one.
art::Canvas2D artPicture(const Map& map, render::RasterArt& renderer, double scale, bool grid,
                         const ArtContent& content = {});
std::string artPng(const Map& map, render::RasterArt& renderer, double scale, bool grid,
                   const ArtContent& content = {});

// Export menu "Art PNG of this map…".
void exportArt(App& app);
void registerArtExport(App& app);

}  // namespace tolva::ui
