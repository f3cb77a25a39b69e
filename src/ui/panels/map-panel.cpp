/*
 * Builds the Map tab. It holds the settings sections from PanelBuilder, the layer switches, an
 * indented atlas tree and generate buttons suited to the map's level. The switches write straight
 * into bools held by the App and set the view's needs flag. Atlas and generate buttons defer their
 * action through later. Entering, deleting or generating a map rebuilds this panel, and the
 * clicked button must not be destroyed inside its own clicked handler. Each call builds a new
 * panel from the App's current map and project.
 */
#include "ui/panels/map-panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include "core/document/doc.h"
#include "ui/app/app.h"
#include "ui/app/battle-commands.h"
#include "ui/app/map-commands.h"
#include "ui/app/qt-strings.h"
#include "ui/chrome/shell-style.h"
#include "ui/panels/map-settings.h"
#include "ui/panels/panel-label.h"
#include "ui/panels/wrapping-controls.h"

namespace tolva::ui {

namespace {

struct ShowSwitch {
  const char* id;
  const char* label;
  // A pointer to member, so each table entry picks the bool in app.layers that its checkbox
  // drives.
  bool Layers::*layer;
};

constexpr ShowSwitch SHOW_SWITCHES[] = {
    {"paths", "Roads & rivers", &Layers::paths}, {"markers", "Cities & POIs", &Layers::markers},
    {"stamps", "Stamps", &Layers::stamps},       {"labels", "Labels", &Layers::labels},
    {"decor", "Decorations", &Layers::decor},    {"grid", "Grid", &Layers::grid},
    {"children", "Detail maps", &Layers::children},
};

QWidget* toggle(QWidget* panel, const QString& id, const char* label, bool& value, App& app) {
  auto* box = new QCheckBox;
  box->setObjectName("show-" + id);
  box->setChecked(value);
  // value is held by reference and must outlive the panel. The connection is tied to panel and
  // ends when the panel is destroyed.
  QObject::connect(box, &QCheckBox::toggled, panel, [&app, &value](bool on) {
    value = on;
    app.view().needs = true;
  });
  return checkRow(panel, box, QObject::tr(label));
}

// Runs an atlas action once the click that asked for it has finished: it rebuilds this panel.
void later(App& app, std::function<void()> action) { QTimer::singleShot(0, &app, std::move(action)); }

void atlasRow(App& app, QWidget* panel, QVBoxLayout* column, const Map& map, int depth) {
  auto* row = new QWidget(panel);
  row->setObjectName(qs("atlas-" + map.id));
  auto* line = new QHBoxLayout(row);
  // Each depth level indents 14 px beyond a 6 px base, so depth 2 starts at 34 px.
  line->setContentsMargins(14 * depth + 6, 0, 0, 0);
  line->setSpacing(4);
  const QString title = qs(levelInfo(map.level).name) + QStringLiteral(" · ") + qs(map.name);
  auto* open = new QPushButton(row);
  // Cut to the sidebar's width with an ellipsis, and no "&" taken for a shortcut mark.
  const int room = SIDEBAR_WIDTH - 28 - (14 * depth + 6) - (map.parentId ? 34 : 0) - 24;
  // The text is elided first and each "&" is doubled afterwards, so the width is measured on the
  // visible text.
  open->setText(open->fontMetrics().elidedText(title, Qt::ElideRight, room).replace(QLatin1Char('&'), QStringLiteral("&&")));
  open->setObjectName("atlas-open");
  open->setToolTip(title);
  // Deep trees and long names shrink the button rather than widen the sidebar.
  open->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  open->setProperty("active", app.mapId == map.id);
  // The id is copied, so neither lambda holds a reference to map.
  QObject::connect(open, &QPushButton::clicked, row, [&app, id = map.id] { later(app, [&app, id] { app.enterMap(id); }); });
  line->addWidget(open, 1);
  // The root map has no parentId and so gets no delete button.
  if (map.parentId) {
    auto* remove = new QPushButton(QStringLiteral("✕"), row);
    remove->setObjectName("atlas-delete");
    remove->setToolTip(QObject::tr("Delete this map (and its detail maps)"));
    QObject::connect(remove, &QPushButton::clicked, row,
                     [&app, id = map.id] { later(app, [&app, id] { deleteMap(app, id); }); });
    line->addWidget(remove);
  }
  column->addWidget(row);
  // Children are added right after their parent, which lists the atlas depth-first.
  for (const Map* child : childrenOf(*app.project(), map.id)) atlasRow(app, panel, column, *child, depth + 1);
}

// A full-width button whose action runs once the click has finished (it may rebuild this panel).
QPushButton* actionButton(App& app, QWidget* panel, const char* id, const QString& label, std::function<void()> run) {
  auto* b = new WrappingButton(label, panel);
  b->setObjectName(id);
  // run is copied into the lambda, so it outlives the function argument.
  QObject::connect(b, &QPushButton::clicked, panel, [&app, run] { later(app, run); });
  return b;
}

struct BattleButton {
  const char* op;
  const char* label;
};
constexpr BattleButton BATTLE_BUTTONS[] = {
    {"dungeon", "Generate a dungeon (replaces this map)"},
    {"village", "Generate a village street (replaces this map)"},
    {"walls", "Auto-wall around floors (void = outside)"},
    {"scatter", "Scatter bushes, trees & boulders"},
    {"clear", "Remove all stamps"},
};

void generateSection(App& app, QWidget* panel, QVBoxLayout* column, const Map& map) {
  column->addWidget(panelLabel(QObject::tr("Generate & clean up"), "h"));
  // A battle map gets only the battle buttons and then returns early.
  if (isBattle(map)) {
    // Each op is a string_view over a string literal, so it stays valid inside the deferred
    // lambda.
    for (const BattleButton& b : BATTLE_BUTTONS)
      column->addWidget(actionButton(app, panel, b.op, QObject::tr(b.label),
                                     [&app, op = std::string_view(b.op)] { battleOp(app, op); }));
    return;
  }
  column->addWidget(actionButton(app, panel, "smoothTerrain", QObject::tr("Smooth ragged terrain edges"),
                                 [&app] { app.runCommand("smoothTerrain"); }));
  // The town buttons appear only at Region and Local level.
  if (map.level == Level::Region || map.level == Level::Local) {
    column->addWidget(actionButton(app, panel, "townsForCities", QObject::tr("Build a settlement at every city"),
                                   [&app] { app.runCommand("townsForCities"); }));
    column->addWidget(actionButton(app, panel, "townTool", QObject::tr("Town tool: click to place a settlement"),
                                   [&app] { app.setTool("town"); }));
  }
  // Only a map that isTolvaMap accepts can be replaced with a new random world.
  if (isTolvaMap(map))
    column->addWidget(actionButton(app, panel, "regenerate", QObject::tr("Replace with a new random world…"),
                                   [&app] { app.runCommand("regenerate"); }));
}

}  // namespace

QWidget* mapPanel(App& app) {
  auto* panel = new QWidget;
  auto* column = panelColumn(panel);
  const Map* map = app.map();
  // With no map an empty column is returned.
  if (!map) return panel;
  PanelBuilder settings(app, panel, column);
  mapSection(settings, *map);
  aestheticSection(settings, *map);

  column->addWidget(panelLabel(QObject::tr("Show"), "h"));
  // The VTT overlay switch is offered only on battle maps.
  if (isBattle(*map))
    column->addWidget(toggle(panel, QStringLiteral("vtt"), "Show VTT walls, doors & light reach", app.layers.vtt, app));
  for (const ShowSwitch& s : SHOW_SWITCHES) column->addWidget(toggle(panel, s.id, s.label, app.layers.*s.layer, app));
  column->addWidget(
      toggle(panel, QStringLiteral("autoDive"), "Scroll-zoom dives into / out of detail maps", app.settings.autoDive, app));

  column->addWidget(panelLabel(QObject::tr("Atlas"), "h"));
  // The atlas always starts from the project's root, whatever map is open, so the whole tree is
  // listed.
  if (const Map* root = app.project()->find(app.project()->rootId)) atlasRow(app, panel, column, *root, 0);
  // The add button appears only when levelInfo gives this level a next one.
  if (levelInfo(map->level).next) {
    auto* add = new QPushButton(QObject::tr("⊕ Add a detail map (drag a frame)"), panel);
    add->setObjectName("atlas-add");
    add->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QObject::connect(add, &QPushButton::clicked, panel, [&app] { later(app, [&app] { app.setTool("detail"); }); });
    column->addWidget(add);
  }
  referenceSection(settings, *map);
  generateSection(app, panel, column, *map);
  column->addStretch(1);
  return panel;
}

}  // namespace tolva::ui
