#include "ui/files/vtt-export.h"

#include <nlohmann/json.hpp>

#include "core/battle/rooms.h"
#include "core/document/base64.h"
#include "core/document/catalog.h"
#include "ui/files-fixture.h"

namespace tolva::ui {
namespace {

using VttExportTest = test::FilesFixture;

TEST_F(VttExportTest, OnlyBattleMapsExport) {
  shell->setProject(projectOf(Level::World, 512, 256));
  shell->runCommand("exportVtt");
  EXPECT_TRUE(dialogs->forms.empty());
  EXPECT_EQ(toastText(), "Open a battle map first: only battle maps have walls, doors and lights.");
}

// A night map of a stone room with a door and a torch: the file tells the tabletop it is night but
// carries the painted picture, and the map keeps its night style.
TEST_F(VttExportTest, ANightRoomExportsItsPaintedPictureWallsDoorAndTorch) {
  Project p = projectOf(Level::Battle, 700, 490);
  Map& map = p.root();
  map.style = "night";
  Room room = makeRoom(350, 245, 280, 210, {.floor = M::STONE});
  room.doors.push_back({"n", 0.5});
  map.rooms.push_back(room);
  map.stamps.push_back(Stamp{.id = "t", .kind = "torch", .x = 350, .y = 245});
  shell->setProject(std::move(p));

  dialogs->acceptForm([](FormValues& v) { v.set("format", std::string("png")); });
  dialogs->savePaths = {path("crypt.dd2vtt")};
  shell->runCommand("exportVtt");
  const test::AskedForm& form = dialogs->forms.back();
  EXPECT_EQ(form.title, "Export for Foundry VTT");
  EXPECT_EQ(form.ok, "Export");
  EXPECT_EQ(dialogs->saveNames.back(), "Crypt.dd2vtt");

  const auto doc = nlohmann::json::parse(readFile(path("crypt.dd2vtt")));
  EXPECT_EQ(doc["portals"].size(), 1u);
  EXPECT_EQ(doc["lights"].size(), 1u);
  EXPECT_FALSE(doc["line_of_sight"].empty());
  EXPECT_EQ(doc["environment"]["ambient_light"], "ff1b2033") << "the tabletop is told it is night";
  const std::vector<uint8_t> png = base64ToBytes(doc["image"].get<std::string>());
  const Picture picture = decodePicture({reinterpret_cast<const char*>(png.data()), png.size()}, "image");
  ASSERT_EQ(picture.W, 700);
  ASSERT_EQ(picture.H, 490);
  EXPECT_EQ(shell->map()->style, "night");
  EXPECT_TRUE(toastText().startsWith("Exported ")) << toastText().toStdString();
  EXPECT_TRUE(toastText().contains("1 doors and 1 lights")) << toastText().toStdString();
  EXPECT_FALSE(shell->window().busy()->isVisible());
  // Grass in a corner far from the torch keeps its daylight colour instead of the night's darkness.
  const size_t corner = (static_cast<size_t>(480) * 700 + 690) * 4;
  const int brightness = picture.rgba[corner] + picture.rgba[corner + 1] + picture.rgba[corner + 2];
  EXPECT_GT(brightness, 3 * 40) << "drawn in daylight";
}

}  // namespace
}  // namespace tolva::ui
