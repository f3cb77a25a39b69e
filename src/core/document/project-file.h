// The project file (one JSON text holding every map, with run-length-encoded Base64 rasters)
// and the labels sidecar written beside the canonical PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/doc.h"

namespace tolva {

// Runs of equal bytes (at most 255 long) as (value, length) pairs, then Base64.
std::string rleEncode(std::span<const uint8_t> bytes);
// Throws Error "layer has <n> pixels, expected <length>" when the runs do not add up to length.
Raster rleDecode(std::string_view text, size_t length);

// A record as it is written in the file: fields in record order, then its unknown keys.
// Numbers with an integral value are written without a fraction, as JavaScript writes them.
Json toJson(const Decor& decor);
Json toJson(const Frame& frame);
Json toJson(const Reference& reference);
Json toJson(const Gate& gate);
Json toJson(const Path& path);
Json toJson(const Marker& marker);
Json toJson(const Label& label);
Json toJson(const Stamp& stamp);
Json toJson(const Door& door);
Json toJson(const Room& room);
Json toJson(const Map& map);  // rasters encoded, absent ones null

template <class Record>
Json toJson(const std::vector<Record>& records) {
  Json list = Json::array();
  for (const auto& r : records) list.push_back(toJson(r));
  return list;
}

// Compact JSON text of the whole project.
std::string serializeProject(const Project& project);
// Throws Error with a user-readable message when the text is not a loadable project.
Project parseProject(std::string_view text);

// Names and positions of a world map's cities, points of interest, labels and named routes.
Json labelsSidecar(const Project& project, const Map& map);

}  // namespace tolva
