// Any small picture through the game's-eye check, as a planet or a landmass of some coverage.
#include <algorithm>

#include "core/game/analyze.h"
#include "core/document/error.h"
#include "fuzz-picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tolva::fuzz::FuzzPicture picture;
  if (!tolva::fuzz::fuzzPicture(data, size, picture)) return 0;
  tolva::AnalyzeOptions options;
  const uint8_t flags = picture.rest[0];
  options.mode = flags & 1 ? tolva::Mode::Planet : tolva::Mode::Landmass;
  options.coverage = {0.02 + (flags >> 4) / 16.0, 0.02 + ((flags >> 1) & 7) / 8.0};
  // A game grid of the fuzzer's choosing, small enough that an input runs in milliseconds (the
  // game's own grid makes a work image of millions of pixels whatever the picture).
  if (picture.restSize >= 3) {
    const int w = 2 + picture.rest[1] % 160;
    options.grid = {w, std::max(1, w / 2), 1 + picture.rest[2] % 10, 8 + picture.rest[2] % 400};
  }
  const tolva::AnalyzeResult result = tolva::analyze(picture.rgba.data(), picture.W, picture.H, options);
  tolva::checkReport(result);
  tolva::checkJson(result).dump();
  return 0;
}
