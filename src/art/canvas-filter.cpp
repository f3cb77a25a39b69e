/*
 * Parses CSS filter text into a Filter of steps and runs that chain over a premultiplied layer.
 * parseCssFilter tokenizes the text, gathers each function's arguments up to its closing
 * parenthesis, and stepOf turns each name and its arguments into a blur, colour-matrix or transfer
 * step built by the factories here. applyFilter keeps the chain's order, merging each run of
 * consecutive colour steps into one pass that unpremultiplies a pixel, applies them all and
 * premultiplies again, while blur and custom steps work on the whole layer.
 */
#include "art/canvas-filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/css/css-tokens.h"
#include "art/pixels/gaussian-blur.h"
#include "core/raster/parallel-rows.h"

namespace tolva::art {
namespace {

// Lets std::visit take one lambda per step type; the generic lambda absorbs the colour steps,
// which applyFilter handles in runs.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Amount arguments: a number or a percentage, never negative; an absent argument is the default.
std::optional<double> amountOf(const std::vector<CssToken>& args, double absent) {
  // An empty list gives the default and more than one token is refused; "50%" gives 0.5.
  if (args.empty()) return absent;
  if (args.size() != 1) return std::nullopt;
  const CssToken& t = args[0];
  double v;
  if (t.kind == CssToken::Number) v = t.value;
  else if (t.kind == CssToken::Percentage) v = t.value / 100;
  else return std::nullopt;
  if (v < 0) return std::nullopt;
  return v;
}

std::optional<double> angleOf(const std::vector<CssToken>& args) {
  if (args.empty()) return 0.0;
  if (args.size() != 1) return std::nullopt;
  const CssToken& t = args[0];
  // A bare 0 is the only unitless angle; 100grad gives 90 and 0.5turn gives 180.
  if (t.kind == CssToken::Number && t.value == 0) return 0.0;
  if (t.kind != CssToken::Dimension) return std::nullopt;
  if (t.text == "deg") return t.value;
  if (t.text == "rad") return t.value * 180 / std::numbers::pi;
  if (t.text == "grad") return t.value * 0.9;
  if (t.text == "turn") return t.value * 360;
  return std::nullopt;
}

// Only px lengths or a bare 0; negative lengths are refused.
std::optional<double> blurLengthOf(const std::vector<CssToken>& args) {
  if (args.empty()) return 0.0;
  if (args.size() != 1) return std::nullopt;
  const CssToken& t = args[0];
  if (t.kind == CssToken::Number && t.value == 0) return 0.0;
  if (t.kind != CssToken::Dimension || t.text != "px" || t.value < 0) return std::nullopt;
  return t.value;
}

std::optional<FilterStep> stepOf(const std::string& name, const std::vector<CssToken>& args) {
  // A refused amount refuses the whole step, and so the whole filter.
  const auto amount = [&](double absent, auto make) -> std::optional<FilterStep> {
    if (auto a = amountOf(args, absent)) return FilterStep{make(*a)};
    return std::nullopt;
  };
  if (name == "blur") {
    if (auto len = blurLengthOf(args)) return FilterStep{BlurStep{*len}};
    return std::nullopt;
  }
  if (name == "hue-rotate") {
    if (auto deg = angleOf(args)) return FilterStep{hueRotateMatrix(*deg)};
    return std::nullopt;
  }
  if (name == "brightness") return amount(1, brightnessTransfer);
  if (name == "contrast") return amount(1, contrastTransfer);
  if (name == "saturate") return amount(1, saturateMatrix);
  // Sepia, grayscale and invert cap their amount at 1, so invert(150%) equals invert(1);
  // brightness, contrast and saturate keep larger amounts.
  if (name == "sepia") return amount(1, [](double a) { return sepiaMatrix(std::min(a, 1.0)); });
  if (name == "grayscale") return amount(1, [](double a) { return grayscaleMatrix(std::min(a, 1.0)); });
  if (name == "invert") return amount(1, [](double a) { return invertTransfer(std::min(a, 1.0)); });
  return std::nullopt;
}

// Only these two kinds can be merged into one per-pixel run.
bool isPerPixel(const FilterStep& s) {
  return std::holds_alternative<ColorMatrixStep>(s) || std::holds_alternative<TransferStep>(s);
}

void applyPerPixel(const FilterStep& s, std::array<double, 3>& c) {
  if (const auto* m = std::get_if<ColorMatrixStep>(&s)) {
    const auto& k = m->m;
    // Each row reads the untouched input copy, so a channel's new value never feeds the next
    // channel.
    const std::array<double, 3> in = c;
    for (int i = 0; i < 3; ++i)
      c[i] = std::clamp(k[4 * i] * in[0] + k[4 * i + 1] * in[1] + k[4 * i + 2] * in[2] + k[4 * i + 3], 0.0, 1.0);
  } else if (const auto* t = std::get_if<TransferStep>(&s)) {
    for (int i = 0; i < 3; ++i) c[i] = std::clamp(t->slope[i] * c[i] + t->intercept[i], 0.0, 1.0);
  }
}

// A run of colour steps in one pass over the pixels, in straight alpha.
void applyColorRun(const FilterStep* first, const FilterStep* last, QImage& layer, int threads) {
  const int w = layer.width();
  forRowBands(layer.height(), threads, static_cast<long long>(w) * layer.height(), [&](int b, int e) {
    for (int y = b; y < e; ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
      for (int x = 0; x < w; ++x) {
        const int a = qAlpha(row[x]);
        // Fully transparent pixels are skipped: unpremultiplying would divide by zero.
        if (a == 0) continue;
        // Unpremultiplies: red 64 under alpha 128 becomes 0.5.
        std::array<double, 3> c{qRed(row[x]) / double(a), qGreen(row[x]) / double(a), qBlue(row[x]) / double(a)};
        for (const FilterStep* s = first; s != last; ++s) applyPerPixel(*s, c);
        // Premultiplies back with rounding: 0.5 under alpha 128 gives 64; values clamped to 0..1
        // never exceed alpha.
        const auto out = [a](double v) { return static_cast<int>(std::nearbyint(v * a)); };
        row[x] = qRgba(out(c[0]), out(c[1]), out(c[2]), a);
      }
    }
  });
}

}  // namespace

int Filter::reach() const {
  int r = 0;
  for (const auto& s : steps) {
    // Chained spreads add up; colour steps move nothing and add 0.
    if (const auto* b = std::get_if<BlurStep>(&s)) r += blurReach(b->sigma);
    else if (const auto* c = std::get_if<CustomStep>(&s)) r += c->reach;
  }
  return r;
}

ColorMatrixStep saturateMatrix(double s) {
  // At s = 1 each row is the identity (0.213 + 0.787 = 1); at s = 0 every row is the same
  // luminance weights, giving grey.
  return {{0.213 + 0.787 * s, 0.715 - 0.715 * s, 0.072 - 0.072 * s, 0,  //
           0.213 - 0.213 * s, 0.715 + 0.285 * s, 0.072 - 0.072 * s, 0,  //
           0.213 - 0.213 * s, 0.715 - 0.715 * s, 0.072 + 0.928 * s, 0}};
}

ColorMatrixStep sepiaMatrix(double amount) {
  // With k = 1 - amount, amount 0 is the identity and 1 is full sepia.
  const double k = 1 - amount;
  return {{0.393 + 0.607 * k, 0.769 - 0.769 * k, 0.189 - 0.189 * k, 0,  //
           0.349 - 0.349 * k, 0.686 + 0.314 * k, 0.168 - 0.168 * k, 0,  //
           0.272 - 0.272 * k, 0.534 - 0.534 * k, 0.131 + 0.869 * k, 0}};
}

ColorMatrixStep grayscaleMatrix(double amount) {
  const double k = 1 - amount;
  return {{0.2126 + 0.7874 * k, 0.7152 - 0.7152 * k, 0.0722 - 0.0722 * k, 0,  //
           0.2126 - 0.2126 * k, 0.7152 + 0.2848 * k, 0.0722 - 0.0722 * k, 0,  //
           0.2126 - 0.2126 * k, 0.7152 - 0.7152 * k, 0.0722 + 0.9278 * k, 0}};
}

ColorMatrixStep hueRotateMatrix(double degrees) {
  // At 0 degrees cos is 1 and sin 0, leaving the identity.
  const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  return {{0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928, 0,  //
           0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283, 0,  //
           0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072, 0}};
}

TransferStep brightnessTransfer(double amount) { return {{amount, amount, amount}, {0, 0, 0}}; }

TransferStep contrastTransfer(double amount) {
  // The intercept keeps mid-grey fixed: amount 2 maps 0.5 to 2 * 0.5 - 0.5 = 0.5.
  const double i = 0.5 - 0.5 * amount;
  return {{amount, amount, amount}, {i, i, i}};
}

TransferStep invertTransfer(double amount) {
  // Amount 1 gives v' = 1 - v; amount 0.5 turns every channel into 0.5.
  const double s = 1 - 2 * amount;
  return {{s, s, s}, {amount, amount, amount}};
}

std::optional<Filter> parseCssFilter(std::string_view text) {
  const auto tokens = tokenizeCss(text);
  if (!tokens || tokens->empty()) return std::nullopt;
  const auto& t = *tokens;
  // "none" counts only when it is the whole text, in any case; empty text was refused above.
  if (t.size() == 1 && t[0].kind == CssToken::Ident && equalsIgnoreCase(t[0].text, "none")) return Filter{};
  Filter f;
  for (size_t i = 0; i < t.size();) {
    if (t[i].kind != CssToken::Function) return std::nullopt;
    const std::string& name = t[i].text;
    std::vector<CssToken> args;
    for (++i; i < t.size() && t[i].kind != CssToken::CloseParen; ++i) args.push_back(t[i]);
    // Running out of tokens before a closing parenthesis refuses the filter; otherwise this steps
    // past it.
    if (i++ >= t.size()) return std::nullopt;
    auto step = stepOf(name, args);
    // An unknown function or bad argument refuses the whole filter rather than dropping that one
    // step.
    if (!step) return std::nullopt;
    f.steps.push_back(std::move(*step));
  }
  return f;
}

void applyFilter(const Filter& filter, QImage& layer, int threads) {
  const auto& steps = filter.steps;
  for (size_t i = 0; i < steps.size();) {
    if (isPerPixel(steps[i])) {
      // For brightness, sepia, blur, invert this makes one pass for the first two, the blur, then
      // a pass for invert, keeping the written order.
      size_t j = i;
      while (j < steps.size() && isPerPixel(steps[j])) ++j;
      applyColorRun(steps.data() + i, steps.data() + j, layer, threads);
      i = j;
      continue;
    }
    std::visit(Overloaded{[&](const BlurStep& b) { blurImage(layer, b.sigma, threads); },
                          [&](const CustomStep& c) {
                            // A custom step with no function does nothing.
                            if (c.apply) c.apply(layer);
                          },
                          [](const auto&) {}},
               steps[i]);
    ++i;
  }
}

}  // namespace tolva::art
