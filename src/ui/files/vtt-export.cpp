/*
 * Builds the Universal VTT document of a battle map and drives its export from the menu. vttFile
 * first checks the map. While a DaylightFor guard holds a night map in the painted style, it
 * renders the picture through pictureOf and base64-encodes the image. It then passes that text to
 * buildUvtt with the chosen walls, doors and lights. exportVtt asks the user for those choices and
 * runs vttFile under a busy indicator. It then saves the text and shows vttSummary, which reads
 * the counts back out of the finished JSON.
 */
#include "ui/files/vtt-export.h"

#include <QByteArray>

#include "art/pixels/picture-codec.h"
#include "core/battle/rooms.h"
#include "core/document/base64.h"
#include "core/document/error.h"
#include "core/document/file-io.h"
#include "core/raster/grid-geometry.h"
#include "ui/app/app.h"
#include "ui/app/qt-strings.h"
#include "ui/chrome/form-dialog.h"
#include "ui/files/art-export.h"
#include "ui/files/file-commands.h"

namespace tolva::ui {

namespace {

// The map as the tabletop shows it: every layer but tokens, no decorations, no roofs.
std::string pictureOf(const Map& map, render::RasterArt& renderer, bool webp) {
  ArtContent content;
  content.show = {true, true, true, true, false};
  content.decor = false;
  content.noTokens = content.noRoofs = true;
  const art::Canvas2D picture = artPicture(map, renderer, 1, false, content);
  // The raw RGBA pixels of the whole rendered picture go to the chosen encoder; WebP uses
  // VTT_WEBP_QUALITY.
  const art::ImageData rgba = picture.getImageData(0, 0, picture.width(), picture.height());
  return webp ? encodeWebp(rgba.data.data(), rgba.width, rgba.height, VTT_WEBP_QUALITY)
              : encodePng(rgba.data.data(), rgba.width, rgba.height);
}

// Draws a night map in daylight for as long as it lives, then puts the style back.
class DaylightFor {
 public:
  // The style is read once, here. Only a map whose style is exactly "night" is swapped, and the
  // destructor puts back that same value.
  DaylightFor(Map& map, render::RasterArt& renderer) : map_(map), renderer_(renderer), night_(map.style == "night") {
    if (night_) swap("painted");
  }
  // Also runs during stack unwinding, so an export that throws still leaves the map in its night
  // style.
  ~DaylightFor() {
    if (night_) swap("night");
  }
  DaylightFor(const DaylightFor&) = delete;
  DaylightFor& operator=(const DaylightFor&) = delete;
  bool night() const { return night_; }

 private:
  void swap(const char* style) {
    map_.style = style;
    // Invalidating everything before update makes the renderer redraw in the new style rather than
    // keep what it drew in the old one.
    renderer_.invalidateAll();
    renderer_.update();
  }
  Map& map_;
  render::RasterArt& renderer_;
  bool night_;
};

}  // namespace

std::string vttFile(Map& map, render::RasterArt& renderer, const VttChoices& c) {
  // Both checks run before the guard is made, so a refused map is never restyled.
  if (!isBattle(map)) throw Error("\"" + map.name + "\" is not a battle map: only battle maps have walls, doors and lights");
  if (map.gridPx <= 0) throw Error("\"" + map.name + "\" has no grid size");
  // The guard lives to the end of the function, so buildUvtt also runs while the daylight style is
  // set. night() still reports the original style for the night flag.
  const DaylightFor daylight(map, renderer);
  const std::string picture = pictureOf(map, renderer, c.webp);
  // The encoded image bytes become base64 text, which is embedded in the JSON document.
  const std::string base64 = bytesToBase64({reinterpret_cast<const uint8_t*>(picture.data()), picture.size()});
  UvttOptions o;
  o.walls = c.walls;
  o.doors = c.doors;
  o.lights = c.lights;
  o.night = daylight.night();
  return buildUvtt(map, effectiveLayers(map), base64, o).dump();
}

QString vttSummary(const Map& map, const std::string& file) {
  // Parses the text that was just built, so the counts match what was written. The size is bytes
  // divided by 1048576, shown to one decimal: 3,670,016 bytes reads as 3.5 MB.
  const Json doc = Json::parse(file);
  QString text = QObject::tr("Exported %1 wall outlines, %2 doors and %3 lights (%4 MB). In Foundry, use the Universal "
                             "Battlemap Importer, and make sure its Path field names a folder (e.g. worlds/<your "
                             "world>), or the map picture is not saved.")
                     .arg(doc["line_of_sight"].size())
                     .arg(doc["portals"].size())
                     .arg(doc["lights"].size())
                     .arg(static_cast<double>(file.size()) / 1048576, 0, 'f', 1);
  const Grid grid = gridOf(map);
  // A hex grid needs a manual scene setting in Foundry, under the name foundryGridName gives. A
  // gridless map needs its own note. Square grids get no extra text.
  if (grid.type == GridType::hex)
    text += QObject::tr(" Then set the scene's grid to \"%1\", size %2 (the file format can only describe squares).")
                .arg(qs(foundryGridName(grid)))
                .arg(map.gridPx);
  else if (grid.type == GridType::none)
    text += QObject::tr(" Then set the scene to Gridless.");
  return text;
}

void exportVtt(App& app) {
  Map* map = app.map();
  if (!map || !isBattle(*map)) {
    app.toast(QObject::tr("Open a battle map first: only battle maps have walls, doors and lights."));
    return;
  }
  const auto values = app.form(
      QObject::tr("Export for Foundry VTT"),
      {
          checkboxField("walls", QObject::tr("Walls (block movement, sight and light)"), true),
          checkboxField("doors", QObject::tr("Doors (openable in Foundry)"), true),
          checkboxField("lights", QObject::tr("Light sources (torches, braziers, campfires, magic circles)"), true),
          selectField("format", QObject::tr("Map picture"),
                      {{std::string("webp"), QObject::tr("WebP (small file; current importer)")},
                       {std::string("png"), QObject::tr("PNG (larger; for older importers)")}},
                      std::string("webp")),
      },
      QObject::tr("Export"));
  // A null result means the form was dismissed, so nothing is built.
  if (!values) return;
  render::RasterArt* renderer = app.renderer(*map);
  // With no renderer for the map the export stops without a message.
  if (!renderer) return;
  // Any format value other than "png" means WebP.
  const VttChoices choices{values->checked("walls"), values->checked("doors"), values->checked("lights"),
                           values->text("format") != "png"};
  std::string file;
  // file is captured by reference and filled inside the busy callback before download reads it.
  app.runBusy(QObject::tr("Building the VTT file…"), [&] { file = vttFile(*map, *renderer, choices); });
  // The summary toast appears only when download reports success.
  if (download(app, file, safeName(map->name) + ".dd2vtt")) app.toast(vttSummary(*map, file));
}

void registerVttExport(App& app) {
  // app is captured by reference, so the command must not outlive the App.
  app.addCommand("exportVtt", [&app] { exportVtt(app); });
}

}  // namespace tolva::ui
