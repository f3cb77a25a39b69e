#include "ui/tolva-layer.h"

#include "core/classify.h"

namespace tolva::ui {

namespace {

void put(art::Canvas2D& canvas, std::vector<uint8_t> rgba, int W, int H) {
  art::ImageData data;
  data.width = W;
  data.height = H;
  data.data = std::move(rgba);
  canvas.putImageData(data, 0, 0);
}

}  // namespace

TolvaLayer::TolvaLayer(const Map& map, Clock clock)
    : map_(&map), clock_(std::move(clock)), canvas_(map.W, map.H), pixels_(map.W, map.H) {}

void TolvaLayer::invalidate() {
  stale_ = true;
  at_ = clock_();
}

bool TolvaLayer::update(bool force) {
  if (!stale_ || (!force && clock_() - at_ < QUIET_MS)) return false;
  stale_ = false;
  out_ = tolvaRender(*map_);
  const size_t count = out_->cls.size();
  put(canvas_, out_->rgba, out_->W, out_->H);
  Raster classes(count);
  classifyPixels(out_->rgba.data(), count, classes.data());
  std::vector<uint8_t> preview(count * 4);
  renderClasses(classes.data(), out_->hint.data(), count, preview.data());
  put(pixels_, std::move(preview), out_->W, out_->H);
  ++version_;
  return true;
}

}  // namespace tolva::ui
