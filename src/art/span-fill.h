// A solid colour through a coverage mask: blended straight onto an image, or made into a tile
// for Qt to composite where a clip or another composite operation applies.
#pragma once

#include <QImage>
#include <vector>

#include "art/coverage-mask.h"

namespace tolva::art {

// Blends `color` (premultiplied) source-over onto `target` through the mask, sweeping it; large
// masks share their rows among `threads` threads.
void blendSolid(CoverageMask& mask, Qt::FillRule rule, QRgb color, QImage& target, int threads);

// The mask's box as a tile of `color` times coverage, sweeping the mask. The tile uses `pixels`
// as its memory, so it is valid while they are unchanged.
QImage solidTile(CoverageMask& mask, Qt::FillRule rule, QRgb color, std::vector<QRgb>& pixels);

}  // namespace tolva::art
