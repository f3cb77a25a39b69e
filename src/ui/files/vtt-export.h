// The Universal VTT file of a battle map: its picture as the tabletop shows it (no decorations,
// tokens or roofs; a night map in daylight, since the tabletop makes its own darkness) with the
// walls, doors and lights. Shared by the Export menu and the headless `vtt` command.
#pragma once

#include <QString>
#include <string>

#include "core/battle/uvtt.h"
#include "core/document/doc.h"
#include "render/raster-art.h"

namespace tolva::ui {

class App;

inline constexpr int VTT_WEBP_QUALITY = 92;

struct VttChoices {
  bool walls = true, doors = true, lights = true;
  bool webp = true;  // else PNG
};

// The document as compact JSON text. `renderer` is the map's; the map and the renderer are left as
// they were. Raises Error for a map that is not a battle map or has no grid size.
std::string vttFile(Map& map, render::RasterArt& renderer, const VttChoices& choices);

// What was exported and what to do in Foundry, from the written document and its size in bytes.
QString vttSummary(const Map& map, const std::string& file);

// Export menu "Battle map for Foundry VTT (.dd2vtt)…".
void exportVtt(App& app);
void registerVttExport(App& app);

}  // namespace tolva::ui
