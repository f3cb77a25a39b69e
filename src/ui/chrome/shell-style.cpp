/*
 * Turns the shell palette into Qt values: shellColour parses one palette entry's hex into a
 * QColor, and shellStyleSheet builds the style sheet for the whole window. The sheet is written
 * with palette names such as --panel where colours go and is resolved by plain text replacement
 * over each SHELL_COLOURS entry, so a name in the sheet that is not in the palette stays as
 * literal text. Object-name selectors style the widgets that set those names, and property
 * selectors such as [active="true"] take effect on a widget only when it is polished after the
 * property changes.
 */
#include "ui/chrome/shell-style.h"

#include <algorithm>
#include <functional>

namespace tolva::ui {

// An unknown name gets shellHex's "#000000", so the colour is black rather than invalid.
QColor shellColour(std::string_view name) {
  const std::string_view hex = shellHex(name);
  // The explicit length is passed because a string_view need not end in a null character.
  return QColor(QLatin1String(hex.data(), static_cast<qsizetype>(hex.size())));
}

QString shellStyleSheet() {
  // Written with the colour names and resolved below, so the sheet reads like the palette.
  QString sheet = R"(
QWidget { color: --text; }
#app { background: --bg; }
#topbar, #toolbar, #sidebar { background: --panel; }
#topbar { border-bottom: 1px solid --line; }
#toolbar { border-right: 1px solid --line; }
#sidebar { border-left: 1px solid --line; }
#stage { background: --stage-bg; }
#brand { color: --accent; font-size: 17px; font-weight: 700; }
#brand-sub { color: --dim; font-size: 11px; }

QPushButton, QToolButton {
  background: --panel2; border: 1px solid --line; border-radius: 6px;
  padding: 4px 9px; color: --text;
}
QPushButton:hover, QToolButton:hover { border-color: --dim; }
QPushButton:disabled, QToolButton:disabled { color: #5d6673; border-color: #2b323c; }
QPushButton[primary="true"] { background: #7a5a1c; border-color: #a77c2a; }
QPushButton[danger="true"] { background: #5a2523; border-color: #7d3330; }
QPushButton[active="true"], QToolButton[active="true"] { background: #35507a; border-color: #4f73aa; }
QPushButton::menu-indicator { width: 0; }

#crumbs QToolButton { background: transparent; border: 1px solid transparent; padding: 2px 6px; }
#crumbs QToolButton:hover { border-color: --line; }
#crumbs QToolButton[active="true"] { background: --panel2; border-color: --line; }
#crumb-sep { color: --dim; }

#viewmodes QPushButton { border-radius: 0; padding: 4px 8px; }

QComboBox {
  background: --panel2; border: 1px solid --line; border-radius: 6px; padding: 3px 8px; color: --text;
}
QComboBox:disabled { color: #5d6673; }
QComboBox QAbstractItemView {
  background: --panel; border: 1px solid --line; selection-background-color: #35507a; color: --text;
}
QLineEdit, QSpinBox, QDoubleSpinBox {
  background: --bg; border: 1px solid --line; border-radius: 5px; padding: 4px 6px; color: --text;
  selection-background-color: #35507a;
}
QLineEdit:focus, QComboBox:focus { border-color: #4f73aa; }
QCheckBox { spacing: 7px; }

QMenu {
  background: --panel; border: 1px solid --line; border-radius: 8px; padding: 4px; color: --text;
}
QMenu::item { padding: 6px 14px; border-radius: 5px; }
QMenu::item:selected { background: #35507a; }
QMenu::item:disabled { color: #5d6673; }
QMenu::separator { height: 1px; background: --line; margin: 4px 6px; }

#tabs QPushButton { border-radius: 0; border: none; border-bottom: 2px solid transparent; background: transparent; padding: 8px 6px; color: --dim; }
#tabs QPushButton[active="true"] { color: --accent; border-bottom-color: --accent; }
#tabs { border-bottom: 1px solid --line; }
#check-badge { border-radius: 8px; padding: 0 5px; font-size: 11px; color: --dim; background: transparent; }
#check-badge[cls="warn"] { color: --bg; background: --warn; }
#check-badge[cls="ok"] { color: --bg; background: --ok; }

QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; }
QScrollBar::handle:vertical { background: --line; border-radius: 4px; min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar:horizontal { height: 0; }

QLabel[role="h"] { color: --accent; font-size: 14px; font-weight: 700; }
QLabel[role="dim"] { color: --dim; }
QLabel[role="key"] { font-family: monospace; }

#toast {
  background: rgba(20, 24, 30, 235); border: 1px solid --line; border-radius: 8px; padding: 9px 14px;
}
#busy { background: rgba(10, 12, 16, 150); }
#busy-box { background: --panel; border: 1px solid --line; border-radius: 10px; }
#backdrop { background: rgba(0, 0, 0, 120); }
#form { background: --panel; border: 1px solid --line; border-radius: 10px; }
#form-title { color: --accent; font-size: 15px; font-weight: 700; }
#message { background: --panel; }
QFileDialog { background: --panel; }
QAbstractItemView {
  background: --bg; color: --text; alternate-background-color: --panel2; border: 1px solid --line;
  selection-background-color: #35507a; selection-color: --text;
}
QHeaderView::section {
  background: --panel2; color: --text; border: none; border-right: 1px solid --line;
  border-bottom: 1px solid --line; padding: 3px 6px;
}
QToolTip { background: --panel; color: --text; border: 1px solid --line; padding: 4px; }
)";
  // Longer names first, so "--panel2" is not read as "--panel" followed by "2".
  auto colours = SHELL_COLOURS;
  // The same prefix clash exists for "--accent" and "--accent2". The sort is not stable, but names
  // of equal length cannot be prefixes of each other, so their order does not matter.
  std::ranges::sort(colours, std::greater{}, [](const ShellColour& c) { return c.name.size(); });
  // QString::replace changes every occurrence, so each name used many times in the sheet is
  // resolved in one pass.
  for (const auto& c : colours)
    sheet.replace(QLatin1String(c.name.data(), static_cast<qsizetype>(c.name.size())),
                  QLatin1String(c.hex.data(), static_cast<qsizetype>(c.hex.size())));
  // The inserted hex values contain no "--", so a later replacement can never rewrite a colour
  // already put in.
  return sheet;
}

}  // namespace tolva::ui
