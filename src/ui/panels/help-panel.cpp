/*
 * Builds the Help tab as one column: an introduction, the colour contract and a shortcut list. The
 * text lines come from the INTRO and CONTRACT tables. Each passes through shown, so a line tied to
 * a tool appears only once TOOLS holds that tool and it reports itself built. The colour table is
 * generated from FEATURES, so its rows, colours and pool shares follow the palette. The shortcut
 * list is a fixed set followed by the keys of the tools passed in.
 */
#include "ui/panels/help-panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "core/game/palette.h"
#include "ui/tools/tools.h"
#include "ui/panels/panel-label.h"

namespace tolva::ui {

namespace {

// A line of help, shown only once the tool it names exists (no tool: always).
struct HelpLine {
  std::string_view tool;
  const char* text;
};

bool shown(const HelpLine& line) {
  // An empty tool name marks a general line.
  if (line.tool.empty()) return true;
  const Tool* t = TOOLS[line.tool];
  // When the lookup gives no tool, or the tool is not built, the line is hidden.
  return t && t->built();
}

// Lines keep their table order. Only the middle one depends on the detail tool.
constexpr HelpLine INTRO[] = {
    {"",
     "You paint meaning (ocean, forest, mountains, roads, cities…), not pixels. The Art view draws it as a fantasy "
     "map in the style you pick; the Tolva view draws the same map in the exact colours Tolva Map reads. Switching "
     "never changes your map."},
    {"detail",
     "Zoom down to player level: drag a Detail map frame (D) on any map to create a region, local or battle map of "
     "that area. It inherits the terrain, roads and towns. Scroll into the frame to dive in; scroll out to climb "
     "back."},
    {"", "Only the world map exports to Tolva Map."},
};

// Only the "city" line depends on a tool. It follows the pooling rule it belongs to and is dropped
// while the City tool is not built.
constexpr HelpLine CONTRACT[] = {
    {"",
     "The game samples your PNG down to a grid of cells. A feature wins a cell once it covers the share above, so a "
     "faint speckle of mountains is ignored but a thin road (9%) or river (8%) survives."},
    {"", "Light grey (average 165-228) means CITY. Never use grey for land, shading or text. Land is white."},
    {"", "Use the strong ocean blue. Pale blue reads as inland water."},
    {"", "City circles must pool to 3-600 game cells."},
    {"city", "The City tool sizes them for you."},
    {"",
     "Whole-planet maps are 2:1 and wrap: every tool paints across the left/right seam so the edges always match."},
    {"", "Labels, stamps, compass and grid are never in the Tolva PNG. Names go in the sidecar JSON."},
};

// Formats a colour as "r,g,b", for both the rgb() style value and the visible RGB column.
QString rgbText(Rgb c) { return QStringLiteral("%1,%2,%3").arg(c.r).arg(c.g).arg(c.b); }

QLabel* swatch(Rgb c) {
  auto* s = new QLabel;
  s->setFixedSize(14, 14);
  // The border colour is fixed here, not read from the shell style.
  s->setStyleSheet(QStringLiteral("background: rgb(%1); border: 1px solid #333b47; border-radius: 3px;").arg(rgbText(c)));
  return s;
}

QWidget* colourTable() {
  auto* table = new QWidget;
  auto* grid = new QGridLayout(table);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  int row = 0;
  // Row 0 is the header; "Feature" spans the swatch and name columns.
  grid->addWidget(panelLabel(QObject::tr("Feature"), "dim"), row, 0, 1, 2);
  grid->addWidget(panelLabel(QObject::tr("RGB"), "dim"), row, 2);
  grid->addWidget(panelLabel(QObject::tr("wins a cell at"), "dim"), row, 3);
  for (const Feature& f : FEATURES) {
    ++row;
    grid->addWidget(swatch(f.rgb), row, 0);
    grid->addWidget(panelLabel(QString::fromUtf8(f.name.data(), static_cast<qsizetype>(f.name.size()))), row, 1);
    grid->addWidget(panelLabel(rgbText(f.rgb), "key"), row, 2);
    // A negative pool marks the fallback feature, shown as "otherwise". Any other pool is rounded
    // half up to a whole percent, so 0.09 shows as "9%".
    const QString pool = f.pool < 0 ? QObject::tr("otherwise")
                                    : QStringLiteral("%1%").arg(static_cast<int>(roundHalfUp(f.pool * 100)));
    grid->addWidget(panelLabel(pool), row, 3);
  }
  grid->setColumnStretch(1, 1);
  return table;
}

QWidget* keyList(const std::vector<ToolKey>& keys) {
  auto* list = new QWidget;
  auto* grid = new QGridLayout(list);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(3);
  for (size_t n = 0; n < keys.size(); ++n) {
    // Keys are top-aligned so they stay level with the first line of a name that wraps.
    grid->addWidget(panelLabel(keys[n].key, "key"), static_cast<int>(n), 0, Qt::AlignTop);
    grid->addWidget(panelLabel(keys[n].name), static_cast<int>(n), 1);
  }
  grid->setColumnStretch(1, 1);
  return list;
}

}  // namespace

QWidget* helpPanel(const std::vector<ToolKey>& tools) {
  auto* panel = new QWidget;
  auto* column = panelColumn(panel);

  column->addWidget(panelLabel(QObject::tr("How it fits together"), "h"));
  // tr runs on each table line at build time, so the tables hold the untranslated source strings.
  for (const HelpLine& line : INTRO)
    if (shown(line)) column->addWidget(panelLabel(QObject::tr(line.text)));

  column->addSpacing(6);
  column->addWidget(panelLabel(QObject::tr("Tolva Map colour contract"), "h"));
  column->addWidget(colourTable());
  for (const HelpLine& line : CONTRACT)
    if (shown(line)) column->addWidget(panelLabel(QStringLiteral("• ") + QObject::tr(line.text)));

  column->addSpacing(6);
  column->addWidget(panelLabel(QObject::tr("Shortcuts"), "h"));
  std::vector<ToolKey> keys{
      {"1-9", QObject::tr("feature / material")},
      {"[ ]", QObject::tr("brush size")},
      {"`", QObject::tr("cycle Art → Tolva → Game views")},
      {"Space", QObject::tr("+drag / right-drag: pan")},
      {"Wheel", QObject::tr("zoom (dives into detail maps)")},
      {"F", QObject::tr("fit")},
      {"Ctrl+Z / Ctrl+Y", QObject::tr("undo / redo")},
      {"Ctrl+S", QObject::tr("save project")},
      {"Ctrl+E", QObject::tr("export Tolva PNG")},
  };
  // Tool keys are upper-cased and added after the fixed shortcuts, in the order given.
  for (const ToolKey& t : tools) keys.push_back({t.key.toUpper(), t.name});
  column->addWidget(keyList(keys));
  column->addStretch(1);
  return panel;
}

}  // namespace tolva::ui
