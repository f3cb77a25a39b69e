/*
 * Builds the Tool tab's controls for the path, city, point-of-interest, stamp and label tools.
 * Apart from the import command, handlers only set fields of app.opts and do not touch the
 * document. objectToolControls picks the builder by tool name and adds nothing for any other name.
 * Stamp controls vary with the chosen stamp kind and with whether the map is a battle map, and
 * choosing a kind rebuilds the panel so the matching controls appear.
 */
#include "ui/panels/object-controls.h"

#include <numbers>

#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "core/procgen/names.h"
#include "core/raster/raster.h"
#include "ui/app/qt-strings.h"

namespace tolva::ui {

namespace {

// stampRot is kept in radians; the rotation row works in quarter turns.
constexpr double QUARTER_TURN = std::numbers::pi / 2;

// Path kind and width; a width of 0 means automatic.
void pathControls(PanelBuilder& b) {
  App& app = b.app();
  b.segmented("pathKind", QObject::tr("Kind"),
              {{"road", QObject::tr("Road")},
               {"river", QObject::tr("River")},
               {"wall", QObject::tr("Wall (art only; becomes a wall on battle maps)")}},
              app.opts.pathKind, [&app](const std::string& v) { app.opts.pathKind = v; });
  b.slider(
      "pathWidth", QObject::tr("Width (px, 0 = auto)"), 0, 40, 0.5, app.opts.pathWidth,
      [&app](double v) {
        // At 0 the readout shows the current automatic width from app.pathWidth(), to one decimal.
        return v > 0 ? QString::number(v) : QObject::tr("auto ") + QString::number(app.pathWidth(), 'f', 1);
      },
      [&app](double v) { app.opts.pathWidth = v; });
}

// Each tier's label shows its name and its radius in cells.
void cityControls(PanelBuilder& b) {
  App& app = b.app();
  std::vector<Choice> tiers;
  for (const CityTier& t : CITY_TIERS)
    tiers.push_back({std::string(t.id), QObject::tr("%1 (%2 cells radius)").arg(qs(t.name)).arg(t.r)});
  b.choice("tier", QObject::tr("Size"), tiers, app.opts.tier, [&app](const std::string& v) { app.opts.tier = v; });
}

void poiControls(PanelBuilder& b) {
  App& app = b.app();
  std::vector<Choice> icons;
  for (std::string_view icon : POI_ICONS) icons.push_back({std::string(icon), qs(capitalized(std::string(icon)))});
  b.choice("poiIcon", QObject::tr("Icon"), icons, app.opts.poiIcon, [&app](const std::string& v) { app.opts.poiIcon = v; });
}

// Fills a two-column grid with the stamp kinds offered on this kind of map; n counts only the
// offered ones, so the fifth goes to row 2, column 0.
void stampPalette(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  QGridLayout* grid = b.palette();
  int n = 0;
  for (const StampKind& k : STAMPS) {
    if (!stampOffered(k, isBattle(map))) continue;
    auto* button = new QPushButton(qs(k.name), grid->parentWidget());
    button->setObjectName(QStringLiteral("opt-stampKind-") + qs(k.key));
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    markActive(button, k.key == app.opts.stampKind);
    QObject::connect(button, &QPushButton::clicked, button, [&app, key = std::string(k.key)] {
      // Goes through pick so the panel is rebuilt with the controls of the new kind.
      pick(app, [&] { app.opts.stampKind = key; });
    });
    grid->addWidget(button, n / 2, n % 2);
    ++n;
  }
}

// Two-character token text and a colour.
void tokenControls(PanelBuilder& b) {
  App& app = b.app();
  QLineEdit* text = b.line(QStringLiteral("opt-tokenLabel"), QObject::tr("Token text"), qs(app.opts.tokenLabel));
  text->setMaxLength(2);
  // Updates the option on each keystroke, without a rebuild.
  QObject::connect(text, &QLineEdit::textEdited, text, [&app](const QString& v) { app.opts.tokenLabel = v.toStdString(); });
  // Passes false so the colour is applied in place, without rebuilding the panel.
  b.colour(QStringLiteral("opt-tokenColor"), QObject::tr("Token colour"), qs(app.opts.tokenColor),
           [&app](const std::string& v) { app.opts.tokenColor = v; }, false);
}

// The first entry has an empty value, meaning no image; picking it clears stampAsset.
void customControls(PanelBuilder& b) {
  App& app = b.app();
  const Project* project = app.project();
  const bool none = !project || project->assets.empty();
  std::vector<Choice> images{{"", none ? QObject::tr("none yet") : QObject::tr("choose…")}};
  if (project)
    for (const auto& [id, url] : project->assets) images.push_back({id, qs(id)});
  b.choice("stampAsset", QObject::tr("Image"), images, app.opts.stampAsset.value_or(""), [&app](const std::string& v) {
    app.opts.stampAsset = v.empty() ? std::nullopt : std::optional<std::string>(v);
  });
  if (app.hasCommand("importStamp"))
    b.button(QStringLiteral("import-stamp"), QObject::tr("Import stamp image…"), [&app] { app.runCommand("importStamp"); });
}

// Palette, scale and the switches shared by all stamps, then the extra controls of tokens and
// custom images.
void stampControls(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  stampPalette(b, map);
  b.slider(
      "stampScale", QObject::tr("Scale"), 0.25, 4, 0.05, app.opts.stampScale,
      [](double v) { return QString::number(v, 'f', 2) + "×"; }, [&app](double v) { app.opts.stampScale = v; });
  const StampKind* kind = stampKind(app.opts.stampKind);
  const bool battle = isBattle(map);
  // Rotation is offered on battle maps and for kinds with a footprint.
  if (battle || (kind && kind->footprint)) {
    // Radians to quarter turns, then ((q % 4) + 4) % 4 keeps the result in 0–3: π gives 2, and
    // −π/2 gives −1, shown as 3 (270°).
    const long quarter = std::lround(app.opts.stampRot / QUARTER_TURN);
    b.segmented("stampRot", QObject::tr("Rotation (R)"), {{"0", "0°"}, {"1", "90°"}, {"2", "180°"}, {"3", "270°"}},
                std::to_string(((quarter % 4) + 4) % 4),
                [&app](const std::string& v) { app.opts.stampRot = std::stoi(v) * QUARTER_TURN; });
  }
  if (battle)
    b.checkbox("snap", QObject::tr("Snap to grid squares"), app.opts.snap, [&app](bool on) { app.opts.snap = on; });
  b.checkbox("stampJitter", QObject::tr("Natural variation (size / rotation)"), app.opts.stampJitter,
             [&app](bool on) { app.opts.stampJitter = on; });
  b.checkbox("stampScatter", QObject::tr("Scatter: drag to paint many"), app.opts.stampScatter,
             [&app](bool on) { app.opts.stampScatter = on; });
  // The spacing slider appears only while scatter is on; the checkbox rebuilds the panel, so it
  // shows at once.
  if (app.opts.stampScatter)
    b.slider(
        "stampSpacing", QObject::tr("Scatter spacing"), 0.4, 4, 0.1, app.opts.stampSpacing,
        [](double v) { return QString::number(v, 'f', 1) + QObject::tr("× size"); },
        [&app](double v) { app.opts.stampSpacing = v; });
  if (app.opts.stampKind == "token") tokenControls(b);
  if (app.opts.stampKind == "custom") customControls(b);
}

// Style and size of new labels.
void labelControls(PanelBuilder& b) {
  App& app = b.app();
  b.choice("labelStyle", QObject::tr("Style"),
           {{"region", QObject::tr("Region (spaced capitals)")},
            {"sea", QObject::tr("Sea (italic)")},
            {"city", QObject::tr("Bold")},
            {"note", QObject::tr("Plain")}},
           app.opts.labelStyle, [&app](const std::string& v) { app.opts.labelStyle = v; });
  b.slider(
      "labelSize", QObject::tr("Size"), 6, 160, 1, app.opts.labelSize,
      [](double v) { return QString::number(roundHalfUp(v)); }, [&app](double v) { app.opts.labelSize = v; });
}

}  // namespace

// Only one name can match, so at most one builder runs.
void objectToolControls(PanelBuilder& b, const Map& map, std::string_view tool) {
  if (tool == "path") pathControls(b);
  if (tool == "city") cityControls(b);
  if (tool == "poi") poiControls(b);
  if (tool == "stamp") stampControls(b, map);
  if (tool == "label") labelControls(b);
}

}  // namespace tolva::ui
