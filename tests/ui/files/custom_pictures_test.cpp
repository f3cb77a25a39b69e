// The user's own pictures end to end: a stamp image imported, placed with the stamp tool, drawn,
// saved and opened again; a reference picture traced over the map at its opacity.
#include <QTest>

#include "core/document/file-io.h"
#include "core/document/project-file.h"
#include "ui/files-fixture.h"
#include "ui/panels/sidebar.h"
#include "ui/view/viewport.h"

namespace tolva::ui {
namespace {

// Each test starts from a 400 × 300 region map filled with land, installed as a new project, with
// the view centred on map point (200, 150) so that point is on the stage.
class CustomPicturesTest : public test::FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    MapParams p;
    p.level = Level::Region;
    p.W = 400;
    p.H = 300;
    p.fill = T::LAND;
    shell->setProject(createProject(createMap(p)));
    shell->view().centerOn(200, 150, 1);
  }
  // Renders first so the canvas holds the current state. It then scales the logical screen point
  // by dpr, because the canvas image is in device pixels. For example, with dpr 2 the screen point
  // (150.7, 80.2) reads image pixel (301, 160), since each coordinate is truncated after scaling.
  QColor shownAt(double x, double y) {
    shell->view().render();
    const Point s = shell->view().toScreen(x, y);
    const double dpr = shell->view().dpr;
    return shell->view().canvas().image().pixelColor(static_cast<int>(s.x * dpr), static_cast<int>(s.y * dpr));
  }
  // Sends the click in logical stage coordinates with no dpr scaling, because Qt mouse events are
  // given in logical pixels.
  void clickAt(double x, double y) {
    const Point s = shell->view().toScreen(x, y);
    QTest::mouseClick(shell->window().stage(), Qt::LeftButton, {}, QPoint(static_cast<int>(s.x), static_cast<int>(s.y)));
  }
};

// Importing the stamp switches to the stamp tool. A click then places a stamp whose asset id is
// the file's base name. The picture is a solid 8 × 8 colour, so the pixel under the click must be
// exactly that colour.
TEST_F(CustomPicturesTest, AnImportedStampIsPlacedDrawnAndKeptInTheProjectFile) {
  dialogs->openPaths = {writePicture("crest.png", 8, 8, {10, 200, 30})};
  shell->runCommand("importStamp");
  ASSERT_EQ(shell->tool, "stamp");
  clickAt(200, 150);
  ASSERT_EQ(shell->map()->stamps.size(), 1u);
  EXPECT_EQ(shell->map()->stamps[0].asset, "crest");
  const QColor drawn = shownAt(200, 150);
  EXPECT_EQ(drawn, QColor(10, 200, 30)) << drawn.name().toStdString();

  dialogs->savePaths = {path("saved.tolvamap")};
  shell->runCommand("saveProjectAs");
  // Reads the saved file back independently of the shell, so the asset's stored data and the
  // stamp's reference are both checked after the round trip.
  const Project reopened = parseProject(readFile(path("saved.tolvamap")));
  ASSERT_NE(reopened.findAsset("crest"), nullptr);
  EXPECT_EQ(*reopened.findAsset("crest"), *shell->project()->findAsset("crest"));
  EXPECT_EQ(reopened.root().stamps.at(0).asset, "crest");
}

// A black reference at opacity 1 hides the map completely. At 0.5 each channel is half the map's
// colour plus half of zero, so red is before.red() / 2 within 2 for rounding. Hiding the reference
// must restore the original pixel exactly.
TEST_F(CustomPicturesTest, TheReferenceIsTracedOverTheMapAtItsOpacity) {
  const QColor before = shownAt(200, 150);
  dialogs->openPaths = {writePicture("sketch.png", 4, 3, {0, 0, 0})};
  shell->runCommand("importReference");
  shell->map()->reference->opacity = 1;
  EXPECT_EQ(shownAt(200, 150), QColor(0, 0, 0));
  shell->map()->reference->opacity = 0.5;
  const QColor half = shownAt(200, 150);
  EXPECT_NEAR(half.red(), before.red() / 2.0, 2);
  shell->map()->reference->visible = false;
  EXPECT_EQ(shownAt(200, 150), before);
}

}  // namespace
}  // namespace tolva::ui
