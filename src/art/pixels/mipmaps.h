// Halved copies of images, for drawing them much smaller with smoothing quality medium or high:
// bilinear sampling alone skips most source pixels below half size and shimmers.
#pragma once

#include <QImage>
#include <cstdint>
#include <list>
#include <vector>

namespace tolva::art {

class MipmapCache {
 public:
  // The level of `image` to sample for drawing it at `scale` output pixels per image pixel:
  // halved `level` times, so that at most a further halving is left to bilinear sampling. Level 0
  // is the image itself.
  const QImage& levelFor(const QImage& image, double scale, int& level);

 private:
  struct Entry {
    qint64 key;
    // [0] is level 1. The image itself is not kept: holding it would make its canvas copy all its
    // pixels the next time it draws.
    std::vector<QImage> levels;
  };
  std::list<Entry> entries_;  // most recently used first
};

}  // namespace tolva::art
