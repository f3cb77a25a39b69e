// `screenshot`: the real main window, built offscreen, written as a PNG.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <string_view>

#include "cli/command.h"
#include "ui/app/window-main.h"

namespace tolva::cli {

namespace {

// A side of --size: two to five digits.
std::optional<int> side(std::string_view digits) {
  // Requires 2 to 5 characters, all digits. A sign or a space fails. "1440" gives 1440, while "9"
  // and "123456" give nothing. Five digits cap the value at 99999, so stoi cannot overflow here.
  const bool ok = digits.size() >= 2 && digits.size() <= 5 &&
                  std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); });
  if (!ok) return std::nullopt;
  return std::stoi(std::string(digits));
}

// The PROJECT file is optional. The request is filled from the arguments, the window is drawn
// offscreen by runScreenshot, and the size is reported. Every usage error is raised before
// anything is drawn.
int runScreenshotCommand(const Args& args) {
  if (args.positional.size() > 1) throw UsageError("expected at most one PROJECT file");
  ui::ScreenshotRequest request;
  if (!args.positional.empty()) request.project = args.positional.front();
  request.out = args.output();
  if (const auto size = args.get("--size")) {
    const std::string_view text = *size;
    const size_t x = text.find('x');
    // Without an 'x', the first substr takes the whole text and the height is empty. "1440x900"
    // splits at index 4 into 1440 and 900. "1440X900" and "1440x900x2" fail, because only a
    // lowercase 'x' splits and a second 'x' is not a digit.
    const auto w = side(text.substr(0, x)), h = x == std::string_view::npos ? std::nullopt : side(text.substr(x + 1));
    if (!w || !h) throw UsageError("--size must be WIDTHxHEIGHT, for example 1440x900");
    request.width = *w;
    request.height = *h;
    // This limit is checked separately, because five digits alone would still allow 99999.
    if (request.width > 8192 || request.height > 8192) throw UsageError("--size is at most 8192x8192");
  }
  request.view = args.choice("--view", {"tolva", "pixels", "cells", "art"});
  request.tab = args.choice("--tab", {"tool", "map", "check", "help"});
  ui::runScreenshot(request);
  // Without --size, these are the request's own width and height; the help text names 1440x900.
  std::cout << "Wrote " << request.width << "x" << request.height << " window picture to " << request.out << "\n";
  return 0;
}

}  // namespace

Command screenshotCommand() {
  return {"screenshot",
          "write a picture of the main window",
          "tolva-map-builder screenshot [PROJECT] -o OUT.png [--size WxH] [--view tolva|pixels|cells|art] "
          "[--tab tool|map|check|help]",
          "Builds the real main window offscreen, opens the project (or the first-run world), draws one\n"
          "frame and writes the window's picture.\n\n"
          "  -o OUT.png       the PNG to write\n"
          "  --size WxH       the window's size in pixels (default 1440x900)\n"
          "  --view MODE      the view of the map; a view the map does not have is an error\n"
          "  --tab TAB        the open sidebar tab (default tool)\n",
          {{"-o", true}, {"--size", true}, {"--view", true}, {"--tab", true}},
          runScreenshotCommand};
}

}  // namespace tolva::cli
