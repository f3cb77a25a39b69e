/*
 * Exports the current map's art as a PNG. exportArt checks that the map has a renderer and at
 * least one scale within ART_MAX_WIDTH, asks for the scale, grid and detail frames through a form,
 * renders the picture under a busy message and hands the bytes to download. artPicture draws the
 * map at the chosen scale onto a canvas, artPng encodes it, and registerArtExport binds exportArt
 * to the "exportArt" command.
 */
#include "ui/files/art-export.h"

#include <cmath>

#include "art/pixels/picture-codec.h"
#include "core/document/file-io.h"
#include "render/camera-pass.h"
#include "render/detail-frames.h"
#include "render/overland/overland-art.h"
#include "ui/app/app.h"
#include "ui/app/qt-strings.h"
#include "ui/files/file-commands.h"
#include "ui/view/viewport.h"

namespace tolva::ui {

namespace {

constexpr int ART_PNG_QUALITY = 80;

// Any scale other than 0.5 and 1 gets the 2× label; artScales only offers 0.5, 1 and 2.
QString scaleLabel(double scale, int W) {
  const int w = scaledSize(W, scale);
  if (scale == 0.5) return QObject::tr("½ (%1 px wide)").arg(w);
  if (scale == 1) return QObject::tr("1× (%1 px)").arg(w);
  return QObject::tr("2× (%1 px)").arg(w);
}

}  // namespace

// The scales are tested in rising order, so the result is a leading part of {0.5, 1, 2}, and it is
// empty when even half the width is too wide.
std::vector<double> artScales(int W) {
  std::vector<double> out;
  for (double s : {0.5, 1.0, 2.0})
    if (W * s <= ART_MAX_WIDTH) out.push_back(s);
  return out;
}

// For a 75 px side at scale 0.5, the product 37.5 goes through roundHalfUp before the conversion
// to int.
int scaledSize(int size, double scale) { return static_cast<int>(roundHalfUp(size * scale)); }

art::Canvas2D artPicture(const Map& map, render::RasterArt& renderer, double scale, bool grid,
                         const ArtContent& content) {
  // The renderer is brought up to date before drawing, and overland icons are rebuilt only while
  // they are marked dirty.
  renderer.update();
  if (auto* overland = dynamic_cast<render::OverlandArt*>(&renderer); overland && overland->iconsDirty)
    overland->rebuildIcons();
  art::Canvas2D out = render::makeCanvas(scaledSize(map.W, scale), scaledSize(map.H, scale));
  // The canvas already has the scaled pixel size; scaling its drawing lets the passes below draw
  // in unscaled map units.
  out.scale(scale, scale);
  out.setImageSmoothingEnabled(true);
  out.setImageSmoothingQuality("high");
  render::OverlayOptions extra;
  extra.noTokens = content.noTokens;
  extra.noRoofs = content.noRoofs;
  render::drawPhoto(out, map, renderer, content.show, content.decor, extra);
  // The grid is drawn only when it was asked for and the map's grid setting is not "none".
  if (grid && map.decor.grid != "none") drawGrid(out, map, scale * 4);
  if (content.frames) render::drawDetailFrames(out, *content.frames, map, scale);
  return out;
}

std::string artPng(const Map& map, render::RasterArt& renderer, double scale, bool grid,
                   const ArtContent& content) {
  const art::Canvas2D picture = artPicture(map, renderer, scale, grid, content);
  const art::ImageData rgba = picture.getImageData(0, 0, picture.width(), picture.height());
  // Painted textures compress poorly: a fast setting costs about 5 % in size and saves a third of the
  // encoding time, most of what a large export takes.
  return encodePng(rgba.data.data(), rgba.width, rgba.height, ART_PNG_QUALITY);
}

void exportArt(App& app) {
  const Map* map = app.map();
  if (!map) return;
  render::RasterArt* renderer = app.renderer(*map);
  if (!renderer) {
    app.toast(QObject::tr("This kind of map has no art picture yet."));
    return;
  }
  const std::vector<double> scales = artScales(map->W);
  if (scales.empty()) {
    app.toast(QObject::tr("This map is too wide for an art PNG (at most %1 px).").arg(ART_MAX_WIDTH));
    return;
  }
  std::vector<FormOption> options;
  for (double s : scales) options.push_back({s, scaleLabel(s, map->W)});
  // 1× is preselected when offered, else the first offered scale, which is 0.5.
  const double preferred = std::find(scales.begin(), scales.end(), 1.0) != scales.end() ? 1.0 : scales.front();
  const auto values = app.form(QObject::tr("Export art PNG"),
                               {
                                   selectField("scale", QObject::tr("Resolution"), std::move(options), preferred),
                                   checkboxField("grid", QObject::tr("Include grid"), map->decor.grid != "none"),
                                   checkboxField("frames", QObject::tr("Include detail-map frames"), false),
                               },
                               QObject::tr("Export"));
  if (!values) return;
  // A missing or non-numeric choice falls back to the preselected scale.
  const double scale = values->number("scale").value_or(preferred);
  ArtContent content;
  // Frames are drawn from the project only when the box is ticked; otherwise content.frames keeps
  // its default.
  if (values->checked("frames")) content.frames = app.project();
  std::string png;
  // The lambda fills png by reference; download uses it after runBusy returns.
  app.runBusy(QObject::tr("Rendering…"),
              [&] { png = artPng(*map, *renderer, scale, values->checked("grid"), content); });
  download(app, png, safeName(map->name) + "_art.png");
}

void registerArtExport(App& app) {
  // The command captures app by reference, so app must outlive the registered command.
  app.addCommand("exportArt", [&app] { exportArt(app); });
}

}  // namespace tolva::ui
