// Rooms through the real window: the room tool, dragging rooms with their furniture, corners,
// doors, the context menu, the properties box and the battle-map generators of the Map tab.
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include "core/battle/rooms.h"
#include "core/document/catalog.h"
#include "ui/editing-fixture.h"
#include "ui/panels/sidebar.h"

namespace tolva::ui {
namespace {

class RoomsTest : public test::BattleTest {
 protected:
  // A 4 x 3-square room of wood from (140, 140) to (420, 350), selected.
  Room& dragRoom() {
    // Drag ends snap to the 70 px grid, so (143, 138) becomes (140, 140) and (418, 352) becomes
    // (420, 350). The room is then 280 x 210 with its centre at (280, 245), which the tests read
    // as x and y.
    shell->setTool("room");
    shell->opts.roomFloor = "wood";
    drag({at(143, 138), at(300, 300), at(418, 352)});
    EXPECT_EQ(map().rooms.size(), 1u);
    return map().rooms.back();
  }
  void addStamp(const char* kind, double x, double y) {
    // Pushing straight into the map's stamps makes no undo entry, so tests can count entries taken
    // after this.
    map().stamps.push_back(Stamp{.id = uid("st"), .kind = kind, .x = x, .y = y});
  }
  QPushButton* button(const char* name) { return shell->window().findChild<QPushButton*>(name); }
};

// A second drag of 40 x 30 px is below 0.9 squares, or 63 px, so it adds no room.
TEST_F(RoomsTest, TheRoomToolDragsOutASnappedRoomAndIgnoresASlip) {
  const Room& r = dragRoom();
  EXPECT_DOUBLE_EQ(r.x, 280);
  EXPECT_DOUBLE_EQ(r.y, 245);
  EXPECT_DOUBLE_EQ(r.w, 280);
  EXPECT_DOUBLE_EQ(r.h, 210);
  EXPECT_EQ(r.floor, M::WOOD);
  EXPECT_EQ(last().label, "Room");
  ASSERT_TRUE(shell->selection);
  EXPECT_EQ(shell->selection->type, "room");
  // The composite now shows the floor and the ring.
  const Composite c = effectiveLayers(map());
  EXPECT_EQ((*c.terrain)[245 * 700 + 280], M::WOOD);
  EXPECT_EQ((*c.walls)[245 * 700 + 141], 1);

  drag({at(500, 400), at(540, 430)});  // less than 0.9 squares across
  EXPECT_EQ(map().rooms.size(), 1u);
}

// Pressing inside the room at (200, 200) and releasing at (270, 235) moves it by (70, 35). The
// centre (280, 245) becomes (350, 280) and the barrel goes from 250 to 320, while the token keeps
// x 300. One Ctrl+Z puts both back.
TEST_F(RoomsTest, MovingARoomCarriesItsFurnitureButNotTokensAndUndoesInOneStep) {
  dragRoom();
  addStamp("barrel", 250, 250);
  addStamp("token", 300, 250);
  shell->setTool("select");
  const size_t entries = undoStack().size();
  drag({at(200, 200), at(235, 200), at(270, 235)});
  const Room& r = map().rooms[0];
  EXPECT_DOUBLE_EQ(r.x, 350);
  EXPECT_DOUBLE_EQ(r.y, 280);
  EXPECT_DOUBLE_EQ(map().stamps[0].x, 320);
  EXPECT_DOUBLE_EQ(map().stamps[1].x, 300) << "tokens stay where they stand";
  EXPECT_EQ(undoStack().size(), entries + 1);
  EXPECT_EQ(last().label, "Move");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(map().rooms[0].x, 280);
  EXPECT_DOUBLE_EQ(map().stamps[0].x, 250);
}

// The south-east corner is pressed at (420, 350) and released at (492, 352), which snaps to 490,
// so the width becomes 490 - 140 = 350 while the north-west corner stays at (140, 140). Dragging
// that corner to (100, 100), past the opposite one, still leaves at least one 70 px square each
// way.
TEST_F(RoomsTest, DraggingACornerResizesAgainstTheOppositeCornerNeverBelowASquare) {
  dragRoom();
  shell->setTool("select");
  drag({at(420, 350), at(470, 350), at(492, 352)});  // south-east corner, 1 square east (snapped)
  const Room& r = map().rooms[0];
  EXPECT_DOUBLE_EQ(r.w, 350);
  EXPECT_DOUBLE_EQ(r.x - r.w / 2, 140) << "the north-west corner stays";
  EXPECT_DOUBLE_EQ(r.y - r.h / 2, 140);
  EXPECT_EQ(last().label, "Move");
  drag({at(490, 350), at(100, 100)});  // past the opposite corner
  EXPECT_GE(map().rooms[0].w, 70);
  EXPECT_GE(map().rooms[0].h, 70);
}

// A right press on the north wall at x 280 opens the room menu. A door added there sits at t =
// (280 - 140) / 280 = 0.5 along that side and clears the wall pixel at (280, 141).
TEST_F(RoomsTest, TheContextMenuAddsDoorsWhichOpenSlideAndGo) {
  dragRoom();
  drag({at(280, 145)}, {}, Qt::RightButton);  // on the north wall
  const std::vector<QString> entries = test::menuEntries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0], "Add a door here");
  EXPECT_EQ(entries[1], "Add a window here");
  EXPECT_EQ(entries[2], "Bake into map pixels");
  ASSERT_TRUE(test::choose("Add a door here"));
  ASSERT_EQ(map().rooms[0].doors.size(), 1u);
  EXPECT_EQ(map().rooms[0].doors[0].side, "n");
  EXPECT_DOUBLE_EQ(map().rooms[0].doors[0].t, 0.5);
  EXPECT_EQ(last().label, "Add door");
  EXPECT_EQ((*effectiveLayers(map()).walls)[141 * 700 + 280], 0) << "the gap is cut";

  // A right press on the door itself opens the door menu instead of the room menu.
  drag({at(280, 140)}, {}, Qt::RightButton);
  EXPECT_EQ(test::menuEntries(), (std::vector<QString>{"Open door", "Remove door"}));
  ASSERT_TRUE(test::choose("Open door"));
  EXPECT_TRUE(map().rooms[0].doors[0].open);

  // Dragged past the corner, the door moves onto the east side and stays out of the corner.
  shell->setTool("select");
  // The door is dragged to (430, 200), east of the 420 edge, so it changes side and keeps a t of
  // at least 0.1.
  drag({at(280, 140), at(400, 140), at(430, 200)});
  EXPECT_EQ(map().rooms[0].doors[0].side, "e");
  EXPECT_GE(map().rooms[0].doors[0].t, 0.1);

  // The east door is found from its t: that side runs from y = 245 - 105 = 140 over 210 px, so the
  // door sits at 140 + t * 210 on x 420.
  drag({at(420, map().rooms[0].y - 105 + map().rooms[0].doors[0].t * 210)}, {}, Qt::RightButton);
  ASSERT_TRUE(test::choose("Remove door"));
  EXPECT_TRUE(map().rooms[0].doors.empty());
}

// The door is pushed without an undo entry. Deleting is one step, undone by one Ctrl+Z. Baking
// turns the room into painted wall and floor pixels plus a door stamp, and one undo brings back
// the room, the stone floor and the unwalled pixel and removes the stamp.
TEST_F(RoomsTest, DeletingARoomIsOneStepAndBakingLeavesPaintedWallsAndDoorStamps) {
  dragRoom();
  map().rooms[0].doors.push_back({"s", 0.5});
  key(Qt::Key_Delete);
  EXPECT_TRUE(map().rooms.empty());
  EXPECT_EQ(last().label, "Delete");
  key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(map().rooms.size(), 1u);

  drag({at(280, 245)}, {}, Qt::RightButton);
  ASSERT_TRUE(test::choose("Bake into map pixels"));
  EXPECT_TRUE(map().rooms.empty());
  EXPECT_EQ(wallAt(141, 245), 1);
  EXPECT_EQ(terrainAt(280, 245), M::WOOD);
  ASSERT_EQ(map().stamps.size(), 1u);
  EXPECT_EQ(map().stamps[0].kind, "door");
  EXPECT_EQ(last().label, "Bake room");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(map().rooms.size(), 1u);
  EXPECT_EQ(wallAt(141, 245), 0) << "the painted layers come back with the room";
  EXPECT_EQ(terrainAt(280, 245), M::STONE);
  EXPECT_TRUE(map().stamps.empty());
}

// Width is entered in squares, so 6 gives 420 px. setValue alone does not emit editingFinished, so
// the test emits it. The status line at (200, 141) reads floor plus wall because the north door,
// at x 280, leaves that pixel walled.
TEST_F(RoomsTest, ThePropertiesBoxEditsTheSelectedRoom) {
  dragRoom();
  shell->buildSidebar(SideTab::tool);
  QPushButton* north = button("room-door-n");
  ASSERT_NE(north, nullptr);
  north->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(map().rooms[0].doors.size(), 1u);
  EXPECT_EQ(last().label, "Add door");
  auto* width = shell->window().findChild<QDoubleSpinBox*>("prop-width");
  ASSERT_NE(width, nullptr);
  width->setValue(6);
  emit width->editingFinished();
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(map().rooms[0].w, 420);
  EXPECT_EQ(last().label, "Room");
  auto* status = stage()->findChild<QLabel*>("status");
  mouse(QEvent::MouseMove, at(200, 141), Qt::NoButton, Qt::NoButton);  // the north wall, beside its door
  EXPECT_TRUE(status->text().contains("Wood planks + wall")) << status->text().toStdString();
}

// The 40 x 30-square grass map is 2800 x 2100 px. The generator removes the dragged room and
// leaves void terrain, and one Ctrl+Z reverts both.
TEST_F(RoomsTest, TheMapTabGeneratesADungeonAsOneUndoStep) {
  install(Level::Battle, 40 * 70, 30 * 70, M::GRASS);
  dragRoom();
  shell->buildSidebar(SideTab::map);
  QPushButton* dungeon = button("dungeon");
  ASSERT_NE(dungeon, nullptr);
  dungeon->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(map().rooms.empty());
  EXPECT_EQ(last().label, "Generate dungeon");
  EXPECT_NE(std::count(map().terrain.begin(), map().terrain.end(), M::VOID), 0);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(map().rooms.size(), 1u);
  EXPECT_EQ(std::count(map().terrain.begin(), map().terrain.end(), M::VOID), 0);
}

}  // namespace
}  // namespace tolva::ui
