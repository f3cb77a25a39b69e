// Decoding pictures of any supported format to RGBA, and encoding PNGs and WebPs, through Qt's image
// plugins.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

inline constexpr int MAX_PICTURE_SIDE = 16384;

struct Picture {
  int W = 0, H = 0;
  std::vector<uint8_t> rgba;  // unpremultiplied, 4 bytes per pixel, row-major
};

// PNG, JPEG, WebP, GIF, BMP or SVG bytes to RGBA, as drawing the picture unscaled on a transparent
// surface and reading it back would give. Raises Error (naming `name`) for undecodable, empty or
// oversized pictures.
Picture decodePicture(std::string_view bytes, std::string_view name);

// A PNG of the RGBA picture. `quality` 0..100 trades size for speed (100: fastest, least
// compressed); -1 is the codec's default.
std::string encodePng(const uint8_t* rgba, int W, int H, int quality = -1);

// A lossy WebP of the RGBA picture at `quality` 0..100. Raises Error when no WebP codec is installed.
std::string encodeWebp(const uint8_t* rgba, int W, int H, int quality);

// The picture as a PNG data URL ("data:image/png;base64,..."), as reference pictures and stamp
// images are kept in a project.
std::string pngDataUrl(const Picture& picture);

}  // namespace tolva
