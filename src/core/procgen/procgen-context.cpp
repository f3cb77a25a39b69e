#include "core/procgen/procgen-context.h"

#include <algorithm>
#include <cmath>

namespace tolva {

namespace {
// Bit for bit mod(a, n) = fmod(fmod(a, n) + n, n), with the fmod calls spared for a in [0, n), where
// fmod(a, n) is a itself and fmod(a + n, n) is the exact difference (a + n) - n, or 0 when a + n
// rounds up to 2n.
double wrapColumn(double a, double n) {
  if (!(a >= 0 && a < n)) return mod(a, n);
  const double t = (a + n) - n;
  return t == n ? 0 : t;
}
}  // namespace

CoarseField::Probe CoarseField::probe(double x, double y) const {
  if (wrap) x = wrapColumn(x, W);
  const double fx = clamp(x / step, 0.0, gw - 1.001), fy = clamp(y / step, 0.0, gh - 1.001);
  const double i = std::floor(fx), j = std::floor(fy);
  return {static_cast<size_t>(j) * gw + static_cast<size_t>(i), fx - i, fy - j};
}

float quantile(std::vector<float> values, double q) {
  const auto n = static_cast<long>(values.size());
  const long idx = clamp(static_cast<long>(std::floor(q * static_cast<double>(n - 1))), 0L, n - 1);
  std::nth_element(values.begin(), values.begin() + idx, values.end());
  return values[static_cast<size_t>(idx)];
}

double smoothstep(double a, double b, double x) {
  const double t = clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

WorldContext::WorldContext(Map& m, const GenOptions& options)
    : map(m),
      opt(options),
      W(m.W),
      H(m.H),
      wrap(wraps(m)),
      cpx(cellPx(m)),
      rng(static_cast<double>(m.seed)),
      nA(static_cast<double>(m.seed)),
      nB(static_cast<double>(m.seed + 101)),
      nC(static_cast<double>(m.seed + 202)),
      nD(static_cast<double>(m.seed + 303)) {}

uint8_t WorldContext::at(double x, double y) const {
  const int row = clamp(static_cast<int>(std::floor(y)), 0, H - 1);
  const double fx = std::floor(x);
  const int col = wrap ? static_cast<int>(wrapColumn(fx, W)) : clamp(static_cast<int>(fx), 0, W - 1);
  return map.terrain[static_cast<size_t>(row) * W + col];
}

namespace {
// Directions k * 0.785 rad (deliberately not exactly pi / 4) for k = 0..7.
struct CoastRays {
  std::array<double, 8> c, s;
  CoastRays() {
    for (int k = 0; k < 8; ++k) {
      c[k] = std::cos(k * 0.785);
      s[k] = std::sin(k * 0.785);
    }
  }
};
}  // namespace

double WorldContext::coastDist(double x, double y) const {
  static const CoastRays rays;
  const double limit = 12 * cpx;
  for (double r = cpx; r < limit; r += cpx)
    for (int k = 0; k < 8; ++k)
      if (!isLand(x + rays.c[k] * r, y + rays.s[k] * r)) return r;
  return limit;
}

}  // namespace tolva
