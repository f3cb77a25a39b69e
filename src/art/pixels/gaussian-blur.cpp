#include "art/pixels/gaussian-blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/raster/parallel-rows.h"

namespace tolva::art {
namespace {

// Outputs summed per block: the block's accumulators stay in registers across all taps.
constexpr int BLOCK = 16;

// The blur's inner loop; where the loader supports it, a copy for wider vector units is picked at
// run time.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#define TOLVA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TOLVA_VECTOR_CLONES
#endif

// out[i] = sum over j of w[j] * src[j][i], for i in [0, n).
TOLVA_VECTOR_CLONES void weightedSum(const float* const* src, const float* w, int taps, int n, float* out) {
  int i = 0;
  for (; i + BLOCK <= n; i += BLOCK) {
    float acc[BLOCK] = {};
    for (int j = 0; j < taps; ++j) {
      const float wj = w[j];
      const float* s = src[j] + i;
      for (int t = 0; t < BLOCK; ++t) acc[t] += wj * s[t];
    }
    std::copy(acc, acc + BLOCK, out + i);
  }
  for (; i < n; ++i) {
    float acc = 0;
    for (int j = 0; j < taps; ++j) acc += w[j] * src[j][i];
    out[i] = acc;
  }
}

// The first multiple of BLOCK from n on.
constexpr size_t roundUp(size_t n) { return (n + BLOCK - 1) / BLOCK * BLOCK; }

// A separable convolution of an inW x inH image of `ch` interleaved channels, producing the
// window [ox, ox + ow) x [oy, oy + oh) of the result (input coordinates; outside the input is 0).
// load(row, x, count, dst) reads input columns [x, x + count) of a row as floats;
// store(y, src, from, to) takes output row y, whose floats [from, to) of ow * ch are in src and
// all others 0.
//
// Shapes leave most of their box empty: only the outputs an input that is not 0 reaches are
// summed, in whole blocks. Leaving out terms that are 0 changes no sum (adding +0 is exact, and
// every term is a weight times a value, both at least 0), so the result is the full convolution's
// to the bit.
template <class Load, class Store>
void convolve(int inW, int inH, int ch, const BlurKernel& kx, const BlurKernel& ky, int ox, int oy, int ow, int oh,
              Load&& load, Store&& store, int threads) {
  const int tx = static_cast<int>(kx.weights.size()), ty = static_cast<int>(ky.weights.size());
  // Input rows that reach the output window.
  const int r0 = std::max(0, oy - ky.origin), r1 = std::min(inH, oy + oh - 1 + ty - ky.origin);
  const int rowLen = ow * ch;
  // Rows of floats are longer than they hold, so that a run of outputs summed in whole blocks
  // never leaves its row.
  const size_t stride = roundUp(static_cast<size_t>(std::max(rowLen, 0))) + BLOCK;
  if (r1 <= r0 || ow <= 0 || oh <= 0) {
    std::vector<float> zero(stride, 0.f);
    for (int y = 0; y < oh; ++y) store(y, zero.data(), 0, 0);
    return;
  }
  // Kept between calls: a fresh buffer of this size costs more in page faults than the blur.
  thread_local std::vector<float> mid;
  thread_local std::vector<std::pair<int, int>> spans;  // each mid row's outputs that are not 0
  if (mid.size() < stride * (r1 - r0)) mid.resize(stride * (r1 - r0));
  spans.resize(static_cast<size_t>(r1 - r0));
  float* const midRows = mid.data();  // the helper threads have thread_locals of their own
  std::pair<int, int>* const midSpans = spans.data();
  const int padX = ox - kx.origin;  // input column of the padded row's first sample
  const int padW = ow + tx - 1;
  const int reach = (tx - 1) * ch;  // floats from an output's first input to its last
  forRowBands(r1 - r0, threads, static_cast<long long>(rowLen) * (r1 - r0) / ch, [&](int b, int e) {
    std::vector<float> pad(stride + reach, 0.f), previous(pad.size(), 0.f);
    std::vector<const float*> taps(tx);
    const int x0 = std::max(0, padX), x1 = std::min(inW, padX + padW);
    bool hasPrevious = false;
    for (int r = b; r < e; ++r) {
      std::fill(pad.begin(), pad.end(), 0.f);
      // Inputs that are not 0: floats [first, last) of the padded row.
      int first = 0, last = 0;
      if (x1 > x0) {
        float* in = pad.data() + static_cast<size_t>(x0 - padX) * ch;
        const int n = (x1 - x0) * ch;
        load(r0 + r, x0, x1 - x0, in);
        int i = 0, j = n;
        while (i < n && in[i] == 0.f) ++i;
        while (j > i && in[j - 1] == 0.f) --j;
        first = (x0 - padX) * ch + i;
        last = (x0 - padX) * ch + j;
      }
      float* out = midRows + stride * r;
      std::pair<int, int>& span = midSpans[r];
      // A row like the one above (the inside of a shape) blurs the same.
      if (hasPrevious && pad == previous) {
        std::copy(out - stride, out, out);
        span = midSpans[r - 1];
      } else {
        std::fill(out, out + stride, 0.f);
        const int lo = std::max(0, first - reach), hi = std::min(rowLen, last);
        span = {lo, std::max(lo, hi)};
        if (first < last && lo < hi) {
          for (int j = 0; j < tx; ++j) taps[j] = pad.data() + lo + static_cast<size_t>(j) * ch;
          weightedSum(taps.data(), kx.weights.data(), tx, static_cast<int>(roundUp(hi - lo)), out + lo);
          // Sums past the window's last column belong to no output.
          std::fill(out + rowLen, out + stride, 0.f);
        }
      }
      pad.swap(previous);
      hasPrevious = true;
    }
  });
  forRowBands(oh, threads, static_cast<long long>(rowLen) * oh / ch, [&](int b, int e) {
    std::vector<float> out(stride, 0.f);
    std::vector<const float*> rows(static_cast<size_t>(ty));
    std::vector<float> w(static_cast<size_t>(ty));
    for (int y = b; y < e; ++y) {
      // Tap j reads mid row first + j.
      const int first = oy + y - ky.origin - r0;
      const int jEnd = std::min(ty, r1 - r0 - first);
      int n = 0, from = rowLen, to = 0;
      for (int j = std::max(0, -first); j < jEnd; ++j) {
        const auto [lo, hi] = midSpans[first + j];
        if (lo >= hi) continue;  // a row of 0 adds nothing
        from = std::min(from, lo);
        to = std::max(to, hi);
        rows[n] = midRows + stride * (first + j);
        w[n++] = ky.weights[j];
      }
      if (from >= to) {
        store(y, out.data(), 0, 0);
        continue;
      }
      for (int k = 0; k < n; ++k) rows[k] += from;
      weightedSum(rows.data(), w.data(), n, static_cast<int>(roundUp(to - from)), out.data() + from);
      store(y, out.data(), from, to);
    }
  });
}

// The coverage of each pixel by the interval [a, b), convolved with k, for the output pixels
// [out0, out0 + count), times `scale`. The coverage is 1 between two fractional end pixels, so
// each output is a run of the kernel's weights, read from their running sums, plus the two ends:
// its cost follows the profile's length, not its length times the kernel's.
std::vector<float> blurredProfile(double a, double b, const BlurKernel& k, int out0, int count, float scale) {
  std::vector<float> out(static_cast<size_t>(count), 0.f);
  const int taps = static_cast<int>(k.weights.size());
  // Output pixel out0 + x reads input pixels out0 + x + j - origin, j < taps.
  const int in0 = out0 - k.origin;
  a = std::max(a, static_cast<double>(in0));
  b = std::min(b, static_cast<double>(in0 + count + taps - 1));
  if (!(a < b)) return out;
  // Input pixels, relative to in0: `first` and `last` hold the ends, the ones between are whole.
  const int first = static_cast<int>(std::floor(a)) - in0, last = static_cast<int>(std::ceil(b)) - 1 - in0;
  const auto coverOf = [&](int i) { return std::min<double>(i + in0 + 1, b) - std::max<double>(i + in0, a); };
  const auto coverFirst = static_cast<float>(coverOf(first)), coverLast = static_cast<float>(coverOf(last));
  // sums[j] = weights[0] + ... + weights[j - 1], in double so that runs keep the precision of a
  // tap-by-tap float sum.
  std::vector<double> sums(static_cast<size_t>(taps) + 1, 0.0);
  for (int j = 0; j < taps; ++j) sums[j + 1] = sums[j] + k.weights[j];
  const auto weight = [&](int j) { return j >= 0 && j < taps ? k.weights[j] : 0.f; };
  for (int x = 0; x < count; ++x) {
    // Taps j reading whole pixels: first < x + j < last.
    const int lo = std::clamp(first + 1 - x, 0, taps), hi = std::clamp(last - x, 0, taps);
    float acc = hi > lo ? static_cast<float>(sums[hi] - sums[lo]) : 0.f;
    acc += coverFirst * weight(first - x);
    if (last != first) acc += coverLast * weight(last - x);
    out[x] = acc * scale;
  }
  return out;
}

}  // namespace

int blurReach(double sigma) { return sigma > 0 ? static_cast<int>(std::ceil(3 * sigma)) : 0; }

namespace {

// The sampled Gaussian of sigma out to its reach, normalised. Kept for the last sigma on each
// thread: shadows come in runs of one blur, and its exponentials cost more than a small shadow.
const std::vector<double>& normalGaussian(double sigma) {
  thread_local double cachedSigma = -1;
  thread_local std::vector<double> g;
  if (sigma == cachedSigma) return g;
  const int reach = blurReach(sigma);
  g.assign(2 * reach + 1, 0);
  double sum = 0;
  for (int k = -reach; k <= reach; ++k) sum += g[k + reach] = reach ? std::exp(-k * k / (2 * sigma * sigma)) : 1;
  for (double& v : g) v /= sum;
  cachedSigma = sigma;
  return g;
}

}  // namespace

BlurKernel gaussianKernel(double sigma, double shift) {
  const int reach = blurReach(sigma);
  const std::vector<double>& g = normalGaussian(sigma);
  if (shift <= 0) return {{g.begin(), g.end()}, reach};
  // Shift first: s[x] = (1 - f) in[x] + f in[x - 1], then the Gaussian.
  BlurKernel k{std::vector<float>(g.size() + 1, 0.f), reach + 1};
  for (size_t i = 0; i < g.size(); ++i) {
    k.weights[i] += static_cast<float>(g[i] * shift);
    k.weights[i + 1] += static_cast<float>(g[i] * (1 - shift));
  }
  return k;
}

void blurImage(QImage& image, double sigma, int threads) {
  if (sigma <= 0 || image.isNull()) return;
  const int w = image.width(), h = image.height();
  const BlurKernel k = gaussianKernel(sigma);
  convolve(
      w, h, 4, k, k, 0, 0, w, h,
      [&](int row, int x, int count, float* dst) {
        const uint8_t* s = image.constScanLine(row) + 4 * x;
        for (int i = 0; i < 4 * count; ++i) dst[i] = s[i];
      },
      [&](int y, const float* src, int from, int to) {
        uint8_t* d = image.scanLine(y);
        std::fill(d, d + from, uint8_t{0});
        scaledBytes(src + from, 1.f, to - from, d + from);
        std::fill(d + to, d + 4 * w, uint8_t{0});
      },
      threads);
}

AlphaPlane castShadow(const QImage& source, double dx, double dy, double sigma, int threads) {
  const double fx = std::floor(dx), fy = std::floor(dy);
  const BlurKernel kx = gaussianKernel(sigma, dx - fx), ky = gaussianKernel(sigma, dy - fy);
  AlphaPlane out;
  // Output covers every column a source pixel can reach: the kernels' full extent.
  const int ox = -(static_cast<int>(kx.weights.size()) - 1 - kx.origin);
  const int oy = -(static_cast<int>(ky.weights.size()) - 1 - ky.origin);
  out.width = source.width() + static_cast<int>(kx.weights.size()) - 1;
  out.height = source.height() + static_cast<int>(ky.weights.size()) - 1;
  out.origin = QPoint(ox + static_cast<int>(fx), oy + static_cast<int>(fy));
  out.data.resize(static_cast<size_t>(out.width) * out.height);
  convolve(
      source.width(), source.height(), 1, kx, ky, ox, oy, out.width, out.height,
      [&](int row, int x, int count, float* dst) {
        const QRgb* s = reinterpret_cast<const QRgb*>(source.constScanLine(row)) + x;
        for (int i = 0; i < count; ++i) dst[i] = static_cast<float>(qAlpha(s[i]));
      },
      [&](int y, const float* src, int from, int to) {
        // The rest of the row stays 0, as made; times 1 is exact, so these are toByte's bytes.
        scaledBytes(src + from, 1.f, to - from, out.data.data() + static_cast<size_t>(y) * out.width + from);
      },
      threads);
  return out;
}

void scaledBytes(const float* in, float k, int n, uint8_t* out) {
  int i = 0;
#if defined(__SSE2__)
  // Clamped as floats, where SSE2 has the instructions, then rounded half to even by the
  // conversion (the default rounding mode), as toByte rounds; 0 and 255 are whole, so clamping
  // before rounding gives the same bytes.
  const __m128 scale = _mm_set1_ps(k), lo = _mm_setzero_ps(), hi = _mm_set1_ps(255.f);
  const auto bytes = [&](const float* p) {
    return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(p), scale), lo), hi));
  };
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_packs_epi32(bytes(in + i), bytes(in + i + 4));
    const __m128i b = _mm_packs_epi32(bytes(in + i + 8), bytes(in + i + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
  }
  // Runs end where a shape hides its shadow, at any width: their ends go four at a time too.
  for (; i + 4 <= n; i += 4) {
    const __m128i a = _mm_packs_epi32(bytes(in + i), _mm_setzero_si128());
    const int four = _mm_cvtsi128_si32(_mm_packus_epi16(a, a));
    std::memcpy(out + i, &four, 4);
  }
#endif
  for (; i < n; ++i) out[i] = toByte(in[i] * k);
}

RectShadow::RectShadow(const QRectF& rect, double alpha, double dx, double dy, double sigma, const QRect& window) {
  const double fx = std::floor(dx), fy = std::floor(dy);
  const BlurKernel kx = gaussianKernel(sigma, dx - fx), ky = gaussianKernel(sigma, dy - fy);
  const int tx = static_cast<int>(kx.weights.size()), ty = static_cast<int>(ky.weights.size());
  // Moved by the whole pixels of the offset, and cut to what can reach the window.
  const QRectF r = rect.normalized().translated(fx, fy).intersected(QRectF(window).adjusted(-tx, -ty, tx, ty));
  if (r.isEmpty()) return;
  // Every pixel the kernels carry the rectangle to, inside the window.
  const QRect reach(QPoint(static_cast<int>(std::floor(r.left())) - (tx - 1 - kx.origin),
                           static_cast<int>(std::floor(r.top())) - (ty - 1 - ky.origin)),
                    QPoint(static_cast<int>(std::ceil(r.right())) - 1 + kx.origin,
                           static_cast<int>(std::ceil(r.bottom())) - 1 + ky.origin));
  area_ = reach.intersected(window);
  if (area_.isEmpty()) return;
  columns_ = blurredProfile(r.left(), r.right(), kx, area_.left(), area_.width(), static_cast<float>(alpha * 255));
  rows_ = blurredProfile(r.top(), r.bottom(), ky, area_.top(), area_.height(), 1.f);
  peak_ = *std::max_element(columns_.begin(), columns_.end());
}

AlphaPlane RectShadow::plane(const QRect& hidden) const {
  AlphaPlane out;
  if (area_.isEmpty()) return out;
  out.origin = area_.topLeft();
  out.width = area_.width();
  out.height = area_.height();
  out.data.resize(static_cast<size_t>(out.width) * out.height);
  rows(hidden, [&](int y, int x, int n, const uint8_t* values) {
    std::copy_n(values, n, out.data.data() + static_cast<size_t>(y - area_.top()) * out.width + (x - area_.left()));
  });
  return out;
}

}  // namespace tolva::art
