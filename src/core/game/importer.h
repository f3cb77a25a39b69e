// Picture import: a game map picture, or any picture, read with the game's own colour rules into an
// editable world map. Grey city blobs become city markers the user can move, name and resize.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/document/doc.h"
#include "core/game/palette.h"

namespace tolva {

// Wider pictures are scaled down to this width.
inline constexpr int MAX_IMPORT_WIDTH = 4096;

struct ImportOptions {
  std::string name = "Imported map";
  std::optional<Mode> mode;          // Planet or Landmass; from the picture's shape when absent
  std::optional<Coverage> coverage;  // a landmass's share of the globe; the map default when absent
  bool convertCities = true;
};

struct ImportReport {
  int cities = 0;        // city markers made
  int64_t keptGrey = 0;  // grey pixels left painted as city pixels
  int tooLarge = 0;      // grey areas left painted because no city is that large (their pixels are in keptGrey)
};

struct ImportResult {
  std::shared_ptr<Map> map;
  ImportReport report;
};

// `rgba` is the decoded W x H picture, 4 bytes per pixel. Throws Error for an empty picture or a mode
// that is neither planet nor landmass.
ImportResult importImage(const uint8_t* rgba, int W, int H, const ImportOptions& options = {});

// The city tier whose radius is nearest `cells`; ties go to the first of town, hamlet, city, capital.
const CityTier& nearestTier(double cells);

}  // namespace tolva
