// Editing through the real window: pointer drags and keys on the stage, the context menu, and what
// the undo history recorded.
#pragma once

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>
#include <deque>
#include <optional>
#include <vector>

#include "core/document/catalog.h"
#include "core/raster/brush.h"
#include "ui/app-fixture.h"
#include "ui/chrome/main-window.h"
#include "ui/chrome/toast.h"
#include "ui/chrome/top-bar.h"
#include "ui/files/autosave.h"

namespace tolva::ui::test {

class EditingTest : public AppFixture {
 protected:
  // Every test starts from a blank ocean planet of 2048 x 1024, whatever an autosave held, and
  // writes no autosave of its own.
  void SetUp() override {
    AppFixture::SetUp();
    shell->autosave().setStorePath(std::nullopt);
    install(Level::World, 2048, 1024, T::OCEAN);
  }

  // Shows the map at zoom z with map point (x, y) in the middle of the stage. The stage is
  // 1088 x 854, so at zoom 1 or 2 with whole centres a screen pixel is a whole map position.
  void look(double x, double y, double z) { view().centerOn(x, y, z); }

  QPoint at(double x, double y) {
    const Point s = view().toScreen(x, y);
    return QPoint(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
  }
  Point mapOf(QPoint s) { return view().toMap(s.x(), s.y()); }

  void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(type, QPointF(pos), stage()->mapToGlobal(QPointF(pos)), button, held, mods);
    QApplication::sendEvent(stage(), &e);
  }

  // A press, moves through the points and a release, a second after the last press.
  void drag(const std::vector<QPoint>& pts, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton,
            std::optional<Qt::KeyboardModifiers> moveMods = std::nullopt) {
    now += 1000;
    mouse(QEvent::MouseButtonPress, pts.front(), button, button, mods);
    for (size_t k = 1; k < pts.size(); ++k)
      mouse(QEvent::MouseMove, pts[k], Qt::NoButton, button, moveMods.value_or(mods));
    mouse(QEvent::MouseButtonRelease, pts.back(), button, Qt::NoButton, moveMods.value_or(mods));
  }
  void click(QPoint p, Qt::KeyboardModifiers mods = {}) { drag({p}, mods); }
  void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(&shell->window(), static_cast<Qt::Key>(k), mods); }
  void type(char c) { QTest::keyClick(&shell->window(), c); }

  Map& map() { return *shell->map(); }
  uint8_t terrainAt(int x, int y) { return map().terrain[static_cast<size_t>(y) * map().W + x]; }
  QString toastText() { return shell->window().toast()->text(); }
  const std::deque<HistoryEntry>& undoStack() { return shell->history.undoStack(); }
  // The newest undo entry, or an empty one.
  const HistoryEntry& last() {
    static const HistoryEntry none;
    return undoStack().empty() ? none : undoStack().back();
  }
  QPushButton* bar(const char* id) { return shell->window().topBar()->button(id); }

  // The terrain the brush rules give for a freehand drag through these screen points.
  Raster expectedStroke(const std::vector<QPoint>& pts, double r, uint8_t val, const DabOptions& o) {
    Raster expect = map().terrain;
    Point prev = mapOf(pts.front());
    brushStroke(expect.data(), map().W, map().H, prev, prev, r, val, o);
    for (size_t k = 1; k < pts.size(); ++k) {
      const Point p = mapOf(pts[k]);
      brushStroke(expect.data(), map().W, map().H, prev, p, r, val, o);
      prev = p;
    }
    return expect;
  }

  // A project holding one map of this level whose terrain is `fill`.
  void install(Level level, int W, int H, uint8_t fill) {
    MapParams p;
    p.level = level;
    p.W = W;
    p.H = H;
    p.fill = fill;
    p.name = "Test";
    shell->setProject(createProject(createMap(p)));
  }
};

// A 700 x 490 battle map of stone floor with 70 px squares, at zoom 1.
class BattleTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    install(Level::Battle, 700, 490, M::STONE);
    look(350, 245, 1);
  }
  uint8_t wallAt(int x, int y) { return (*map().walls)[static_cast<size_t>(y) * 700 + x]; }
};

// The entries of the open context menu, separators as empty texts.
inline std::vector<QString> menuEntries() {
  std::vector<QString> out;
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return out;
  for (QAction* a : menu->actions()) out.push_back(a->isSeparator() ? QString() : a->text());
  return out;
}

// Chooses an entry of the open context menu, as a click on it does: the menu closes and the entry runs.
inline bool choose(const QString& text) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return false;
  for (QAction* a : menu->actions())
    if (a->text() == text) {
      menu->close();
      a->trigger();
      return true;
    }
  return false;
}

}  // namespace tolva::ui::test
