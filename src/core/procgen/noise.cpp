#include "core/procgen/noise.h"

#include <array>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "core/raster/parallel-rows.h"

namespace tolva {
namespace {

double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double lerp(double a, double b, double t) { return a + t * (b - a); }

// The gradient of hash h dotted with (x, y, z): ±u ± v, where u is x for h & 15 below 8 and else
// y, and v is y below 4, x at 12 and 14, else z. Read from tables rather than branched on,
// because the hash is random and every branch on it mispredicts half the time; multiplying by
// ±1 negates exactly, so the sums are the same bits.
struct GradTerm {
  int8_t u, v;  // which coordinate: 0 x, 1 y, 2 z
  double su, sv;
};
constexpr std::array<GradTerm, 16> GRAD_TERMS = [] {
  std::array<GradTerm, 16> t{};
  for (int k = 0; k < 16; ++k)
    t[k] = {static_cast<int8_t>(k < 8 ? 0 : 1), static_cast<int8_t>(k < 4 ? 1 : (k == 12 || k == 14) ? 0 : 2),
            (k & 1) ? -1.0 : 1.0, (k & 2) ? -1.0 : 1.0};
  return t;
}();

double grad(int h, double x, double y, double z) {
  const GradTerm& g = GRAD_TERMS[h & 15];
  const double c[3] = {x, y, z};
  return g.su * c[g.u] + g.sv * c[g.v];
}

}  // namespace

Noise3::Noise3(double seed) : perm_{} {
  Mulberry32 random(seed);
  std::array<uint8_t, 256> p;
  std::iota(p.begin(), p.end(), uint8_t{0});
  for (int i = 255; i >= 1; --i) {
    const int j = static_cast<int>(std::floor(random() * (i + 1)));
    std::swap(p[i], p[j]);
  }
  for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

double Noise3::operator()(double x, double y, double z) const {
  const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  // Two's-complement AND, so cell -1 is cell 255.
  const int X = toInt32(fx) & 255, Y = toInt32(fy) & 255, Z = toInt32(fz) & 255;
  x -= fx;
  y -= fy;
  z -= fz;
  const double u = fade(x), v = fade(y), w = fade(z);
  const auto& p = perm_;
  const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
  const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
  const double nearPlane = lerp(lerp(grad(p[AA], x, y, z), grad(p[BA], x - 1, y, z), u),
                                lerp(grad(p[AB], x, y - 1, z), grad(p[BB], x - 1, y - 1, z), u), v);
  // On a lattice plane of z (the upper octaves of a fixed z often are) the far plane weighs
  // nothing: skipping it changes at most the sign of a zero, which every use adds away.
  if (w == 0) return nearPlane;
  const double farPlane = lerp(lerp(grad(p[AA + 1], x, y, z - 1), grad(p[BA + 1], x - 1, y, z - 1), u),
                               lerp(grad(p[AB + 1], x, y - 1, z - 1), grad(p[BB + 1], x - 1, y - 1, z - 1), u), v);
  return lerp(nearPlane, farPlane, w);
}

Noise3 makeNoise3(double seed) { return Noise3(seed); }

double fbm(const Noise3& noise, double x, double y, double z, int oct, double lac, double gain) {
  double a = 1, f = 1, s = 0, norm = 0;
  for (int o = 0; o < oct; ++o) {
    s += a * noise(x * f, y * f, z * f);
    norm += a;
    a *= gain;
    f *= lac;
  }
  return s / norm;
}

double ridged(const Noise3& noise, double x, double y, double z, int oct) {
  double a = 1, f = 1, s = 0, norm = 0;
  for (int o = 0; o < oct; ++o) {
    const double n = 1 - std::abs(1.6 * noise(x * f, y * f, z * f));
    s += a * n * n;
    norm += a;
    a *= 0.5;
    f *= 2.1;
  }
  return s / norm;
}

NoiseField::NoiseField(int W, int H, double seed, double freq, int oct, int step)
    : gw_(0), gh_(0), step_(step) {
  if (W < 1 || H < 1 || step < 1) throw std::invalid_argument("noiseField: W, H and step must be positive");
  gw_ = (W + step - 1) / step + 1;
  gh_ = (H + step - 1) / step + 1;
  const Noise3 noise(seed);
  constexpr double tau = 2 * std::numbers::pi;
  const double r = freq / tau;
  // The angle of a column does not depend on the row: compute each circle point once.
  std::vector<double> cx(gw_), cy(gw_);
  for (int i = 0; i < gw_; ++i) {
    const double a = (static_cast<double>(i) * step / W) * tau;
    cx[i] = std::cos(a) * r;
    cy[i] = std::sin(a) * r;
  }
  samples.resize(static_cast<size_t>(gw_) * gh_);
  // Every sample stands alone, so rows can be shared out; the field stands for W x H pixels.
  forRowBands(gh_, coreCount(), static_cast<long long>(W) * H, [&](int j0, int j1) {
    for (int j = j0; j < j1; ++j) {
      const double z = (static_cast<double>(j) * step / W) * freq;
      float* row = samples.data() + static_cast<size_t>(j) * gw_;
      for (int i = 0; i < gw_; ++i) row[i] = static_cast<float>(fbm(noise, cx[i], cy[i], z, oct));
    }
  });
}

NoiseField noiseField(int W, int H, double seed, double freq, int oct, int step) {
  return NoiseField(W, H, seed, freq, oct, step);
}

NoiseRows::NoiseRows(const NoiseField& field, const std::vector<NoiseField::Column>& columns)
    : field_(field), columns_(columns), top_(columns.size()), bottom_(columns.size()) {}

void NoiseRows::seek(const NoiseField::Row& row) {
  const bool sameCell = row.top == row_.top;
  row_ = row;
  if (sameCell) return;
  const float* lower = row.top + field_.gw();
  for (size_t k = 0; k < columns_.size(); ++k) {
    top_[k] = NoiseField::across(row.top, columns_[k]);
    bottom_[k] = NoiseField::across(lower, columns_[k]);
  }
}

}  // namespace tolva
