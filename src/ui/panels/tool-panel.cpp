#include "ui/panels/tool-panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <string>

#include "core/raster/brush.h"
#include "core/document/catalog.h"
#include "core/document/doc.h"
#include "core/game/palette.h"
#include "ui/app/app.h"
#include "ui/app/qt-strings.h"
#include "ui/panels/panel-label.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

QString rgbCss(Rgb c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b); }

// A 14 px square of a colour, as palettes show it.
QLabel* swatchChip(Rgb c, QWidget* parent) {
  auto* chip = new QLabel(parent);
  chip->setFixedSize(14, 14);
  chip->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #333b47; border-radius: 3px;").arg(rgbCss(c)));
  return chip;
}

// A feature's tooltip: its help and its exact colour ("… RGB 140, 90, 50").
QString featureTooltip(const Feature& f) {
  return qs(f.help) + QStringLiteral(" RGB %1, %2, %3").arg(f.rgb.r).arg(f.rgb.g).arg(f.rgb.b);
}

void markActive(QWidget* w, bool active) {
  w->setProperty("active", active);
  w->style()->unpolish(w);
  w->style()->polish(w);
}

// One choice of a segmented row or a choice list: the stored value, its text and tooltip.
struct Choice {
  std::string value;
  QString text;
  QString tooltip{};
};

// Sets an option picked in the panel and rebuilds the panel afterwards, once the click that asked
// for it has finished (the rebuild deletes the control).
template <class Set>
void pick(App& app, Set&& set) {
  set();
  QTimer::singleShot(0, &app, [&app] { app.buildSidebar(); });
  app.view().needs = true;
}

// The panel under construction; the controls' handlers outlive it and hold only the application.
class PanelBuilder {
 public:
  PanelBuilder(App& app, QWidget* panel) : app_(app), panel_(panel), column_(panelColumn(panel)) {}

  App& app() { return app_; }

  QLabel* text(const QString& text, const char* role = nullptr) {
    auto* l = new QLabel(text, panel_);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    if (role) l->setProperty("role", role);
    column_->addWidget(l);
    return l;
  }

  // A swatch named `objectName` with a note beside it.
  void swatchText(const char* objectName, Rgb colour, const QString& note) {
    auto* row = new QWidget(panel_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel* chip = swatchChip(colour, row);
    chip->setObjectName(objectName);
    auto* l = new QLabel(note, row);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    line->addWidget(chip, 0, Qt::AlignTop);
    line->addWidget(l, 1);
    column_->addWidget(row);
  }

  // A range slider from lo to hi by step; it changes its option as it moves, without a rebuild.
  void slider(const char* option, const QString& label, double lo, double hi, double step, double value,
              std::function<QString(double)> shown, std::function<void(double)> set) {
    auto* row = new QWidget(panel_);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(label, row), 0, 0);
    auto* readout = new QLabel(shown(value), row);
    readout->setObjectName(QStringLiteral("opt-%1-value").arg(option));
    readout->setProperty("role", "dim");
    grid->addWidget(readout, 0, 1, Qt::AlignRight);
    auto* s = new QSlider(Qt::Horizontal, row);
    s->setObjectName(QStringLiteral("opt-%1").arg(option));
    s->setRange(0, static_cast<int>(std::lround((hi - lo) / step)));
    s->setValue(static_cast<int>(std::lround((std::clamp(value, lo, hi) - lo) / step)));
    s->setFocusPolicy(Qt::NoFocus);
    QObject::connect(s, &QSlider::valueChanged, row, [app = &app_, lo, step, shown, set, readout](int v) {
      const double x = lo + v * step;
      set(x);
      readout->setText(shown(x));
      app->view().needs = true;
    });
    grid->addWidget(s, 1, 0, 1, 2);
    column_->addWidget(row);
  }

  void segmented(const char* option, const QString& label, const std::vector<Choice>& choices,
                 const std::string& current, std::function<void(const std::string&)> set) {
    if (!label.isEmpty()) text(label, "dim");
    auto* row = new QWidget(panel_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    for (const Choice& c : choices) {
      auto* b = new QPushButton(c.text, row);
      b->setObjectName(QStringLiteral("opt-%1-%2").arg(option, QString::fromStdString(c.value)));
      b->setToolTip(c.tooltip);
      b->setFocusPolicy(Qt::NoFocus);
      b->setStyleSheet("QPushButton { border-radius: 0; padding: 4px 2px; }");
      // The row shares the panel's width rather than widening the panel.
      b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      b->setMinimumWidth(0);
      markActive(b, c.value == current);
      QObject::connect(b, &QPushButton::clicked, row,
                       [app = &app_, set, value = c.value] { pick(*app, [&] { set(value); }); });
      line->addWidget(b, 1);
    }
    column_->addWidget(row);
  }

  void choice(const char* option, const QString& label, const std::vector<Choice>& choices, const std::string& current,
              std::function<void(const std::string&)> set) {
    text(label, "dim");
    auto* box = new QComboBox(panel_);
    box->setObjectName(QStringLiteral("opt-%1").arg(option));
    for (const Choice& c : choices) {
      box->addItem(c.text, QString::fromStdString(c.value));
      if (c.value == current) box->setCurrentIndex(box->count() - 1);
    }
    QObject::connect(box, &QComboBox::activated, box, [app = &app_, box, set](int index) {
      const std::string value = box->itemData(index).toString().toStdString();
      pick(*app, [&] { set(value); });
    });
    column_->addWidget(box);
  }

  void checkbox(const char* option, const QString& label, bool value, std::function<void(bool)> set) {
    auto* box = new QCheckBox(label, panel_);
    box->setObjectName(QStringLiteral("opt-%1").arg(option));
    box->setChecked(value);
    box->setFocusPolicy(Qt::NoFocus);
    QObject::connect(box, &QCheckBox::toggled, box, [app = &app_, set](bool on) { pick(*app, [&] { set(on); }); });
    column_->addWidget(box);
  }

  // A palette button: a swatch, a name and, for the first nine, a number key.
  void paletteEntry(QGridLayout* grid, int row, const QString& name, const QString& objectName, Rgb swatch,
                    const QString& tooltip, int key, bool chosen, std::function<void()> set) {
    auto* b = new QPushButton(grid->parentWidget());
    b->setObjectName(objectName);
    b->setToolTip(tooltip);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(
        "QPushButton { text-align: left; padding: 3px 6px; }"
        "QPushButton[active=\"true\"] { border-color: #d9a441; }");
    auto* line = new QHBoxLayout(b);
    line->setContentsMargins(6, 2, 6, 2);
    line->setSpacing(7);
    QLabel* chip = swatchChip(swatch, b);
    auto* label = new QLabel(name, b);
    line->addWidget(chip);
    line->addWidget(label, 1);
    if (key > 0) {
      auto* k = new QLabel(QString::number(key), b);
      k->setProperty("role", "dim");
      line->addWidget(k);
    }
    for (QLabel* l : {chip, label}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    b->setMinimumHeight(line->sizeHint().height());
    markActive(b, chosen);
    QObject::connect(b, &QPushButton::clicked, b, [app = &app_, set] { pick(*app, set); });
    grid->addWidget(b, row, 0);
  }

  QGridLayout* palette() {
    auto* box = new QWidget(panel_);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3);
    column_->addWidget(box);
    return grid;
  }

  void finish() { column_->addStretch(1); }

 private:
  App& app_;
  QWidget* panel_;
  QVBoxLayout* column_;
};

QString whole(double v) { return QString::number(roundHalfUp(v)); }

void sizeSlider(PanelBuilder& b, const char* label = "Size (px)") {
  App& app = b.app();
  b.slider("size", QObject::tr(label), 1, 300, 1, app.opts.size, whole, [&app](double v) { app.opts.size = v; });
}

void shapeRow(PanelBuilder& b) {
  App& app = b.app();
  b.segmented("brushShape", QObject::tr("Shape"),
              {{"round", "● Round"}, {"square", "■ Square"}, {"rough", "✺ Rough"}, {"spray", "⁘ Spray"}},
              app.opts.brushShape, [&app](const std::string& v) { app.opts.brushShape = v; });
}

void protectChoice(PanelBuilder& b, bool full) {
  App& app = b.app();
  std::vector<Choice> choices{{"none", QObject::tr("anything")},
                              {"land", full ? QObject::tr("land (keep the sea)") : QObject::tr("land")},
                              {"sea", QObject::tr("ocean only")}};
  if (full) choices.push_back({"keep-water", QObject::tr("land, keep lakes/rivers")});
  b.choice("protect", QObject::tr("Only paint over"), choices, app.opts.protect,
           [&app](const std::string& v) { app.opts.protect = v; });
}

void featurePalette(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  if (isBattle(map)) {
    b.text(QObject::tr("Floor material"), "dim");
    QGridLayout* grid = b.palette();
    std::string_view group;
    int row = 0;
    for (size_t n = 0; n < MATERIALS.size(); ++n) {
      const Material& m = MATERIALS[n];
      if (m.group != group) {
        group = m.group;
        auto* heading = new QLabel(group == "fantasy" ? QObject::tr("Dungeon & town") : QObject::tr("Sci-fi"));
        heading->setProperty("role", "dim");
        grid->addWidget(heading, row++, 0);
      }
      b.paletteEntry(grid, row++, qs(m.name), QStringLiteral("opt-material-") + qs(m.key), m.swatch, qs(m.name),
                     n < 9 ? static_cast<int>(n) + 1 : 0, m.key == app.opts.material,
                     [&app, key = std::string(m.key)] { app.opts.material = key; });
    }
    return;
  }
  b.text(QObject::tr("Feature (locked to its Tolva colour)"), "dim");
  QGridLayout* grid = b.palette();
  for (size_t n = 0; n < FEATURES.size(); ++n) {
    const Feature& f = FEATURES[n];
    b.paletteEntry(grid, static_cast<int>(n), qs(f.name), QStringLiteral("opt-feature-") + qs(f.id), f.rgb, featureTooltip(f),
                   static_cast<int>(n) + 1, f.id == app.opts.feature,
                   [&app, id = std::string(f.id)] { app.opts.feature = id; });
  }
  // The tool that makes such features as objects, named only once it exists.
  struct ObjectTool {
    std::string_view feature, tool;
    const char* name;
  };
  static constexpr ObjectTool OBJECT_TOOLS[] = {
      {"road", "path", "Road / river"}, {"city", "city", "City"}, {"poi", "poi", "Point of interest"}};
  for (const ObjectTool& o : OBJECT_TOOLS) {
    const Tool* tool = TOOLS[o.tool];
    if (o.feature == app.opts.feature && tool && tool->built())
      b.text(QObject::tr("Tip: the %1 tool makes named, movable objects that are always sized correctly for the game.")
                 .arg(QObject::tr(o.name)),
             "dim");
  }
}

void brushControls(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  sizeSlider(b);
  shapeRow(b);
  if (app.opts.brushShape == "spray")
    b.slider(
        "density", QObject::tr("Spray density"), 0.05, 1, 0.05, app.opts.density,
        [](double v) { return whole(v * 100) + "%"; }, [&app](double v) { app.opts.density = v; });
  b.segmented("brushMode", QObject::tr("Mode"),
              {{"paint", QObject::tr("Paint"), QObject::tr("Paint the feature")},
               {"smooth", QObject::tr("Smooth"), QObject::tr("Tidy ragged edges under the brush")},
               {"grow", QObject::tr("Grow"), QObject::tr("Push the selected feature outward")},
               {"shrink", QObject::tr("Shrink"), QObject::tr("Erode the selected feature")}},
              app.opts.brushMode, [&app](const std::string& v) { app.opts.brushMode = v; });
  if (!isBattle(map)) protectChoice(b, true);
}

void eraserControls(PanelBuilder& b, const Map& map) {
  App& app = b.app();
  shapeRow(b);
  sizeSlider(b);
  const bool battle = isBattle(map);
  std::vector<Choice> targets;
  targets.push_back({battle ? "grass" : "ocean", battle ? QObject::tr("Grass") : QObject::tr("Ocean")});
  targets.push_back({battle ? "void" : "land", battle ? QObject::tr("Void") : QObject::tr("Land")});
  b.segmented("eraseTo", QObject::tr("Erase to"), targets, app.opts.eraseTo,
              [&app](const std::string& v) { app.opts.eraseTo = v; });
}

void biomeControls(PanelBuilder& b) {
  App& app = b.app();
  b.text(QObject::tr("Land type (art only; Tolva sees land / forest / mountain)"), "dim");
  QGridLayout* grid = b.palette();
  for (size_t n = 0; n < BIOMES.size(); ++n) {
    const Biome& bi = BIOMES[n];
    const QString name = bi.id == B::AUTO ? QObject::tr("Auto (clear)") : qs(bi.name);
    b.paletteEntry(grid, static_cast<int>(n), name, QStringLiteral("opt-biome-%1").arg(bi.id), bi.swatch, name, 0,
                   bi.id == app.opts.biome, [&app, id = bi.id] { app.opts.biome = id; });
  }
  b.segmented("biomeFill", {}, {{"brush", QObject::tr("🖌 Brush")}, {"fill", QObject::tr("🪣 Fill area")}},
              app.opts.biomeFill ? "fill" : "brush",
              [&app](const std::string& v) { app.opts.biomeFill = v == "fill"; });
  if (app.opts.biomeFill) {
    b.text(
        QObject::tr("Click land, forest or mountains: the whole connected area of that terrain gets the land type."));
  } else {
    sizeSlider(b);
    shapeRow(b);
  }
}

void hintControls(PanelBuilder& b) {
  App& app = b.app();
  b.swatchText("hint-swatch", BORDER_HINT.rgb,
                QObject::tr("RGB 240, 100, 60: matches Tolva's border-hint rule and no terrain rule."));
  b.slider("hintSize", QObject::tr("Size (px)"), 1, 8, 1, app.opts.hintSize, whole,
           [&app](double v) { app.opts.hintSize = v; });
  b.checkbox("hintErase", QObject::tr("Erase hints"), app.opts.hintErase, [&app](bool on) { app.opts.hintErase = on; });
}

void wallControls(PanelBuilder& b) {
  App& app = b.app();
  std::vector<Choice> walls;
  for (const WallType& w : WALLS)
    if (w.id != 0) walls.push_back({std::to_string(w.id), qs(w.name)});
  b.choice("wall", QObject::tr("Wall type"), walls, std::to_string(app.opts.wall),
           [&app](const std::string& v) { app.opts.wall = std::stoi(v); });
  b.checkbox("wallErase", QObject::tr("Erase walls (or hold Alt)"), app.opts.wallErase,
             [&app](bool on) { app.opts.wallErase = on; });
  if (app.opts.wallErase) sizeSlider(b, "Eraser size");
}

}  // namespace

QWidget* toolPanel(App& app) {
  auto* panel = new QWidget;
  PanelBuilder b(app, panel);
  const Tool& tool = app.toolObj();
  b.text(qs(tool.name), "h");
  b.text(toolHelp(tool.id));
  if (const Map* map = app.map()) {
    const std::string_view id = tool.id;
    if (id == "brush" || id == "fill" || id == "line" || id == "shape") featurePalette(b, *map);
    if (id == "brush") brushControls(b, *map);
    if (id == "line") {
      sizeSlider(b);
      if (!isBattle(*map)) protectChoice(b, true);
    }
    if (id == "eraser") eraserControls(b, *map);
    if (id == "shape") {
      b.segmented("shape", QObject::tr("Shape"),
                  {{"ellipse", QObject::tr("Ellipse")}, {"rect", QObject::tr("Rectangle")}}, app.opts.shape,
                  [&app](const std::string& v) { app.opts.shape = v; });
      if (!isBattle(*map)) protectChoice(b, false);
    }
    if (id == "biome") biomeControls(b);
    if (id == "hint") hintControls(b);
    if (id == "wall") wallControls(b);
  }
  // The selected object's properties join here.
  b.finish();
  return panel;
}

std::vector<ToolKey> toolKeys() {
  std::vector<ToolKey> keys;
  for (const Tool& t : TOOLS)
    if (t.built()) keys.push_back({qs(t.key), qs(t.name)});
  return keys;
}

void App::refreshProps() {
  if (sideTab == SideTab::tool) buildSidebar();
}

}  // namespace tolva::ui
