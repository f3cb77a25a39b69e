// Settlements on battle maps: streets, fields and a plaza painted into the floor, every building a
// movable room with a door onto its street and furniture for its kind, a stone town wall in the wall
// layer opening wherever a street passes, and a well on a large plaza.
#pragma once

#include <array>
#include <numbers>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/doc.h"
#include "core/procgen/noise.h"
#include "core/procgen/town-layout.h"

namespace tolva {

// One piece of furniture: a stamp kind at (fu, fv), fractions of the room's usable half-size along
// its own axes, turned by `rot` beyond the room's rotation.
struct FurniturePiece {
  std::string_view kind;
  double fu, fv, rot;
};
struct Furnishing {
  std::string_view building;
  std::array<FurniturePiece, 11> pieces;  // empty kinds unused
};
inline constexpr double HALF_TURN = std::numbers::pi;
inline constexpr double QUARTER_TURN = std::numbers::pi / 2;
// By building kind; any other kind is furnished as a house.
inline constexpr std::array<Furnishing, 5> FURNITURE{{
    {"house",
     {{{"bed", -0.55, -0.45, 0},
       {"table", 0.35, 0.2, 0},
       {"chair", 0.35, -0.25, 0},
       {"chair", 0.35, 0.65, HALF_TURN},
       {"chest", -0.6, 0.55, 0},
       {"barrel", 0.75, -0.65, 0}}}},
    {"shop",
     {{{"table", 0, 0.1, 0},
       {"crate", -0.7, -0.6, 0},
       {"crate", -0.45, -0.65, 0.3},
       {"barrel", 0.7, -0.6, 0},
       {"barrel", 0.75, -0.25, 0},
       {"bookshelf", -0.1, -0.75, 0},
       {"chest", 0.65, 0.6, 0}}}},
    {"tavern",
     {{{"table", -0.45, -0.35, 0},
       {"table", 0.4, -0.35, 0},
       {"table", -0.45, 0.4, 0},
       {"table", 0.4, 0.4, 0},
       {"chair", -0.45, -0.05, 0},
       {"chair", 0.4, -0.05, 0},
       {"chair", -0.45, 0.7, 0},
       {"chair", 0.4, 0.7, 0},
       {"barrel", 0.8, -0.75, 0},
       {"barrel", 0.8, -0.5, 0},
       {"torch", -0.8, -0.8, 0}}}},
    {"temple",
     {{{"altar", 0.75, 0, QUARTER_TURN},
       {"rug", 0, 0, 0},
       {"pillar", -0.5, -0.6, 0},
       {"pillar", 0.2, -0.6, 0},
       {"pillar", -0.5, 0.6, 0},
       {"pillar", 0.2, 0.6, 0},
       {"torch", 0.75, -0.7, 0},
       {"torch", 0.75, 0.7, 0}}}},
    {"keep",
     {{{"rug", 0.1, 0, 0},
       {"table", 0.55, 0, QUARTER_TURN},
       {"pillar", -0.6, -0.6, 0},
       {"pillar", 0.6, -0.6, 0},
       {"pillar", -0.6, 0.6, 0},
       {"pillar", 0.6, 0.6, 0},
       {"chest", -0.7, 0, 0},
       {"torch", 0, -0.8, 0},
       {"torch", 0, 0.8, 0}}}},
}};

// Paints the layout into the floor and wall layers and adds its buildings as rooms.
void applyTownBattle(Map& map, const TownLayout& layout, double seed = 1);

struct BattleTownOptions {
  std::optional<double> seed{};  // default: the map's seed
  std::string size = "village";
  std::optional<double> cx{}, cy{};  // default: the map's centre
  std::string walls = "auto";
  bool fields = true;
};

// A settlement scene fitted to the map, houses four and a half to six squares wide, with a street
// crossing the whole map; returns its layout.
TownLayout generateBattleTown(Map& map, const BattleTownOptions& options = {});

// Replaces the whole map with a village street of that seed: grass, no walls, rooms or stamps, then
// the village and trees and bushes around it, drawn from `dressing`.
TownLayout villageStreet(Map& map, double seed, const Rng& dressing);

}  // namespace tolva
