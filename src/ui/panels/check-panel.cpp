/*
 * Builds the Check tab afresh on each call. For a map that isTolvaMap accepts, worldCheck reads
 * the result app.gameCheck() holds for that map id. It then lays out a summary, the grid size, one
 * row per warning, the per-feature coverage table and the re-check and export buttons. Any other
 * map gets artOnly's note and a button to the root map. Warning rows with a place link to
 * showCheckSpot, which centres the view there and switches to the game-cells view. Buttons connect
 * with the App as their context object and call back into it.
 */
#include "ui/panels/check-panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/game/analyze.h"
#include "core/game/palette.h"
#include "ui/app/app.h"
#include "ui/view/game-check.h"
#include "ui/app/qt-strings.h"
#include "ui/chrome/shell-style.h"
#include "ui/panels/panel-label.h"

namespace tolva::ui {

namespace {

QString hex(std::string_view name) { return qs(shellHex(name)); }


// share is a fraction, so 0.1234 shows as "12.3%".
QString percent(double share) { return QString::number(share * 100, 'f', 1) + QStringLiteral("%"); }

// A level outside the three cases gets an empty mark.
const char* icon(WarningLevel level) {
  switch (level) {
    case WarningLevel::Error:
      return "⛔";
    case WarningLevel::Warn:
      return "⚠️";
    case WarningLevel::Info:
      return "ℹ️";
  }
  return "";
}

QPushButton* button(const QString& text, const char* id, bool primary = false) {
  auto* b = new QPushButton(text);
  b->setObjectName(id);
  // The style sheet reads the "primary" property; ordinary buttons leave it unset.
  if (primary) b->setProperty("primary", true);
  return b;
}

QWidget* summary(int problems) {
  // Zero problems gives the ok wording and the --ok colour. Any other count goes through tr's
  // plural form via %n and uses --warn.
  const bool ok = problems == 0;
  auto* box = panelLabel(ok ? QObject::tr("Tolva Map will read this map as intended ✓")
                       : QObject::tr("%n problem(s) to look at", nullptr, problems));
  box->setObjectName("check-summary");
  box->setProperty("cls", ok ? "ok" : "warn");
  const QString colour = hex(ok ? "--ok" : "--warn");
  // The colour comes from the shell style at build time and is used for both the border and the
  // text.
  box->setStyleSheet(QStringLiteral("#check-summary { border: 1px solid %1; border-radius: 6px; padding: 8px 10px; "
                                    "color: %1; font-weight: 600; }")
                         .arg(colour));
  return box;
}

QWidget* warningRow(App& app, const Warning& w) {
  auto* row = new QWidget;
  row->setObjectName("check-warning");
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  auto* mark = panelLabel(QString::fromUtf8(icon(w.level)));
  mark->setWordWrap(false);
  line->addWidget(mark, 0, Qt::AlignTop);
  auto* text = new QWidget;
  auto* column = new QVBoxLayout(text);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(panelLabel(qs(w.msg)));
  // Only warnings that carry a place get the show link.
  if (w.at) {
    auto* show = button(QObject::tr("show"), "check-show");
    show->setFlat(true);
    show->setCursor(Qt::PointingHandCursor);
    show->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 0; color: %1; "
                                       "text-decoration: underline; }")
                            .arg(hex("--accent2")));
    // The point is copied into the lambda, so the link holds no reference to the warning.
    const Point at = *w.at;
    QObject::connect(show, &QPushButton::clicked, &app, [&app, at] { showCheckSpot(app, at.x, at.y); });
    column->addWidget(show, 0, Qt::AlignLeft);
  }
  line->addWidget(text, 1);
  return row;
}

QWidget* coverageTable(const AnalyzeStats& stats) {
  auto* table = new QWidget;
  table->setObjectName("check-coverage");
  auto* grid = new QGridLayout(table);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(3);
  int row = 0;
  // One row per entry of FEATURES, indexed into the stats by f.cls. Each row shows the share of
  // painted pixels, then the share of game cells.
  for (const Feature& f : FEATURES) {
    auto* swatch = new QLabel;
    swatch->setFixedSize(14, 14);
    swatch->setStyleSheet(QStringLiteral("background: rgb(%1,%2,%3); border: 1px solid %4; border-radius: 3px;")
                              .arg(f.rgb.r)
                              .arg(f.rgb.g)
                              .arg(f.rgb.b)
                              .arg(hex("--line")));
    grid->addWidget(swatch, row, 0);
    grid->addWidget(panelLabel(qs(f.name)), row, 1);
    grid->addWidget(panelLabel(percent(stats.pixelShare[f.cls])), row, 2, Qt::AlignRight);
    grid->addWidget(panelLabel(QStringLiteral("→"), "dim"), row, 3);
    grid->addWidget(panelLabel(percent(stats.cellShare[f.cls])), row, 4, Qt::AlignRight);
    ++row;
  }
  grid->setColumnStretch(1, 1);
  return table;
}

void artOnly(App& app, const Map& map, QVBoxLayout* column) {
  // "battle map" already ends in "map": say it once.
  QString level = qs(levelInfo(map.level).name).toLower();
  // A name without the " map" ending is only lowercased.
  if (level.endsWith(" map")) level.chop(4);
  column->addWidget(panelLabel(
      QObject::tr("This is a %1 map: it is art-only. Only the world map (top of the atlas) exports to Tolva Map.")
          .arg(level)));
  auto* go = button(QObject::tr("Go to the world map"), "check-root");
  QObject::connect(go, &QPushButton::clicked, &app, [&app] {
    // The project is looked up when the button is clicked; with no project the click does nothing.
    if (const Project* p = app.project()) app.enterMap(p->rootId);
  });
  column->addWidget(go, 0, Qt::AlignLeft);
}

void worldCheck(App& app, const Map& map, QVBoxLayout* column) {
  column->addWidget(panelLabel(QObject::tr(
      "Your Tolva export goes through Tolva Map's exact colour rules and pooling. Problems are listed here, and "
      "the Game's-eye / Game cells views show what the game will see.")));
  // A null result means no check has finished for this map yet, so only the placeholder is shown.
  const CheckResult* result = app.gameCheck().result(map.id);
  if (!result) {
    column->addWidget(panelLabel(QObject::tr("Checking…"), "dim"));
    return;
  }
  column->addWidget(summary(problemCount(result->warnings)));
  const CellGridSize& cells = result->stats.cells;
  // %n takes the city count through the plural form. %1 to %3 are the cell grid's w, h and k.
  column->addWidget(panelLabel(QObject::tr("Game grid %1 × %2 cells (k=%3). %n city marker(s) detected.", nullptr,
                                      result->stats.cities)
                              .arg(cells.w)
                              .arg(cells.h)
                              .arg(cells.k)));
  for (const Warning& w : result->warnings) column->addWidget(warningRow(app, w));

  column->addSpacing(6);
  column->addWidget(panelLabel(QObject::tr("Coverage: painted pixels → game cells"), "h"));
  column->addWidget(coverageTable(result->stats));

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  auto* recheck = button(QObject::tr("Re-check"), "check-recheck");
  QObject::connect(recheck, &QPushButton::clicked, &app, [&app] { app.gameCheck().runCheck(); });
  auto* exportPng = button(QObject::tr("Export Tolva PNG…"), "check-export", true);
  // The button is disabled when no exportTolva command is registered, so the click never runs a
  // missing command.
  exportPng->setEnabled(app.hasCommand("exportTolva"));
  QObject::connect(exportPng, &QPushButton::clicked, &app, [&app] { app.runCommand("exportTolva"); });
  buttons->addWidget(recheck);
  buttons->addWidget(exportPng);
  buttons->addStretch(1);
  column->addLayout(buttons);
}

}  // namespace

QWidget* checkPanel(App& app) {
  auto* panel = new QWidget;
  auto* column = panelColumn(panel);
  column->addWidget(panelLabel(QObject::tr("Game's-eye check"), "h"));
  // With no open map the panel holds only its heading.
  if (const Map* map = app.map()) {
    if (isTolvaMap(*map))
      worldCheck(app, *map, column);
    else
      artOnly(app, *map, column);
  }
  column->addStretch(1);
  return panel;
}

void showCheckSpot(App& app, double x, double y) {
  Viewport& view = app.view();
  // Zooms to at least six times the fit zoom but never zooms out. With fit zoom 0.5 and current
  // zoom 2 it goes to 3; at current zoom 4 it stays at 4.
  view.centerOn(x, y, std::max(view.cam.z, view.fitZoom() * 6));
  app.setViewMode(ViewMode::cells);
}

}  // namespace tolva::ui
