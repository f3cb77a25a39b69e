// The game's-eye check: what Tolva Map will make of a world map's canonical picture, and every place
// where it will misread what was painted. Pure; runs on the check worker (core/check-worker.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/doc.h"
#include "core/game/game-view.h"
#include "core/document/geometry.h"
#include "core/game/palette.h"
#include "core/raster/raster.h"

namespace tolva {

enum class WarningLevel { Error, Warn, Info };
// "error", "warn", "info".
std::string_view toString(WarningLevel level);

struct Warning {
  WarningLevel level = WarningLevel::Info;
  std::string code;  // aspect, off-palette, pale-blue, pale-land, stray-grey, city-phantom, city-small,
                     // city-big, vanish, faint, seam, edge-land, empty
  std::string msg;
  std::optional<Point> at;  // in image pixels, only when the warning names a place
};

struct AnalyzeOptions {
  Mode mode = Mode::Planet;  // Planet or Landmass
  Coverage coverage;         // share of the globe; a planet always covers { 1, 1 }
  GameGrid grid = GAME_GRID;
};

struct CellGridSize {
  int w = 0, h = 0, k = 0;
};

struct AnalyzeStats {
  // Shares 0..1 indexed by class id (T); FEATURE_BY_CLASS names them.
  std::array<double, TERRAIN_COUNT> pixelShare{};
  std::array<double, TERRAIN_COUNT> cellShare{};
  int cities = 0;  // cities the game will detect
  CellGridSize cells;
};

// What the shell keeps per map and the worker sends back: everything but the per-pixel classes.
struct CheckResult {
  GameView view;
  std::vector<Warning> warnings;  // in the order of the check's steps
  AnalyzeStats stats;
};

struct AnalyzeResult : CheckResult {
  Raster cls;  // class per image pixel
};

// Checks a W x H RGBA picture (alpha ignored). Throws Error for an empty picture.
AnalyzeResult analyze(const uint8_t* rgba, int W, int H, const AnalyzeOptions& opts = {});

// Warnings that are not info: the problems the summary and the badge count.
int problemCount(const std::vector<Warning>& warnings);

// The check as text for the command line: the summary line, the game grid line, one line
// per warning ("<level> <code>: <message> at (x, y)") and the coverage table.
std::string checkReport(const CheckResult& result);

// { "warnings": [...], "stats": {...}, "view": { "cw", "ch", "k" } }
Json checkJson(const CheckResult& result);

}  // namespace tolva
