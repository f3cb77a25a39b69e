/*
 * Appends another path's outline only under affine transforms.
 */
#include "art/path2d.h"

namespace tolva::art {

void Path2D::addPath(const Path2D& other, const QTransform& transform) {
  if (transform.isAffine()) path_.addPath(transform.map(other.outline()));
}

}  // namespace tolva::art
