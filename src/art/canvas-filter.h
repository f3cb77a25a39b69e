// The canvas `filter`: a chain of image operations applied to everything drawn while it is set.
#pragma once

#include <QImage>
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace tolva::art {

// Gaussian blur of every channel (premultiplied), standard deviation in device pixels.
struct BlurStep {
  double sigma = 0;
};

// A colour matrix over straight-alpha sRGB values 0..1: rows red, green, blue, each
// {r, g, b, offset}; alpha is unchanged; results are clamped to 0..1.
struct ColorMatrixStep {
  std::array<double, 12> m{};
};

// Per channel v' = slope * v + intercept over straight-alpha values 0..1, clamped.
struct TransferStep {
  std::array<double, 3> slope{1, 1, 1};
  std::array<double, 3> intercept{0, 0, 0};
};

// Any other operation on the premultiplied layer in place; `reach` is how many pixels it may
// move content by, so the layer keeps that margin.
struct CustomStep {
  std::function<void(QImage&)> apply;
  int reach = 0;
};

using FilterStep = std::variant<BlurStep, ColorMatrixStep, TransferStep, CustomStep>;

struct Filter {
  std::vector<FilterStep> steps;
  bool empty() const { return steps.empty(); }
  int reach() const;  // pixels by which the chain can spread what is drawn
};

// The filter functions as the Filter Effects standard defines them (values are amounts: 1 or
// 100% is the identity of brightness, contrast and saturate).
ColorMatrixStep saturateMatrix(double s);
ColorMatrixStep sepiaMatrix(double amount);
ColorMatrixStep grayscaleMatrix(double amount);
ColorMatrixStep hueRotateMatrix(double degrees);
TransferStep brightnessTransfer(double amount);
TransferStep contrastTransfer(double amount);
TransferStep invertTransfer(double amount);

// "none" (an empty chain) or a space-separated list of blur(px), brightness(), contrast(),
// saturate(), sepia(), grayscale(), invert() and hue-rotate(angle); nothing for anything else.
std::optional<Filter> parseCssFilter(std::string_view text);

// Runs the chain over a premultiplied ARGB32 layer in place.
void applyFilter(const Filter& filter, QImage& layer, int threads = 2);

}  // namespace tolva::art
