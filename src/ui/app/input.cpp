// The map canvas's pointer, wheel and keyboard handling, the status line, tool switching and
// the detail maps under a point.
#include "ui/app/input.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/battle/rooms.h"
#include "core/document/catalog.h"
#include "core/document/doc.h"
#include "core/raster/raster.h"
#include "ui/app/app.h"
#include "ui/chrome/main-window.h"
#include "ui/files/autosave.h"
#include "ui/app/qt-strings.h"
#include "ui/view/stage.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

// Wheel steps arrive in eighths of a degree, 120 per notch; the zoom rule is written for a
// browser's pixel deltas, which give 100 per notch.
constexpr double PIXELS_PER_NOTCH = 100.0 / 120.0;
// Upper bound for the brush size when the [ and ] keys resize it in editingKey; the lower bound is
// 1.
constexpr double MAX_BRUSH_SIZE = 400;

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

QString fixed1(double v) { return QString::number(v, 'f', 1); }

// Finds the stage's status label by object name among its direct children, or creates it on first
// use. It ignores the mouse so that it never takes presses or moves from the canvas beneath it.
QLabel* statusLabel(Stage* stage) {
  auto* label = stage->findChild<QLabel*>("status", Qt::FindDirectChildrenOnly);
  if (label) return label;
  label = new QLabel(stage);
  label->setObjectName("status");
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setStyleSheet(
      "#status { background: rgba(15, 18, 24, 200); color: #9aa4b2; padding: 3px 8px; border-radius: 5px; "
      "font-size: 12px; }");
  return label;
}

// Sizes the label to its text and pins it 8 px from the stage's bottom-left corner; an empty text
// hides it. It runs on every status update and on every stage resize.
void placeStatus(Stage* stage) {
  QLabel* label = statusLabel(stage);
  label->adjustSize();
  label->move(8, stage->height() - label->height() - 8);
  label->setVisible(!label->text().isEmpty());
}

// Linear lookup by id in the material table; an unknown id reads "?".
std::string_view materialName(uint8_t id) {
  for (const Material& m : MATERIALS)
    if (m.id == id) return m.name;
  return "?";
}

std::string_view biomeName(uint8_t id) {
  for (const Biome& b : BIOMES)
    if (b.id == id) return b.name;
  return "?";
}

}  // namespace

// On a wrapping map x is first reduced into the map's width, so the readout and lookups use the
// wrapped column. The position and the zoom are always shown; the rest only inside the map. Zoom z
// = 1.5 reads "150%".
QString statusText(const Map& map, Point p, double z) {
  const double x = wraps(map) ? mod(p.x, map.W) : p.x;
  QStringList parts{QStringLiteral("%1, %2 px").arg(std::floor(x)).arg(std::floor(p.y))};
  if (x >= 0 && x < map.W && p.y >= 0 && p.y < map.H) {
    // Row-major cell index: with W = 2048 the point (10.7, 3.2) gives 3 * 2048 + 10 = 6154.
    const size_t i = static_cast<size_t>(std::floor(p.y)) * map.W + static_cast<size_t>(std::floor(x));
    if (isBattle(map)) {
      // Battle maps read terrain and walls from the composite, so cells covered by rooms report
      // the room's material and walls.
      const Composite layers = effectiveLayers(map);  // rooms included
      QString here = qs(materialName((*layers.terrain)[i]));
      if ((*layers.walls)[i]) here += QStringLiteral(" + wall");
      parts << here;
    } else {
      // Overland maps name the terrain class and add the biome only when the map has a biome layer
      // and the cell's value is nonzero.
      QString here = qs(FEATURE_BY_CLASS[map.terrain[i]].name);
      if (map.biome && (*map.biome)[i]) here += QStringLiteral(" · ") + qs(biomeName((*map.biome)[i]));
      parts << here;
    }
    if (const auto ll = latLon(map, x, p.y))
      parts << QStringLiteral("%1°%2 %3°%4")
                   .arg(fixed1(std::abs(ll->lat)), ll->lat < 0 ? "S" : "N", fixed1(std::abs(ll->lon)),
                        ll->lon < 0 ? "W" : "E");
    if (isTolvaMap(map)) {
      // The game cell scales the wrapped x by boxW / W: with W = 2048 and boxW = 64, x = 1000
      // gives floor(31.25) = 31.
      const GameGeometry g = gameGeometry(coverageOf(map));
      parts << QStringLiteral("game cell %1, %2")
                   .arg(std::floor(x / map.W * g.boxW))
                   .arg(std::floor(p.y / map.H * g.boxH));
    }
    // Squares count from 1: with gridPx = 70, x = 150 gives floor(2.14) + 1 = 3.
    if (isBattle(map) && map.gridPx > 0)
      parts
          << QStringLiteral("square %1, %2").arg(std::floor(x / map.gridPx) + 1).arg(std::floor(p.y / map.gridPx) + 1);
  }
  parts << QStringLiteral("%1%").arg(roundHalfUp(z * 100));
  return parts.join(QStringLiteral(" · "));
}

// --- App: tools ------------------------------------------------------------------------------

const Tool& App::toolObj() const {
  // An id with no entry in TOOLS falls back to the brush tool, so callers always get a usable
  // tool.
  const Tool* t = TOOLS[tool];
  return t ? *t : *TOOLS["brush"];
}

// Ids that are not in TOOLS are ignored. The leaving tool is read before `tool` changes, and its
// finish runs only on a real switch. It is guarded like every other tool callback. The toolbar and
// the tool tab of the sidebar are then rebuilt for the new tool.
void App::setTool(const std::string& id) {
  if (!TOOLS[id]) return;
  if (const Tool& leaving = toolObj(); id != tool && leaving.finish) toolCall([&] { leaving.finish(*this); });
  tool = id;
  buildToolbar();
  buildSidebar(SideTab::tool);
  view_->needs = true;
}

// Runs a tool callback so that any std::exception it throws is logged with the current tool's id
// and shown as a toast. Nothing escapes into Qt's event handling.
template <class Call>
void App::toolCall(Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    qWarning("%s tool failed: %s", tool.c_str(), e.what());
    toast(QString::fromUtf8(e.what()));
  }
}

// The point is kept so that refreshStatus can rebuild the same line later. Without a map or a
// point the text is empty, and the label is hidden unless an autosave failure needs showing.
void App::updateStatus(std::optional<Point> p) {
  statusAt_ = p;
  Stage* stage = window_->stage();
  const Map* m = map();
  QString text = m && p ? statusText(*m, *p, view_->cam.z) : QString();
  // Unsaved work that no autosave keeps is said on every update until it is saved.
  if (edited && autosave_ && !autosave_->failure().isEmpty())
    text = text.isEmpty() ? autosave_->failure() : autosave_->failure() + QStringLiteral("\n") + text;
  statusLabel(stage)->setText(text);
  placeStatus(stage);
}

void App::refreshStatus() { updateStatus(statusAt_); }

// --- App: detail maps under a point ------------------------------------------------------------

const Map* App::childAt(Point p) const {
  const Map* m = map();
  if (!m) return nullptr;
  const double x = wraps(*m) ? mod(p.x, m->W) : p.x;
  const Map* best = nullptr;
  for (const Map* child : childrenOf(*project_, m->id)) {
    if (!child->frame) continue;
    const Frame& f = *child->frame;
    const bool across = wraps(*m) && x + m->W <= f.x + f.w;  // the part past the east edge
    if (!((x >= f.x && x <= f.x + f.w) || across) || p.y < f.y || p.y > f.y + f.h) continue;
    // Only a strictly smaller area replaces the current best, so equal frames keep the one
    // childrenOf lists first.
    if (!best || f.w * f.h < best->frame->w * best->frame->h) best = child;
  }
  return best;
}

// True only when a child was found and entered; callers fall back to normal handling otherwise.
bool App::diveAt(Point p) {
  const Map* child = childAt(p);
  if (!child) return false;
  enterMap(child->id);
  return true;
}

// --- App: pointer, wheel and keys -------------------------------------------------------------

void App::bindInput() {
  // The filter goes on both the stage and, when a QApplication exists, the whole application, so
  // this object also sees events sent to other widgets.
  window_->stage()->installEventFilter(this);
  if (qApp) qApp->installEventFilter(this);
  // Registering undo and redo as commands lets runCommand, and so the Ctrl+Z and Ctrl+Y shortcuts,
  // reach them by name.
  addCommand("undo", [this] { undo(); });
  addCommand("redo", [this] { redo(); });
}

// Returns true for events it has consumed; resize and leave return false so the stage still
// handles them itself.
bool App::stageEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
      view_->resize();
      placeStatus(window_->stage());
      return false;
    case QEvent::MouseButtonPress:
    // Qt's double-click event is handled as a plain press; pressEvent applies its own time and
    // distance rule instead.
    case QEvent::MouseButtonDblClick:  // our own rule decides what a double press is
      return pressEvent(static_cast<QMouseEvent*>(event));
    // Every move updates the hover point, the map-space pointer and the status line. During a pan
    // the view moves by the screen delta since the last position. Otherwise the tool's move gets
    // input_.down, so it can tell a drag from a hover.
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPointF at = e->position();
      const Point p = view_->toMap(at.x(), at.y());
      input_.hover = at;
      view_->mouse = p;
      updateStatus(p);
      if (input_.panning) {
        view_->pan(at.x() - input_.last.x(), at.y() - input_.last.y());
        input_.last = at;
      } else if (const Tool& t = toolObj(); t.move) {
        const ToolEvent ev{.shiftKey = bool(e->modifiers() & Qt::ShiftModifier),
                           .altKey = bool(e->modifiers() & Qt::AltModifier)};
        toolCall([&] { t.move(*this, p, input_.down, ev); });
      }
      view_->needs = true;
      return true;
    }
    case QEvent::MouseButtonRelease:
      return releaseEvent(static_cast<QMouseEvent*>(event));
    // Clearing both pointer positions lets the next frame draw with no pointer over the stage.
    case QEvent::Leave:
      input_.hover.reset();
      view_->mouse.reset();
      view_->needs = true;
      return false;
    case QEvent::Wheel: {
      auto* e = static_cast<QWheelEvent*>(event);
      // Pixel deltas are used when the device gives them; otherwise angle deltas are scaled so
      // that one 120-step notch becomes 100.
      const bool pixels = !e->pixelDelta().isNull();
      const QPointF delta = pixels ? QPointF(e->pixelDelta()) : QPointF(e->angleDelta()) * PIXELS_PER_NOTCH;
      // A browser's deltaY grows when scrolling down; Qt's grows when the wheel turns away.
      const double dx = -delta.x(), dy = -delta.y();
      // Ctrl, or a scroll that is mostly vertical, zooms about the pointer by exp(-dy * 0.0016).
      // For example, a notch toward the user (angle -120) gives dy = 100 and a factor of about
      // 0.85 (zoom out), while a notch away gives about 1.17. A mainly horizontal scroll without
      // Ctrl pans sideways instead.
      if ((e->modifiers() & Qt::ControlModifier) || std::abs(dy) >= std::abs(dx)) {
        const QPointF p = e->position();
        view_->zoomAt(p.x(), p.y(), std::exp(-dy * 0.0016));
      } else {
        view_->pan(-dx, 0);
      }
      return true;
    }
    default:
      return false;
  }
}

// Focus goes to the stage so that key presses follow the click. A press is a double press when it
// comes within 350 ms and 6 px of the previous press of any button. The record is replaced on
// every press, so each further quick press also counts as double.
bool App::pressEvent(QMouseEvent* e) {
  window_->stage()->setFocus();
  const QPointF at = e->position();
  const double now = clock_();
  const bool dbl = input_.lastPress && now - input_.lastPress->time < DOUBLE_PRESS_MS &&
                   distance(at, input_.lastPress->pos) < DOUBLE_PRESS_PX;
  input_.lastPress = PressRecord{now, at};
  if (e->button() == Qt::RightButton) input_.rightPress = at;

  const Tool& t = toolObj();
  // The middle or right button, a held Space, or a tool that pans all start a pan instead of a
  // tool stroke.
  if (e->button() == Qt::MiddleButton || e->button() == Qt::RightButton || input_.spaceDown || t.pan) {
    input_.panning = true;
    input_.last = at;
    window_->stage()->setCursor(Qt::ClosedHandCursor);
    return true;
  }
  // Other buttons, or no current map, consume the press without doing anything.
  if (e->button() != Qt::LeftButton || !map()) return true;
  const Point p = view_->toMap(at.x(), at.y());
  // A double press with the select tool enters the detail map under the point; when there is none,
  // the press goes on to the tool's down handler.
  if (dbl && t.id == "select" && diveAt(p)) return true;
  // alt is held on the App for the whole stroke and cleared on release.
  alt = e->modifiers() & Qt::AltModifier;
  input_.down = true;
  if (t.down) {
    const ToolEvent ev{.shiftKey = bool(e->modifiers() & Qt::ShiftModifier), .altKey = alt, .dbl = dbl};
    toolCall([&] { t.down(*this, p, ev); });
  }
  view_->needs = true;
  return true;
}

bool App::releaseEvent(QMouseEvent* e) {
  const QPointF at = e->position();
  if (input_.panning) {
    if (e->buttons() & (Qt::LeftButton | Qt::MiddleButton | Qt::RightButton)) return true;
    input_.panning = false;
    window_->stage()->unsetCursor();
    const bool menu =
        e->button() == Qt::RightButton && input_.rightPress && distance(at, *input_.rightPress) < CONTEXT_CLICK_PX;
    input_.rightPress.reset();
    if (menu && map()) openContextMenu(at, view_->toMap(at.x(), at.y()));
    return true;
  }
  // The tool's up handler runs only for a left release that ends a stroke begun in pressEvent.
  if (input_.down && e->button() == Qt::LeftButton) {
    input_.down = false;
    const Tool& t = toolObj();
    if (t.up) {
      const ToolEvent ev{.shiftKey = bool(e->modifiers() & Qt::ShiftModifier)};
      toolCall([&] { t.up(*this, view_->toMap(at.x(), at.y()), ev); });
    }
    alt = false;
    view_->needs = true;
  }
  return true;
}

bool App::textInputFocused() const {
  // While a modal dialog is open, keys are treated as typing so that canvas shortcuts do not act
  // behind it.
  if (QApplication::activeModalWidget()) return true;
  QWidget* focus = QApplication::focusWidget();
  return qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
         qobject_cast<QAbstractSpinBox*>(focus) || qobject_cast<QComboBox*>(focus);
}

// Keys act only while the main window is active and no text field or popup has them. Space is
// tracked on both press and release, and auto-repeats are ignored so a held Space stays down.
// Every other key acts only on press.
bool App::keyEvent(QEvent* event) {
  auto* e = static_cast<QKeyEvent*>(event);
  // An open menu keeps its own keys.
  if (QApplication::activeWindow() != window_.get() || textInputFocused() || QApplication::activePopupWidget())
    return false;
  if (e->key() == Qt::Key_Space) {
    if (!e->isAutoRepeat()) input_.spaceDown = event->type() == QEvent::KeyPress;
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  // Ctrl or Meta combinations map to commands; Shift turns Z into redo, and unlisted combinations
  // are not consumed.
  if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
      case Qt::Key_Z:
        runCommand(shift ? "redo" : "undo");
        return true;
      case Qt::Key_Y:
        runCommand("redo");
        return true;
      case Qt::Key_S:
        runCommand("saveProject");
        return true;
      case Qt::Key_O:
        runCommand("openProject");
        return true;
      case Qt::Key_E:
        runCommand("exportTolva");
        return true;
      default:
        return false;
    }
  }
  return editingKey(e);
}

// The current tool's onKey gets first refusal and stops here if it uses the key. The built-in keys
// follow, matched on the lowercased text so that Shift does not change the match.
bool App::editingKey(QKeyEvent* e) {
  const Map* m = map();
  if (!m) return false;
  const Tool& t = toolObj();
  if (t.onKey) {
    bool used = false;
    toolCall([&] { used = t.onKey(*this, *e); });
    if (used) {
      view_->needs = true;
      return true;
    }
  }
  if (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) {
    deleteSelection();
    return true;
  }
  if (e->key() == Qt::Key_Escape) {
    select(std::nullopt);
    return true;
  }
  const QString key = e->text().toLower();
  if (key == "[" || key == "]") {
    // [ scales the size by 0.8 and ] by 1.25, rounded half up and kept within 1 to 400; for
    // example, 10 becomes 8 or 13.
    opts.size = std::clamp(roundHalfUp(opts.size * (key == "[" ? 0.8 : 1.25)), 1.0, MAX_BRUSH_SIZE);
    refreshProps();
    view_->needs = true;
  } else if (key == "`") {
    cycleView();
  } else if (key == "f") {
    view_->fit();
  } else if (key == "r" && isBattle(*m) && hasCommand("toggleRoofs")) {
    runCommand("toggleRoofs");
  } else if (key == "+" || key == "=") {
    // Keyboard zoom is about the viewport centre, with the same 1.25 and 0.8 steps as the brush.
    view_->zoomAt(view_->vw() / 2, view_->vh() / 2, 1.25);
  } else if (key == "-") {
    view_->zoomAt(view_->vw() / 2, view_->vh() / 2, 0.8);
  } else if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') {
    const size_t n = static_cast<size_t>(key[0].unicode() - '1');
    if (isBattle(*m))
      opts.material = std::string(MATERIALS[n].key);
    else
      opts.feature = std::string(FEATURES[n].id);
    if (tool == "brush" || tool == "fill" || tool == "line" || tool == "shape")
      buildSidebar();
    else
      setTool("brush");
  } else {
    // Any other key is matched against the shortcuts of the tools this map offers. No match
    // returns false, so the event goes on.
    for (const Tool* offered : offeredTools(*m))
      if (key == qs(offered->key)) {
        setTool(std::string(offered->id));
        return true;
      }
    return false;
  }
  return true;
}

}  // namespace tolva::ui
