/*
 * Keeps one world map's canonical render and, built lazily, its classified twin, rebuilding only
 * when invalidated and then quiet, or when forced.
 */
#include "ui/view/tolva-layer.h"

#include "core/game/classify.h"

namespace tolva::ui {

TolvaLayer::TolvaLayer(const Map& map, Clock clock)
    : map_(&map), clock_(std::move(clock)), canvas_(map.W, map.H) {}

void TolvaLayer::invalidate() {
  stale_ = true;
  at_ = clock_();
}

bool TolvaLayer::update(bool force) {
  // Example: invalidated at 1000 ms, an unforced call at 1080 does nothing (80 < 120), while one
  // at 1130 rebuilds.
  if (!stale_ || (!force && clock_() - at_ < QUIET_MS)) return false;
  stale_ = false;
  if (!out_) out_.emplace();
  tolvaRender(*map_, *out_);
  scratch_.width = out_->W;
  scratch_.height = out_->H;
  scratch_.data.swap(out_->rgba);  // lend the picture to the surface without copying it
  canvas_.putImageData(scratch_, 0, 0);
  // Swapping back returns the picture to out_ and gives scratch_ its own buffer again.
  scratch_.data.swap(out_->rgba);
  pixelsStale_ = true;
  ++version_;
  return true;
}

const art::Canvas2D& TolvaLayer::pixels() {
  if (!pixels_) pixels_.emplace(map_->W, map_->H);
  // Until a first render exists, the canvas stays blank.
  if (pixelsStale_ && out_) {
    const size_t count = out_->cls.size();
    classes_.resize(count);
    classifyPixels(out_->rgba.data(), count, classes_.data());
    scratch_.width = out_->W;
    scratch_.height = out_->H;
    scratch_.data.resize(count * 4);
    renderClasses(classes_.data(), out_->hint.data(), count, scratch_.data.data());
    pixels_->putImageData(scratch_, 0, 0);
    pixelsStale_ = false;
  }
  return *pixels_;
}

}  // namespace tolva::ui
