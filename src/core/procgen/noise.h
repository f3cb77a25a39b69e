// Seeded randomness and gradient noise. The same seed yields the same bits on every run and platform,
// so every number here follows JavaScript number semantics exactly: doubles throughout, 32-bit
// wrap-around where the integer hashes need it.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tolva {

// ToUint32: truncate toward zero, wrap modulo 2^32; NaN and infinities give 0.
inline uint32_t toUint32(double v) {
  if (v > -2147483649.0 && v < 4294967296.0) return static_cast<uint32_t>(static_cast<int64_t>(v));
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(std::trunc(v), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<uint32_t>(m);
}
// ToInt32: the same bit pattern read as signed.
inline int32_t toInt32(double v) { return static_cast<int32_t>(toUint32(v)); }

// A random source: each call returns the next double in [0, 1). The seed is read as ToUint32(seed).
class Mulberry32 {
 public:
  explicit Mulberry32(double seed) : a_(toUint32(seed)) {}
  double operator()() {
    a_ += 0x6d2b79f5u;
    uint32_t t = (a_ ^ (a_ >> 15)) * (a_ | 1u);
    t = (t + (t ^ (t >> 7)) * (t | 61u)) ^ t;
    return static_cast<double>(t ^ (t >> 14)) / 4294967296.0;
  }

 private:
  uint32_t a_;
};

inline Mulberry32 mulberry32(double seed) { return Mulberry32(seed); }

// A source of uniform numbers in [0, 1), seeded or not; pass a Mulberry32 as [&] { return rng(); }
// so that the caller's generator advances.
using Rng = std::function<double()>;

// Stateless hash of a pixel position into [0, 1). Inputs are truncated toward zero to 32 bits,
// so fractional arguments are fine (hash2(1.9, 0) == hash2(1, 0)); hash2u takes them already
// reduced, for loops over whole rasters.
inline double hash2u(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2147483647u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<double>(h) / 4294967296.0;
}
inline double hash2(double x, double y, double seed = 0) { return hash2u(toUint32(x), toUint32(y), toUint32(seed)); }

// Improved Perlin gradient noise over a seeded permutation; roughly in [-1, 1], exactly 0 on the lattice.
class Noise3 {
 public:
  explicit Noise3(double seed);
  double operator()(double x, double y, double z) const;
  // The permutation of 0..255, duplicated so that indices up to 511 need no masking.
  const std::array<uint8_t, 512>& perm() const { return perm_; }

 private:
  std::array<uint8_t, 512> perm_;
};

Noise3 makeNoise3(double seed);

// Normalised fractal sum of `oct` octaves, roughly in [-1, 1].
double fbm(const Noise3& noise, double x, double y, double z, int oct = 5, double lac = 2, double gain = 0.5);

// Ridged fractal sum in [0, 1] with sharp crests near 1 (gain 0.5, lacunarity 2.1).
double ridged(const Noise3& noise, double x, double y, double z, int oct = 4);

// Fractal noise precomputed every `step` pixels over a W x H map and read back bilinearly.
// It repeats seamlessly every W pixels in x; features are about W / freq pixels across.
class NoiseField {
 public:
  NoiseField(int W, int H, double seed, double freq, int oct, int step);

  // Bilinear read at map pixel (x, y), roughly in [-1, 1]. The fraction is taken before the cell index is
  // clamped, so a read outside the grid (x >= (gw - 1) * step, or x < 0) interpolates inside the
  // outermost cell with its own fraction rather than holding the edge sample.
  double at(double x, double y) const { return at(column(x), row(y)); }

  // The two halves of a read, so that a caller reading a block of pixels computes each column's
  // and each row's part once: at(column(x), row(y)) == at(x, y), bit for bit.
  struct Column {
    int i0;     // the left sample of the cell read
    double tx;  // the fraction within it
  };
  struct Row {
    const float* top;  // the cell's upper row of samples; the lower one follows gw() later
    double ty;
  };
  Column column(double x) const {
    const double fx = x / step_, fi = std::floor(fx);
    return {cellIndex(fi, gw_), fx - fi};
  }
  Row row(double y) const {
    const double fy = y / step_, fj = std::floor(fy);
    return {samples.data() + static_cast<size_t>(cellIndex(fj, gh_)) * gw_, fy - fj};
  }
  double at(const Column& c, const Row& r) const { return between(across(r.top, c), across(r.top + gw_, c), r); }
  // The two steps of a read: along one row of samples at the column, then between the cell's
  // upper and lower rows so read.
  static double across(const float* samples, const Column& c) {
    const double a = samples[c.i0], b = samples[c.i0 + 1];
    return a + (b - a) * c.tx;
  }
  static double between(double top, double bottom, const Row& r) { return top + (bottom - top) * r.ty; }
  int gw() const { return gw_; }
  int gh() const { return gh_; }
  int step() const { return step_; }

  std::vector<float> samples;  // gw * gh, row-major; sample (i, j) stands for pixel (i * step, j * step)

 private:
  // Lower grid index of the cell read for floor(f), clamped to [0, n - 2]; the grid has n >= 2 samples.
  static int cellIndex(double f, int n) {
    const double hi = n - 2;
    return static_cast<int>(!(f > 0) ? 0 : f > hi ? hi : f);  // NaN reads cell 0
  }

  int gw_, gh_, step_;
};

NoiseField noiseField(int W, int H, double seed, double freq = 6, int oct = 3, int step = 8);

// Reads of a field at every pixel of a run of columns, row after row. The rows of one cell share
// the vertical ends of their reads, so those are worked out once per cell row and a read is one
// blend: at(k) equals the field's at(columns[k], row) bit for bit.
class NoiseRows {
 public:
  // `columns` must outlive the reader.
  NoiseRows(const NoiseField& field, const std::vector<NoiseField::Column>& columns);
  void seek(const NoiseField::Row& row);
  double at(size_t k) const { return NoiseField::between(top_[k], bottom_[k], row_); }

 private:
  const NoiseField& field_;
  const std::vector<NoiseField::Column>& columns_;
  std::vector<double> top_, bottom_;
  NoiseField::Row row_{nullptr, 0};
};

}  // namespace tolva
