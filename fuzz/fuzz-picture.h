// A small RGBA picture taken from fuzzer bytes: the first two bytes give its width and height
// (1..64), the rest its pixels, repeated to fill it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolva::fuzz {

struct FuzzPicture {
  int W = 0, H = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* rest = nullptr;  // bytes after the header, for the targets' own options
  size_t restSize = 0;
};

inline bool fuzzPicture(const uint8_t* data, size_t size, FuzzPicture& out) {
  if (size < 7) return false;
  out.W = 1 + data[0] % 64;
  out.H = 1 + data[1] % 64;
  out.rest = data + 2;
  out.restSize = size - 2;
  out.rgba.resize(static_cast<size_t>(out.W) * out.H * 4);
  for (size_t i = 0; i < out.rgba.size(); ++i) out.rgba[i] = out.rest[i % out.restSize];
  return true;
}

}  // namespace tolva::fuzz
