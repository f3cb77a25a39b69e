// Mapping points through the canvas's transforms, which are always affine, without the general
// (projective) path of QTransform::map: paths of many small shapes map every vertex.
#pragma once

#include <QPointF>
#include <QTransform>

namespace tolva::art {

inline QPointF mapAffine(const QTransform& t, QPointF p) {
  return {t.m11() * p.x() + t.m21() * p.y() + t.dx(), t.m12() * p.x() + t.m22() * p.y() + t.dy()};
}

}  // namespace tolva::art
