#include "art/coverage-mask.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tolva::art {
namespace {

using Polygon = std::vector<QPointF>;

// The coverage bytes a sweep hands over for the box, row by row; every pixel must be handed over
// at most once. The rows are swept in two bands, as threads share them.
std::vector<int> swept(CoverageMask& mask, const QRect& box, Qt::FillRule rule) {
  std::vector<int> out(static_cast<size_t>(box.width()) * box.height(), 0);
  std::vector<int> times(out.size(), 0);
  const auto at = [&](int y, int x) { return static_cast<size_t>(y - box.y()) * box.width() + (x - box.x()); };
  const auto fill = [&](int y, int x, int n, uint8_t c) {
    for (int i = 0; i < n; ++i) out[at(y, x + i)] = c, ++times[at(y, x + i)];
  };
  const auto blend = [&](int y, int x, int n, const uint8_t* cover) {
    for (int i = 0; i < n; ++i) out[at(y, x + i)] = cover[i], ++times[at(y, x + i)];
  };
  const int middle = box.height() / 3;
  mask.sweep(0, middle, rule, fill, blend);
  mask.sweep(middle, box.height(), rule, fill, blend);
  EXPECT_LE(*std::max_element(times.begin(), times.end()), 1);
  return out;
}

std::vector<int> maskCoverage(CoverageMask& mask, const std::vector<Polygon>& polygons, const QRect& box,
                              Qt::FillRule rule) {
  QPainterPath path;
  for (const Polygon& p : polygons) path.addPolygon(QPolygonF(QList<QPointF>(p.begin(), p.end())));
  mask.rasterize(path, QTransform(), box);
  return swept(mask, box, rule);
}

// The mean over x from xa to xb of the part of the pixel [i, i + 1] right of x.
double rightOf(int i, double xa, double xb) {
  const auto integral = [](double u) { return u <= 0 ? 0 : u <= 1 ? u * u / 2 : u - 0.5; };
  if (std::abs(xb - xa) < 1e-12) return std::clamp(i + 1 - xa, 0.0, 1.0);
  return (integral(i + 1 - xa) - integral(i + 1 - xb)) / (xb - xa);
}

// Straightforward coverage: each edge, cut to each pixel row, adds its height (signed by direction)
// times the part of each pixel right of it; the fill rule then folds the winding area.
std::vector<int> referenceCoverage(const std::vector<Polygon>& polygons, const QRect& box, Qt::FillRule rule) {
  const int w = box.width(), h = box.height();
  std::vector<double> area(static_cast<size_t>(w) * h, 0);
  for (const Polygon& polygon : polygons)
    for (size_t k = 0; k < polygon.size(); ++k) {
      QPointF a = polygon[k] - box.topLeft(), b = polygon[(k + 1) % polygon.size()] - box.topLeft();
      if (a.y() == b.y()) continue;
      const double dir = a.y() < b.y() ? 1 : -1;
      if (a.y() > b.y()) std::swap(a, b);
      for (int y = 0; y < h; ++y) {
        const double top = std::max<double>(y, a.y()), bottom = std::min<double>(y + 1, b.y());
        if (bottom <= top) continue;
        // Within a row the edge runs straight between where it enters and leaves, each held to
        // the box: what lies left of the box covers the pixels right of it.
        const auto xAt = [&](double v) {
          return std::clamp(a.x() + (b.x() - a.x()) * (v - a.y()) / (b.y() - a.y()), 0.0, double(w));
        };
        for (int i = 0; i < w; ++i)
          area[static_cast<size_t>(y) * w + i] += dir * (bottom - top) * rightOf(i, xAt(top), xAt(bottom));
      }
    }
  std::vector<int> out;
  for (const double s : area) {
    double c = std::abs(s);
    if (rule == Qt::OddEvenFill) {
      c = std::fmod(c, 2);
      if (c > 1) c = 2 - c;
    }
    out.push_back(static_cast<int>(std::floor(std::min(c, 1.0) * 255 + 0.5)));
  }
  return out;
}

void expectNear(const std::vector<int>& got, const std::vector<int>& want, int tolerance, const QRect& box) {
  for (size_t i = 0; i < got.size(); ++i)
    ASSERT_NEAR(got[i], want[i], tolerance) << "at (" << i % box.width() << ", " << i / box.width() << ")";
}

// Star-like polygons that cross themselves and wind several times, partly or wholly beyond the box.
std::vector<Polygon> randomPolygons(std::mt19937& random, const QRect& box) {
  std::uniform_real_distribution<double> coin(0, 1);
  std::vector<Polygon> polygons(1 + random() % 3);
  for (Polygon& p : polygons) {
    const double cx = box.x() + (coin(random) * 1.4 - 0.2) * box.width();
    const double cy = box.y() + (coin(random) * 1.4 - 0.2) * box.height();
    const double reach = 3 + coin(random) * box.width();
    const int points = 3 + static_cast<int>(random() % 14);
    const int turns = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < points; ++k) {
      const double angle = 2 * M_PI * turns * k / points + coin(random) * 0.3;
      const double r = reach * (0.3 + coin(random));
      p.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
  }
  return polygons;
}

TEST(CoverageMask, SweepsRandomPolygonsAsAStraightforwardAreaSum) {
  // Boxes whose widths are no multiple of the sweep's block, placed anywhere on the target, and a
  // box one pixel wide; one mask for all, so anything a fill leaves behind spoils the next.
  const QRect boxes[] = {QRect(0, 0, 37, 23), QRect(-5, 11, 70, 9), QRect(300, -40, 1, 50), QRect(3, 2, 130, 64)};
  std::mt19937 random(19);
  CoverageMask mask;
  for (const QRect& box : boxes)
    for (int round = 0; round < 40; ++round)
      for (const Qt::FillRule rule : {Qt::WindingFill, Qt::OddEvenFill}) {
        const std::vector<Polygon> polygons = randomPolygons(random, box);
        SCOPED_TRACE(testing::Message() << "box " << box.x() << "," << box.y() << " round " << round << " rule " << rule);
        // Floats against doubles: a byte apart at most where an edge passes.
        expectNear(maskCoverage(mask, polygons, box, rule), referenceCoverage(polygons, box, rule), 1, box);
      }
}

TEST(CoverageMask, RoundsWindingsOfQuarterPixelRectanglesExactly) {
  // On quarter pixels every sum is exact in floats, so each byte must be the exact one: windings
  // of one to four, folded by the even-odd rule (1.25 covers as 0.75), and capped by the nonzero one.
  const QRect box(0, 0, 29, 13);
  std::vector<Polygon> rects;
  for (int k = 0; k < 4; ++k) {
    const double x0 = 0.25 * (k * 7 + 1), y0 = 0.25 * (k * 3 + 2), x1 = 26.5 - 0.75 * k, y1 = 12.75 - 0.5 * k;
    rects.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  }
  CoverageMask mask;
  for (const Qt::FillRule rule : {Qt::WindingFill, Qt::OddEvenFill})
    expectNear(maskCoverage(mask, rects, box, rule), referenceCoverage(rects, box, rule), 0, box);
}

TEST(CoverageMask, EdgesFarBeyondTheBoxAddNothingToIt) {
  // A strip down from the box to a far corner: the edges between the far points lie wholly below
  // the box, however large their coordinates.
  const QRect box(0, 0, 48, 32);
  for (const double far : {1e3, 5e9, 3e12}) {
    const std::vector<Polygon> strip = {{{10, 10}, {40, 10}, {40, far}, {30, far * 1.4}, {10, far}}};
    CoverageMask mask;
    SCOPED_TRACE(far);
    expectNear(maskCoverage(mask, strip, box, Qt::WindingFill), referenceCoverage(strip, box, Qt::WindingFill), 0, box);
  }
}

}  // namespace
}  // namespace tolva::art
