#include <QWheelEvent>
#include <cmath>

#include "art/canvas.h"
#include "ui/app-fixture.h"
#include "ui/chrome/shell-style.h"
#include "ui/chrome/toast.h"

namespace tolva::ui {
namespace {

using ViewportTest = test::AppFixture;

void wheel(QWidget* w, QPointF at, int angleY, Qt::KeyboardModifiers mods = Qt::NoModifier, int angleX = 0) {
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(angleX, angleY), Qt::NoButton, mods, Qt::NoScrollPhase,
                false);
  QCoreApplication::sendEvent(w, &e);
}

void rightDrag(QWidget* w, QPoint from, QPoint to, int steps = 8) {
  QTest::mousePress(w, Qt::RightButton, {}, from);
  for (int n = 1; n <= steps; ++n) QTest::mouseMove(w, from + (to - from) * n / steps);
  QTest::mouseRelease(w, Qt::RightButton, {}, to);
}

// The colour of one logical pixel of the last frame.
QColor shown(const Viewport& view, double sx, double sy) {
  return view.canvas().image().pixelColor(static_cast<int>(sx * view.dpr), static_cast<int>(sy * view.dpr));
}

TEST_F(ViewportTest, FitCentresTheMapWithAThreePercentMargin) {
  const double vw = stage()->width(), vh = stage()->height();
  EXPECT_EQ(view().vw(), vw);
  const double z = std::min(vw / 2048, vh / 1024) * 0.94;
  EXPECT_DOUBLE_EQ(view().cam.z, z);
  EXPECT_DOUBLE_EQ(view().cam.x, 1024 - vw / (2 * z));
  EXPECT_DOUBLE_EQ(view().cam.y, 512 - vh / (2 * z));
  const Point centre = view().toMap(vw / 2, vh / 2);
  EXPECT_NEAR(centre.x, 1024, 1e-9);
  const Point back = view().toScreen(centre.x, centre.y);
  EXPECT_NEAR(back.x, vw / 2, 1e-9);

  QTest::keyClick(&shell->window(), '+');
  EXPECT_NEAR(view().cam.z, z * 1.25, 1e-12);
  QTest::keyClick(&shell->window(), Qt::Key_F);
  EXPECT_DOUBLE_EQ(view().cam.z, z);
}

TEST_F(ViewportTest, PanningEastPastTheSeamRecentresByExactlyOneWidth) {
  view().centerOn(2000, 512, 1.0);
  const double x0 = view().cam.x;
  // Drag the picture 300 px left: the view's centre moves 300 map px east, past x = 2048.
  rightDrag(stage(), QPoint(600, 400), QPoint(300, 400));
  EXPECT_NEAR(view().cam.x, x0 + 300 - 2048, 1e-9);
  const double cx = view().cam.x + view().vw() / 2;
  EXPECT_GE(cx, 0);
  EXPECT_LT(cx, 2048);
  // Dragging back returns across the seam.
  rightDrag(stage(), QPoint(300, 400), QPoint(600, 400));
  EXPECT_NEAR(view().cam.x, x0, 1e-9);

  // A landmass map has no copies: its camera just moves.
  shell->setProject(projectOf(Level::Region, 1024, 1024));
  view().centerOn(1000, 512, 1.0);
  const double lx = view().cam.x;
  rightDrag(stage(), QPoint(600, 400), QPoint(300, 400));
  EXPECT_NEAR(view().cam.x, lx + 300, 1e-9);
}

TEST_F(ViewportTest, WrappedCopiesFillTheViewWithSeamLines) {
  shell->setViewMode(ViewMode::tolva);  // canonical colours: one flat ocean colour
  shell->frame();
  view().centerOn(0, 512, 0.5);  // the seam in the middle of the view
  shell->frame();
  const double mid = view().vw() / 2;
  const QColor ocean(40, 90, 200);
  EXPECT_EQ(shown(view(), mid - 100, view().vh() / 2), ocean);  // the copy west of the seam
  EXPECT_EQ(shown(view(), mid + 100, view().vh() / 2), ocean);
  // A dashed light line marks the west edge of every copy (the central one's is under its outline).
  view().centerOn(-2048, 512, 0.5);
  shell->frame();
  int light = 0, plain = 0;
  for (int y = 0; y < 48; ++y) {
    const QColor c = shown(view(), mid, view().vh() / 2 + y);
    light += c.lightness() > ocean.lightness() + 10;
    plain += c == ocean;
  }
  EXPECT_GT(light, 10);
  EXPECT_GT(plain, 10);

  shell->setProject(projectOf(Level::Region, 1024, 1024));
  view().centerOn(0, 512, 0.5);
  shell->frame();
  EXPECT_EQ(shown(view(), mid - 100, view().vh() / 2), shellColour("--stage-bg"));
}

// On a planet the art view scrolls on across the seam: no frame line or vignette bars it, while the
// compass and scale bar still show on the central copy.
TEST_F(ViewportTest, ThePlanetsSeamShowsNoFrameOrVignette) {
  Project p = projectOf(Level::World);
  Map& world = *p.maps[0];
  for (size_t i = 0; i < world.terrain.size(); ++i) world.terrain[i] = (i % world.W) / 64 % 2 ? T::LAND : T::OCEAN;
  ASSERT_TRUE(world.decor.frame && world.decor.vignette && world.decor.compass);
  shell->setProject(std::move(p));
  shell->setViewMode(ViewMode::art);
  view().centerOn(0, 512, 0.5);  // the seam in the middle of the view
  auto frame = [&](bool decor) {
    shell->layers.decor = decor;
    view().needs = true;
    shell->frame();
    return view().canvas().image().copy();
  };
  frame(true);  // the first frame shades the map
  const QImage bare = frame(false), decorated = frame(true);
  const Point seam = view().toScreen(0, 512);
  int across = 0;  // within 12 screen px of the seam: the compass begins farther east
  for (int y = 0; y < bare.height(); y += 4)
    for (int x = static_cast<int>((seam.x - 12) * view().dpr); x < (seam.x + 12) * view().dpr; ++x)
      across += bare.pixel(x, y) != decorated.pixel(x, y);
  EXPECT_EQ(across, 0);
  const Point compass = view().toScreen(0.1 * 1024, 1024 - 0.12 * 1024);
  EXPECT_NE(bare.pixel(static_cast<int>(compass.x * view().dpr), static_cast<int>(compass.y * view().dpr)),
            decorated.pixel(static_cast<int>(compass.x * view().dpr), static_cast<int>(compass.y * view().dpr)));
}

TEST_F(ViewportTest, WheelZoomKeepsThePointUnderTheCursorAndStopsAtItsLimits) {
  const QPointF at(300, 200);
  const Point before = view().toMap(at.x(), at.y());
  wheel(stage(), at, 120);  // one notch away from the user: zoom in
  EXPECT_NEAR(view().cam.z / view().fitZoom(), std::exp(100 * 0.0016), 1e-9);
  const Point after = view().toMap(at.x(), at.y());
  EXPECT_NEAR(after.x, before.x, 1e-9);
  EXPECT_NEAR(after.y, before.y, 1e-9);

  for (int n = 0; n < 60; ++n) wheel(stage(), at, -120);
  EXPECT_DOUBLE_EQ(view().cam.z, view().fitZoom() * 0.25);  // the root never climbs
  EXPECT_EQ(shell->map()->level, Level::World);
  for (int n = 0; n < 80; ++n) wheel(stage(), at, 120);
  EXPECT_DOUBLE_EQ(view().cam.z, 48);

  // A mostly horizontal movement pans instead; Ctrl always zooms.
  const Camera cam = view().cam;
  wheel(stage(), at, 0, Qt::NoModifier, -120);
  EXPECT_DOUBLE_EQ(view().cam.z, cam.z);
  EXPECT_NEAR(view().cam.x, cam.x + 100 / cam.z, 1e-9);
  wheel(stage(), at, -24, Qt::ControlModifier, -240);
  EXPECT_LT(view().cam.z, cam.z);
}

TEST_F(ViewportTest, BattleMapsStopAtSixAndHintAtMostEveryFiveSeconds) {
  shell->setProject(projectOf(Level::Battle, 1400, 980));
  Toast* toast = shell->window().toast();
  toast->hide();
  view().centerOn(700, 490, 6);
  const Camera atLimit = view().cam;
  now = 10000;
  QTest::keyClick(&shell->window(), '=');
  EXPECT_EQ(view().cam.z, 6);
  EXPECT_NEAR(view().cam.x, atLimit.x, 1e-9);
  EXPECT_NEAR(view().cam.y, atLimit.y, 1e-9);
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(toast->text(), "Maximum zoom.");

  toast->hide();
  now = 14999;
  wheel(stage(), QPointF(100, 100), 120);
  EXPECT_FALSE(toast->isVisible());  // within 5 s of the last hint
  now = 15000;
  wheel(stage(), QPointF(100, 100), 120);
  EXPECT_TRUE(toast->isVisible());

  // Other levels stop at 48 and point at the detail map tool.
  shell->setProject(projectOf(Level::World));
  view().centerOn(10, 10, 48);
  now = 30000;
  wheel(stage(), QPointF(100, 100), 120);
  EXPECT_TRUE(toast->text().startsWith("Maximum zoom for this map."));
}

TEST_F(ViewportTest, SpaceHeldTurnsALeftDragIntoAPan) {
  const Camera cam = view().cam;
  QTest::keyPress(&shell->window(), Qt::Key_Space);
  QTest::mousePress(stage(), Qt::LeftButton, {}, QPoint(400, 300));
  QTest::mouseMove(stage(), QPoint(450, 330));
  QTest::mouseRelease(stage(), Qt::LeftButton, {}, QPoint(450, 330));
  QTest::keyRelease(&shell->window(), Qt::Key_Space);
  EXPECT_NEAR(view().cam.x, cam.x - 50 / cam.z, 1e-9);
  EXPECT_NEAR(view().cam.y, cam.y - 30 / cam.z, 1e-9);
  // Without Space a left drag does not pan.
  QTest::mousePress(stage(), Qt::LeftButton, {}, QPoint(400, 300));
  QTest::mouseMove(stage(), QPoint(450, 330));
  QTest::mouseRelease(stage(), Qt::LeftButton, {}, QPoint(450, 330));
  EXPECT_NEAR(view().cam.x, cam.x - 50 / cam.z, 1e-9);
}

TEST_F(ViewportTest, FramesOfDetailMapsAreOutlinedInTheGameViews) {
  Project p = projectOf(Level::World);
  MapParams region;
  region.name = "Harrow";
  region.level = Level::Region;
  region.parentId = p.rootId;
  region.frame = Frame{1948, 400, 200, 100, {}};  // runs past the east edge
  p.add(createMap(region));
  shell->setProject(std::move(p));
  shell->setViewMode(ViewMode::tolva);
  view().centerOn(1024, 512, 0.5);
  shell->frame();
  // The frame's west part shows at the east edge, its east part again at the west edge.
  const Point east = view().toScreen(1948, 450);
  const QColor ocean(40, 90, 200);
  EXPECT_NE(shown(view(), east.x, east.y), ocean);
  EXPECT_EQ(shown(view(), east.x + 20, east.y), ocean);  // outlined, never filled
  const Point wrapped = view().toScreen(100, 450);
  EXPECT_NE(shown(view(), wrapped.x, wrapped.y), ocean);
  shell->layers.children = false;
  view().needs = true;
  shell->frame();
  EXPECT_EQ(shown(view(), east.x, east.y), ocean);
}

TEST_F(ViewportTest, NameChipsContinueAcrossTheSeamAndNeverCoverEachOther) {
  Project p = projectOf(Level::World);
  Map& world = *p.maps[0];
  world.markers.push_back(Marker{.id = "mk_seam", .kind = "city", .x = 2040, .y = 300, .name = "Harrowgate Keep"});
  shell->setProject(std::move(p));
  shell->setViewMode(ViewMode::tolva);  // name chips belong to the canonical view
  shell->frame();
  // The chip starts at the east edge and goes on at the west edge.
  const QColor ocean(40, 90, 200);
  const Point west = view().toScreen(40, 300);
  EXPECT_NE(shown(view(), west.x, west.y), ocean);
  EXPECT_EQ(shown(view(), west.x, view().toScreen(40, 340).y), ocean);

  // Four names on one spot: the second and third move down below the first, the fourth has no room.
  for (const char* name : {"Osk", "Vel", "Dunmor", "Ash"})
    shell->map()->markers.push_back(Marker{.id = std::string("mk_") + name, .kind = "city", .x = 1000, .y = 500, .name = name});
  view().needs = true;
  shell->frame();
  const std::vector<QRectF>& chips = view().nameChips();
  ASSERT_EQ(chips.size(), 4u);  // the seam chip and three of the four
  for (size_t a = 0; a < chips.size(); ++a)
    for (size_t b = a + 1; b < chips.size(); ++b) EXPECT_FALSE(chips[a].intersects(chips[b])) << a << " " << b;
  EXPECT_DOUBLE_EQ(chips[2].top(), chips[1].bottom());
}

TEST_F(ViewportTest, TheArtViewHidesWhatALayerSwitchNames) {
  Project p = projectOf(Level::World, 512, 256);
  Map& world = *p.maps[0];
  world.mode = Mode::Landmass;  // one copy of the map on screen
  world.paths.push_back(Path{.id = "road", .kind = "road", .width = 8, .points = {{60, 60}, {200, 60}}});
  world.markers.push_back(Marker{.id = "mk", .kind = "city", .x = 300, .y = 60, .tier = "capital"});
  world.stamps.push_back(Stamp{.id = "st", .kind = "castle", .x = 400, .y = 60, .scale = 2});
  world.labels.push_back(Label{.id = "lb", .text = "Westmarch", .x = 250, .y = 150, .size = 30, .style = "city"});
  shell->setProject(std::move(p));
  shell->setViewMode(ViewMode::art);
  view().centerOn(256, 128, 1);
  struct Case {
    const char* name;
    bool Layers::*layer;
    QRectF where;  // map pixels: what the switch hides lies inside
  };
  const Case cases[] = {
      {"paths", &Layers::paths, {50, 50, 160, 20}},
      {"markers", &Layers::markers, {290, 50, 20, 20}},
      {"stamps", &Layers::stamps, {370, 20, 60, 80}},
      {"labels", &Layers::labels, {150, 120, 200, 60}},
      {"decor", &Layers::decor, {0, 0, 512, 256}},
  };
  auto frame = [&] {
    view().needs = true;
    shell->frame();
    return view().canvas().image().copy();
  };
  frame();  // the first frame shades the map
  for (const Case& c : cases) {
    const QImage on = frame();
    shell->layers.*c.layer = false;
    const QImage off = frame();
    shell->layers.*c.layer = true;
    int changed = 0, outside = 0;
    for (int y = 0; y < on.height(); ++y)
      for (int x = 0; x < on.width(); ++x)
        if (on.pixel(x, y) != off.pixel(x, y)) {
          ++changed;
          const Point at = view().toMap(x / view().dpr, y / view().dpr);
          outside += !c.where.adjusted(-2, -2, 2, 2).contains(at.x, at.y);
        }
    EXPECT_GT(changed, 20) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
  }
  // The frame line at the west edge goes with the decor.
  const Point edge = view().toScreen(1, 100);
  frame();
  const QColor framed = shown(view(), edge.x, edge.y);
  shell->layers.decor = false;
  frame();
  EXPECT_NE(shown(view(), edge.x, edge.y), framed);
}

// drawGrid on a bare surface: which pixels get ink.
struct GridCase {
  std::string grid;
  double zoom;
  bool inked;
};

TEST(DrawGrid, DrawsOnlyReadableGrids) {
  test::app();
  MapParams params;
  params.level = Level::Battle;
  params.W = 700;
  params.H = 700;
  auto map = createMap(params);
  map->decor.gridOpacity = 1;
  for (const GridCase& c : {GridCase{"square", 1, true}, GridCase{"square", 4.0 / 70 - 0.001, false},
                            GridCase{"hex", 1, true}, GridCase{"none", 1, false}}) {
    map->decor.grid = c.grid;
    art::Canvas2D ctx(700, 700);
    ctx.scale(c.zoom, c.zoom);
    drawGrid(ctx, *map, c.zoom);
    int inked = 0;
    const QImage& img = ctx.image();
    for (int y = 0; y < 700; y += 7)
      for (int x = 0; x < 700; ++x) inked += qAlpha(img.pixel(x, y)) > 0;
    EXPECT_EQ(inked > 0, c.inked) << c.grid << " at " << c.zoom;
  }
  // A square line lies on every multiple of the cell size, nothing between.
  map->decor.grid = "square";
  art::Canvas2D ctx(700, 700);
  drawGrid(ctx, *map, 1);
  EXPECT_GT(qAlpha(ctx.image().pixel(70, 35)), 0);
  EXPECT_EQ(qAlpha(ctx.image().pixel(35, 35)), 0);
}

TEST(DrawGrid, TooManyHexesDrawNothing) {
  test::app();
  MapParams params;
  params.level = Level::Region;
  params.W = 4096;
  params.H = 4096;
  auto map = createMap(params);
  map->decor.grid = "hex";
  map->decor.gridSize = 16;  // about 256 x 296 cells over the map
  map->decor.gridOpacity = 1;
  art::Canvas2D far(1024, 1024);
  far.scale(0.25, 0.25);  // 4 px cells: readable by size, but some 75,000 of them
  drawGrid(far, *map, 0.25);
  bool any = false;
  for (int y = 0; y < 1024 && !any; y += 3)
    for (int x = 0; x < 1024 && !any; x += 3) any = qAlpha(far.image().pixel(x, y)) > 0;
  EXPECT_FALSE(any);
}

}  // namespace
}  // namespace tolva::ui
