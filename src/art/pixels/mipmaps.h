// Halved copies of images, for drawing them much smaller with smoothing quality medium or high:
// bilinear sampling alone skips most source pixels below half size and shimmers.
#pragma once

#include <QImage>
#include <cstdint>
#include <list>
#include <vector>

#include "core/raster/change-log.h"

namespace tolva::art {

// Changes of an image's pixels by the cache keys they took it between, each with the rect it
// wrote: the reduced copies follow them by redoing those rects alone.
using ImageChanges = ChangeLog<qint64, QRect>;

class MipmapCache {
 public:
  // Keeps the copies of up to `images` images, the most recently drawn.
  explicit MipmapCache(size_t images) : images_(images) {}

  // The level of `image` to sample for drawing it at `scale` output pixels per image pixel:
  // halved `level` times, so that at most a further halving is left to bilinear sampling. Level 0
  // is the image itself. When `changes` lead from the copies kept to the image as it is, only
  // their rects are halved again.
  const QImage& levelFor(const QImage& image, double scale, int& level, const ImageChanges* changes = nullptr);

 private:
  struct Entry {
    qint64 key;
    // [0] is level 1. The image itself is not kept: holding it would make its canvas copy all its
    // pixels the next time it draws.
    std::vector<QImage> levels;
  };
  size_t images_;
  std::list<Entry> entries_;  // most recently used first
};

// The image at half size, each pixel the mean of a 2 x 2 block (premultiplied ARGB32).
QImage halve(const QImage& image);

}  // namespace tolva::art
