// Any small picture through the import: it becomes a world map or is refused with a message, and
// the map it makes saves and reads back.
#include "core/document/error.h"
#include "core/game/importer.h"
#include "core/document/project-file.h"
#include "fuzz-picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tolva::fuzz::FuzzPicture picture;
  if (!tolva::fuzz::fuzzPicture(data, size, picture)) return 0;
  tolva::ImportOptions options;
  const uint8_t flags = picture.rest[0];
  if (flags & 1) options.mode = flags & 2 ? tolva::Mode::Planet : tolva::Mode::Landmass;
  if (flags & 4) options.coverage = tolva::Coverage{0.02 + (flags >> 4) / 16.0, 0.02 + (flags & 8) / 10.0};
  options.convertCities = flags & 64;
  try {
    const tolva::ImportResult result = tolva::importImage(picture.rgba.data(), picture.W, picture.H, options);
    tolva::parseProject(tolva::serializeProject(tolva::createProject(result.map)));
  } catch (const tolva::Error&) {
  }
  return 0;
}
