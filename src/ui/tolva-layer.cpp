/*
 * Redraws the map's tolva render into two canvases once edits settle. invalidate marks the layer
 * stale and restarts the quiet timer. update redraws only after QUIET_MS with no further
 * invalidate, unless forced, and bumps version_ after each redraw.
 */
#include "ui/tolva-layer.h"

#include "core/classify.h"

namespace tolva::ui {

TolvaLayer::TolvaLayer(const Map& map, Clock clock)
    : map_(&map), clock_(std::move(clock)), canvas_(map.W, map.H), pixels_(map.W, map.H) {}

void TolvaLayer::invalidate() {
  stale_ = true;
  at_ = clock_();
}

bool TolvaLayer::update(bool force) {
  if (!stale_ || (!force && clock_() - at_ < QUIET_MS)) return false;
  stale_ = false;
  if (!out_) out_.emplace();
  tolvaRender(*map_, *out_);
  const size_t count = out_->cls.size();
  scratch_.width = out_->W;
  scratch_.height = out_->H;
  // scratch_ is reused for both canvases: first it holds the raw colours for canvas_, then
  // renderClasses overwrites it for pixels_.
  scratch_.data.assign(out_->rgba.begin(), out_->rgba.end());
  canvas_.putImageData(scratch_, 0, 0);
  classes_.resize(count);
  classifyPixels(out_->rgba.data(), count, classes_.data());
  renderClasses(classes_.data(), out_->hint.data(), count, scratch_.data.data());
  pixels_.putImageData(scratch_, 0, 0);
  ++version_;
  return true;
}

}  // namespace tolva::ui
