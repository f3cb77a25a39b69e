// The overland overlay (paths, stamps, markers, labels and the frame decor) of a generated world,
// drawn at the viewport's fit zoom into a 1440 x 900 frame, as every repaint of the art view does.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "generated-world.h"
#include "offscreen-app.h"
#include "render/overland/overland-art.h"
#include "ui/app/fonts.h"

namespace tolva::render {
namespace {

constexpr int FRAME_W = 1440, FRAME_H = 900;

// Argument 0 draws the whole overlay, as the art view does; 1 to 5 one part each, for where the
// time goes: paths, stamps, markers (without names), labels, decor; 6 the whole overlay at a new
// zoom, when the lettering and decor are drawn afresh.
constexpr int64_t NEW_ZOOM = 6;

OverlayOptions partOf(int64_t part) {
  OverlayOptions o;
  o.decor = part == 0 || part == 5 || part == NEW_ZOOM;
  if (part > 0 && part < NEW_ZOOM) o.show = {part == 1, part == 2, part == 3, part == 4};
  return o;
}

void BM_OverlayAtFitZoom(benchmark::State& state) {
  ui::startOffscreenApp<QApplication>();
  ui::registerEmbeddedFonts();
  Map& map = generatedWorld(2048);
  OverlandArt art(map, frozenClock);
  art::Canvas2D frame(FRAME_W, FRAME_H);
  const double z = 0.97 * std::min(static_cast<double>(FRAME_W) / map.W, static_cast<double>(FRAME_H) / map.H);
  const OverlayOptions o = partOf(state.range(0));
  const auto fit = [&] { frame.setTransform(z, 0, 0, z, (FRAME_W - z * map.W) / 2, (FRAME_H - z * map.H) / 2); };
  fit();
  art.drawOverlay(frame, o);  // the first frame at this zoom letters the names, later ones copy them
  for (auto _ : state) {
    if (state.range(0) == NEW_ZOOM) art.invalidateAll();  // drops the kept pictures, as a zoom step does
    fit();
    art.drawOverlay(frame, o);
    benchmark::DoNotOptimize(frame.image().constBits());  // waits for the drawing to finish
  }
  state.counters["paths"] = static_cast<double>(map.paths.size());
  state.counters["markers"] = static_cast<double>(map.markers.size());
  state.counters["labels"] = static_cast<double>(map.labels.size());
}

BENCHMARK(BM_OverlayAtFitZoom)->DenseRange(0, NEW_ZOOM)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolva::render
