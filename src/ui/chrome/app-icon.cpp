/*
 * Draws the window icon with the 2D canvas at 128 and 256 px and puts both pixmaps into one QIcon.
 */
#include "ui/chrome/app-icon.h"

#include <QPixmap>
#include <numbers>

#include "art/canvas.h"

namespace tolva::ui {

namespace {

// A dark tile holding an ocean disc with one white continent and a gold compass needle.
QImage drawIcon(int size) {
  art::Canvas2D c(size, size);
  // All coordinates are in a 128-unit square scaled by size/128, so at 256 px each unit is 2 px.
  const double s = size / 128.0;
  c.scale(s, s);
  c.setFillStyle("#1e232b");
  c.beginPath();
  c.moveTo(24, 4);
  // Four arcTo corners of radius 20 round the tile that spans (4,4) to (124,124).
  c.arcTo(124, 4, 124, 124, 20);
  c.arcTo(124, 124, 4, 124, 20);
  c.arcTo(4, 124, 4, 4, 20);
  c.arcTo(4, 4, 124, 4, 20);
  c.closePath();
  c.fill();

  c.save();
  c.beginPath();
  c.arc(64, 64, 46, 0, 2 * std::numbers::pi);
  c.setFillStyle("rgb(40,90,200)");
  c.fill();
  // Clipping to the disc keeps the continent inside the ocean; the restore below lifts the clip
  // before the rim and needle.
  c.clip();
  c.beginPath();
  c.moveTo(30, 52);
  c.bezierCurveTo(42, 28, 70, 30, 80, 44);
  c.bezierCurveTo(92, 60, 104, 62, 100, 80);
  c.bezierCurveTo(94, 98, 70, 92, 62, 84);
  c.bezierCurveTo(50, 72, 26, 76, 30, 52);
  c.setFillStyle("#ffffff");
  c.fill();
  c.beginPath();
  c.arc(72, 58, 6, 0, 2 * std::numbers::pi);
  c.setFillStyle("rgb(140,90,50)");
  c.fill();
  c.restore();

  c.setStrokeStyle("#d9a441");
  c.setLineWidth(4);
  c.beginPath();
  c.arc(64, 64, 48, 0, 2 * std::numbers::pi);
  c.stroke();
  c.setFillStyle("#d9a441");
  c.beginPath();
  c.moveTo(64, 8);
  c.lineTo(72, 64);
  c.lineTo(64, 120);
  c.lineTo(56, 64);
  c.closePath();
  c.fill();
  c.setFillStyle("#15181e");
  c.beginPath();
  c.arc(64, 64, 5, 0, 2 * std::numbers::pi);
  c.fill();
  // copy() gives an image independent of the canvas, which goes away on return.
  return c.image().copy();
}

}  // namespace

QIcon appIcon() {
  QIcon icon;
  for (int size : {128, 256}) icon.addPixmap(QPixmap::fromImage(drawIcon(size)));
  return icon;
}

}  // namespace tolva::ui
