/*
 * Drives the file commands through shell->runCommand against a scripted dialogs object. Answers
 * are queued before each command: paths for open and save dialogs, confirm answers, and accepted
 * forms with optional edits to their values. The object also records every dialog, filter, form,
 * alert and confirm it was shown. Each test then checks the shell's project, filePath, edited
 * flag, window title, toast and the files written under the fixture's folder. Queued answers are
 * consumed in call order, so each test queues them in the order the command asks.
 */
#include "ui/files/file-commands.h"

#include <array>

#include "core/document/base64.h"
#include "core/document/error.h"
#include "core/game/export-size.h"
#include "core/document/project-file.h"
#include "read-only-folder.h"
#include "ui/files-fixture.h"

namespace tolva::ui {
namespace {

using FileCommandsTest = test::FilesFixture;

// The savePaths queue holds answers for two dialogs. saveProject uses the first one, and the later
// saveProjectAs uses the second.
TEST_F(FileCommandsTest, SaveTwiceAsksOnceAndSaveAsAlwaysAsks) {
  dialogs->savePaths = {path("first.tolvamap.json"), path("copy.tolvamap.json")};
  shell->markEdited();
  shell->runCommand("saveProject");
  ASSERT_EQ(dialogs->saveNames.size(), 1u);
  // The suggested file name comes from the default map name and carries the project extension.
  EXPECT_EQ(dialogs->saveNames[0], "New_world.tolvamap.json");
  EXPECT_EQ(dialogs->saveFilters[0].name, "Tolva Map Builder project");
  EXPECT_EQ(dialogs->saveFilters[0].extensions, QStringList{"json"});
  EXPECT_EQ(shell->filePath, path("first.tolvamap.json"));
  EXPECT_FALSE(shell->edited);
  EXPECT_EQ(toastText(), QString::fromStdString("Saved " + path("first.tolvamap.json")));

  shell->map()->name = "Renamed";
  shell->markEdited();
  // Ctrl+S takes the same save path as the command. Because filePath is already set, it writes
  // straight to that file without opening a dialog.
  QTest::keyClick(&shell->window(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dialogs->saveNames.size(), 1u);  // no second dialog
  EXPECT_EQ(parseProject(readFile(path("first.tolvamap.json"))).root().name, "Renamed");
  EXPECT_FALSE(shell->edited);

  shell->runCommand("saveProjectAs");  // always asks, and the project takes the new path
  EXPECT_EQ(dialogs->saveNames.size(), 2u);
  EXPECT_EQ(shell->filePath, path("copy.tolvamap.json"));
  EXPECT_TRUE(exists("copy.tolvamap.json"));

  // A std::nullopt answer acts as a cancelled dialog. The path stays the same and the edited flag
  // stays true.
  dialogs->savePaths = {std::nullopt};  // cancelled: nothing changes
  shell->markEdited();
  shell->runCommand("saveProjectAs");
  EXPECT_EQ(shell->filePath, path("copy.tolvamap.json"));
  EXPECT_TRUE(shell->edited);
}

// Saving into a folder that does not exist fails. The alert repeats the chosen path followed by
// the reason. No path is adopted, so the next save asks again.
TEST_F(FileCommandsTest, AFailedSaveShowsWhyAndKeepsTheEdits) {
  dialogs->savePaths = {path("no/such/folder/x.tolvamap.json")};
  shell->markEdited();
  shell->runCommand("saveProject");
  ASSERT_EQ(dialogs->alerts.size(), 1u);
  EXPECT_TRUE(dialogs->alerts[0].startsWith(QString::fromStdString("Could not save " + path("no/such/folder/x.tolvamap.json") + ": ")))
      << dialogs->alerts[0].toStdString();
  EXPECT_TRUE(shell->edited);
  EXPECT_EQ(shell->filePath, std::nullopt);
}

// The first save happens before the folder is locked, so a readable old file exists. The second
// save must fail without touching that file.
TEST_F(FileCommandsTest, SavingIntoAReadOnlyFolderKeepsTheOldFile) {
  tolva::test::ReadOnlyFolder folder(path("locked"));
  const std::string target = folder.path("map.tolvamap.json");
  dialogs->savePaths = {target};
  shell->map()->name = "Old";
  shell->markEdited();
  shell->runCommand("saveProject");
  const std::string old = readFile(target);
  // Some users, such as an administrator, can write into a locked folder anyway. The test is
  // skipped when locking has no effect.
  if (!folder.lock()) GTEST_SKIP() << "this user can write into any folder";
  shell->map()->name = "New";
  shell->markEdited();
  shell->runCommand("saveProject");
  ASSERT_EQ(dialogs->alerts.size(), 1u);
  EXPECT_TRUE(dialogs->alerts[0].startsWith(QString::fromStdString("Could not save " + target + ": ")))
      << dialogs->alerts[0].toStdString();
  EXPECT_EQ(readFile(target), old);
  EXPECT_TRUE(shell->edited);
  // The leading bullet in the title marks unsaved edits.
  EXPECT_TRUE(shell->window().windowTitle().startsWith("• "));
}

// Directories are placed under the names the dialogs will return. The PNG export, the sidecar
// export and the project save must each fail with an alert, leave the directory and its contents
// in place, and not adopt the path.
TEST_F(FileCommandsTest, AFolderChosenAsTheTargetStaysAFolder) {
  std::filesystem::create_directories(path("out.png/inside"));
  std::filesystem::create_directories(path("labels.json/inside"));
  dialogs->acceptForm();
  dialogs->savePaths = {path("out.png")};
  shell->runCommand("exportTolva");
  dialogs->savePaths = {path("labels.json")};
  shell->runCommand("exportSidecar");
  dialogs->savePaths = {path("labels.json")};
  shell->runCommand("saveProjectAs");
  ASSERT_EQ(dialogs->alerts.size(), 3u);
  for (const QString& alert : dialogs->alerts) EXPECT_TRUE(alert.startsWith("Could not save ")) << alert.toStdString();
  EXPECT_TRUE(std::filesystem::is_directory(path("out.png/inside")));
  EXPECT_TRUE(std::filesystem::is_directory(path("labels.json/inside")));
  EXPECT_EQ(shell->filePath, std::nullopt);
}

// Opening with nothing unsaved asks nothing. After an undoable rename, reopening asks for
// confirmation. A declined reopen keeps the name, the undo history and the edited flag. An
// accepted reopen loads the file's name again. Recovering afterwards restores the discarded
// "Sunaya, edited", not the later autosave of the reopened project.
TEST_F(FileCommandsTest, ReopeningTheEditedFileAsksAndKeepsTheEditsRecoverable) {
  Project p = projectOf(Level::World);
  platform::writeFileDurably(path("sunaya.tolvamap.json"), serializeProject(p));
  dialogs->openPaths = {path("sunaya.tolvamap.json")};
  shell->runCommand("openProject");  // nothing unsaved: no question
  EXPECT_TRUE(dialogs->confirms.empty());
  EXPECT_EQ(shell->window().windowTitle(), "Sunaya · Tolva Map Builder");

  // begin and commit wrap the rename so it becomes an undo step, which the declined reopen must
  // keep.
  shell->history.begin(*shell->map());
  shell->map()->name = "Sunaya, edited";
  shell->history.commit("Rename");
  shell->markEdited();
  EXPECT_EQ(shell->window().windowTitle(), "• Sunaya, edited · Tolva Map Builder");

  dialogs->openPaths = {path("sunaya.tolvamap.json")};
  dialogs->confirmAnswers = {false};
  shell->runCommand("openProject");
  ASSERT_EQ(dialogs->confirms.size(), 1u);
  EXPECT_EQ(shell->map()->name, "Sunaya, edited");  // declined: nothing changes
  EXPECT_FALSE(shell->history.undoStack().empty());
  EXPECT_TRUE(shell->edited);

  dialogs->openPaths = {path("sunaya.tolvamap.json")};
  dialogs->confirmAnswers = {true};
  shell->runCommand("openProject");
  EXPECT_EQ(dialogs->confirms.size(), 2u);
  EXPECT_EQ(shell->map()->name, "Sunaya");
  EXPECT_EQ(shell->window().windowTitle(), "Sunaya · Tolva Map Builder");
  shell->map()->name = "Sunaya, opened again";  // the re-opened project autosaves over its own entry
  shell->markEdited();
  shell->autosave().save();

  dialogs->acceptForm();
  dialogs->confirmAnswers = {true};
  shell->runCommand("recoverAutosave");
  EXPECT_EQ(shell->map()->name, "Sunaya, edited");
}

// keepAside stores the unsaved map so recoverAutosave has something to offer. Both commands must
// ask before replacing it. A declined answer keeps the map and must not leave the busy indicator
// showing.
TEST_F(FileCommandsTest, ImportAndRecoverAskBeforeReplacingUnsavedEdits) {
  writePicture("world.png", 720, 360);
  shell->map()->name = "Unsaved";
  shell->markEdited();
  shell->autosave().keepAside();  // something to recover
  for (const char* command : {"importWorld", "recoverAutosave"}) {
    dialogs->openPaths = {path("world.png")};
    dialogs->acceptForm();
    dialogs->confirms.clear();
    dialogs->confirmAnswers = {false};
    shell->runCommand(command);
    EXPECT_EQ(dialogs->confirms.size(), 1u) << command;
    EXPECT_EQ(shell->map()->name, "Unsaved") << command;
    EXPECT_FALSE(shell->window().busy()->isVisible());
  }
}

// Opening must reproduce the file exactly: re-serialising gives the same text. Opening also sets
// filePath and lastOpenedPath, and the toast shows only the file name.
TEST_F(FileCommandsTest, SavedProjectsOpenAgain) {
  Project p = projectOf(Level::World);
  p.name = "Sunaya campaign";
  const std::string text = serializeProject(p);
  platform::writeFileDurably(path("sunaya.tolvamap.json"), text);
  dialogs->openPaths = {path("sunaya.tolvamap.json")};
  shell->runCommand("openProject");
  EXPECT_EQ(dialogs->openFilters.at(0).name, "Project");
  EXPECT_EQ(dialogs->openFilters.at(0).extensions, (QStringList{"json", "tolvamap"}));
  ASSERT_NE(shell->project(), nullptr);
  EXPECT_EQ(serializeProject(*shell->project()), text);
  EXPECT_EQ(shell->filePath, path("sunaya.tolvamap.json"));
  EXPECT_EQ(shell->lastOpenedPath, path("sunaya.tolvamap.json"));
  EXPECT_EQ(toastText(), "Opened sunaya.tolvamap.json");

  // This save path is queued only to show that it goes unused, since saveNames stays empty.
  dialogs->savePaths = {path("unused.json")};
  shell->runCommand("saveProject");  // to the opened file, without asking
  EXPECT_TRUE(dialogs->saveNames.empty());
  EXPECT_EQ(readFile(path("sunaya.tolvamap.json")), text);
}

// Each broken text must fail to open. The alert carries exactly the message parseProject throws
// for that text, and the open project stays the same object with the same content. filePath is set
// beforehand, yet a failed open leaves it empty.
TEST_F(FileCommandsTest, ABrokenProjectLeavesTheOpenOneAlone) {
  Project good = projectOf(Level::World);
  const std::string root = good.rootId;
  Json parsed = Json::parse(serializeProject(good));
  // Copies the good project's JSON and applies one change, so each variant differs from a valid
  // file in one place only.
  auto variant = [&](const std::function<void(Json&)>& change) {
    Json j = parsed;
    change(j);
    return j.dump();
  };
  // The list covers text that is not JSON, a top-level array, the wrong format tag, a different
  // version, a root id with no map, a zero width, a replaced terrain string, markers of the wrong
  // type, and bytes that are not UTF-8.
  const std::vector<std::string> broken{
      "{ not json",
      "[]",
      R"({"format":"something-else","version":1})",
      variant([](Json& j) { j["version"] = 2; }),
      variant([](Json& j) { j["rootId"] = "map_gone"; }),
      variant([&](Json& j) { j["maps"][root]["W"] = 0; }),
      variant([&](Json& j) { j["maps"][root]["terrain"] = "AAE="; }),
      variant([&](Json& j) { j["maps"][root]["markers"] = "many"; }),
      std::string("\xff\xfe{}", 4),
  };
  shell->filePath = "/somewhere/kept.json";
  const Project* before = shell->project();
  const std::string beforeText = serializeProject(*before);
  for (const std::string& text : broken) {
    platform::writeFileDurably(path("broken.json"), text);
    std::string expected;
    // The expected message is taken from parseProject itself. If the text parses without an Error,
    // expected stays empty and the assertion below fails.
    try {
      parseProject(text);
    } catch (const Error& e) {
      expected = e.what();
    }
    ASSERT_FALSE(expected.empty()) << text;
    dialogs->openPaths = {path("broken.json")};
    dialogs->alerts.clear();
    shell->runCommand("openProject");
    ASSERT_EQ(dialogs->alerts.size(), 1u) << text;
    EXPECT_EQ(dialogs->alerts[0], QString::fromStdString("Could not open broken.json: " + expected));
    EXPECT_EQ(shell->project(), before);
    EXPECT_EQ(serializeProject(*shell->project()), beforeText);
    EXPECT_EQ(shell->filePath, std::nullopt);  // the next save asks where
  }

  // A path that no file exists at makes the read itself fail, and the alert still names only the
  // file.
  dialogs->openPaths = {path("missing.json")};  // gone between the dialog and the read
  dialogs->alerts.clear();
  shell->runCommand("openProject");
  ASSERT_EQ(dialogs->alerts.size(), 1u);
  EXPECT_TRUE(dialogs->alerts[0].startsWith("Could not open missing.json: ")) << dialogs->alerts[0].toStdString();
  EXPECT_EQ(shell->project(), before);
}

// A 4000 × 2001 picture is close enough to 2 : 1 to be offered as a planet, while 4000 × 2100 is
// offered as a landmass. No form answer is queued, so each form is cancelled and the project must
// stay the same object.
TEST_F(FileCommandsTest, APictureNearlyTwoToOneIsOfferedAsAPlanet) {
  struct Case {
    int W, H;
    const char* mode;
  } cases[] = {{4000, 2001, "planet"}, {4000, 2100, "landmass"}};
  const Project* before = shell->project();
  for (const Case& c : cases) {
    dialogs->openPaths = {writePicture("shape.png", c.W, c.H)};
    shell->runCommand("importWorld");  // the form is cancelled
    ASSERT_FALSE(dialogs->forms.empty());
    const test::AskedForm& form = dialogs->forms.back();
    EXPECT_EQ(form.title, QStringLiteral("Import shape.png (%1 × %2)").arg(c.W).arg(c.H));
    EXPECT_EQ(form.ok, "Import");
    EXPECT_EQ(formValueText(form.field("mode").value), c.mode);
    EXPECT_EQ(formValueText(form.field("name").value), "shape");
    const FormValues defaults = test::formDefaults(form.fields);
    // show evaluates the field's visibility against the form's default values. The lon field is
    // visible only when the mode is landmass.
    EXPECT_EQ(form.field("lon").show(defaults), std::string(c.mode) == "landmass");
    EXPECT_EQ(shell->project(), before);
  }
  EXPECT_EQ(dialogs->openFilters.back().name, "Image");
  EXPECT_EQ(dialogs->openFilters.back().extensions,
            (QStringList{"png", "jpg", "jpeg", "webp", "gif", "bmp", "svg"}));
}

// The first import accepts the form's defaults. A 720 × 360 picture becomes a planet named after
// the file. The small blob becomes the only city marker, while the speck and the huge disk stay as
// CITY terrain. The import starts a project with no file, and the view switches to the Check tab.
TEST_F(FileCommandsTest, ImportedPictureBecomesTheNewProject) {
  // Ocean with one grey blob big enough for a city marker and a speck too small for one.
  const int W = 720, H = 360;
  // Every byte starts at 255, so alpha is opaque. The loop then overwrites only the colour bytes.
  std::vector<uint8_t> rgba(static_cast<size_t>(W) * H * 4, 255);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * W + x) * 4];
      // Radius 3: the cells within squared distance 9 of (300, 180), which is 29 cells.
      const bool blob = (x - 300) * (x - 300) + (y - 180) * (y - 180) <= 9;
      const bool speck = x == 500 && y == 100;
      // Radius 60 gives about π × 3600 ≈ 11 310 cells, far too many for one city.
      const bool huge = (x - 100) * (x - 100) + (y - 100) * (y - 100) <= 60 * 60;  // about 11 300 cells
      const Rgb c = blob || speck || huge ? Rgb{200, 200, 200} : Rgb{40, 90, 200};
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
  platform::writeFileDurably(path("Old map.png"), encodePng(rgba.data(), W, H));
  shell->filePath = "/somewhere/old.json";
  dialogs->openPaths = {path("Old map.png")};
  dialogs->acceptForm();
  shell->runCommand("importWorld");
  const Map* map = shell->map();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->name, "Old map");
  EXPECT_EQ(map->mode, Mode::Planet);
  EXPECT_EQ(map->W, 720);
  EXPECT_EQ(map->markers.size(), 1u);
  EXPECT_EQ(shell->filePath, std::nullopt);
  // The speck is one CITY cell, so subtracting 1 leaves the huge disk's count. The toast's stray
  // count is both of them, hugePixels + 1.
  const auto hugePixels = std::count(map->terrain.begin(), map->terrain.end(), T::CITY) - 1;
  EXPECT_GT(hugePixels, 11000);
  EXPECT_EQ(toastText(), QStringLiteral("Imported: 1 cities became markers, %1 stray grey px kept; 1 grey area(s) too "
                                        "large for a city stay grey. Check the Check tab.")
                             .arg(hugePixels + 1));
  EXPECT_EQ(shell->sideTab, SideTab::check);
  EXPECT_FALSE(shell->window().busy()->isVisible());

  dialogs->openPaths = {path("Old map.png")};
  // Edits the defaults to choose landmass with a longitude span of 0.5, no city markers and an
  // empty name. The empty name falls back to "Imported map", and the coverage's second value is
  // derived by the import.
  dialogs->acceptForm([](FormValues& v) {
    v.set("mode", std::string("landmass"));
    v.set("lon", 0.5);
    v.set("cities", false);
    v.set("name", std::string(""));
  });
  shell->runCommand("importWorld");
  EXPECT_EQ(shell->map()->name, "Imported map");
  EXPECT_EQ(shell->map()->mode, Mode::Landmass);
  EXPECT_EQ(shell->map()->coverage, (Coverage{0.5, 0.3}));
  EXPECT_EQ(toastText(), "Imported: 0 cities became markers. Check the Check tab.");
}

// Every picture command rejects unreadable bytes and a picture one pixel wider than
// MAX_PICTURE_SIDE. Each shows one "Could not import" alert before any form and leaves the project
// unmodified and unedited.
TEST_F(FileCommandsTest, PicturesThatCannotBeUsedChangeNothing) {
  platform::writeFileDurably(path("junk.png"), "this is no picture");
  writePicture("huge.png", MAX_PICTURE_SIDE + 1, 1);
  const Project* before = shell->project();
  const std::string beforeText = serializeProject(*before);
  for (const char* command : {"importWorld", "importReference", "importStamp"})
    for (const char* file : {"junk.png", "huge.png"}) {
      dialogs->openPaths = {path(file)};
      dialogs->alerts.clear();
      shell->runCommand(command);
      ASSERT_EQ(dialogs->alerts.size(), 1u) << command << " " << file;
      EXPECT_TRUE(dialogs->alerts[0].startsWith(QStringLiteral("Could not import %1: ").arg(file)))
          << dialogs->alerts[0].toStdString();
      EXPECT_TRUE(dialogs->forms.empty());
      EXPECT_EQ(shell->project(), before);
      EXPECT_EQ(serializeProject(*before), beforeText);
    }
  EXPECT_FALSE(shell->edited);
}

// The second import of the same file gets the id with "_" appended. The stamp options point at the
// newest asset, and the tool switches to stamp. Adding an asset marks the project edited but is
// not an undo step.
TEST_F(FileCommandsTest, AStampPictureImportedTwiceGetsTwoIds) {
  const std::string tree = writePicture("tree.png", 8, 8, {20, 120, 30});
  for (int n = 0; n < 2; ++n) {
    dialogs->openPaths = {tree};
    shell->runCommand("importStamp");
  }
  const auto& assets = shell->project()->assets;
  ASSERT_EQ(assets.size(), 2u);
  EXPECT_EQ(assets[0].first, "tree");
  EXPECT_EQ(assets[1].first, "tree_");
  // Assets are kept as PNG data URLs, so the project file carries the picture itself.
  EXPECT_TRUE(assets[0].second.starts_with("data:image/png;base64,"));
  EXPECT_EQ(shell->opts.stampKind, "custom");
  EXPECT_EQ(shell->opts.stampAsset, "tree_");
  EXPECT_EQ(shell->tool, "stamp");
  EXPECT_TRUE(shell->history.undoStack().empty());  // not an undo step
  EXPECT_TRUE(shell->edited);
}

// The reference is stored as a PNG data URL. Decoding the part after the comma gives back the
// 16-pixel-wide picture, whose first pixel has red 10. It starts visible at opacity 0.45 as the
// undo step "Reference image", and undoing it removes the reference again.
TEST_F(FileCommandsTest, AReferencePictureIsTracedOverTheMap) {
  dialogs->openPaths = {writePicture("sketch.png", 16, 8, {10, 10, 10})};
  shell->runCommand("importReference");
  const auto& reference = shell->map()->reference;
  ASSERT_TRUE(reference);
  ASSERT_TRUE(reference->src.starts_with("data:image/png;base64,"));
  const std::vector<uint8_t> bytes = base64ToBytes(reference->src.substr(reference->src.find(',') + 1));
  const Picture back = decodePicture(std::string(bytes.begin(), bytes.end()), "ref");
  EXPECT_EQ(back.W, 16);
  EXPECT_EQ(back.rgba[0], 10);
  EXPECT_EQ(reference->opacity, 0.45);
  EXPECT_TRUE(reference->visible);
  EXPECT_TRUE(shell->edited);
  EXPECT_EQ(shell->sideTab, SideTab::map);
  EXPECT_EQ(shell->history.undoStack().back().label, "Reference image");
  shell->undo();
  EXPECT_FALSE(shell->map()->reference);
}

// A local detail map is open, but the Tolva export switches to the world map and exports that. The
// form offers four fixed 2 : 1 widths and preselects 2048, which is the world's own width. The
// accepted answer picks 1024, giving a 1024 × 512 PNG. A second dialog then asks for the sidecar,
// whose JSON carries the map name.
TEST_F(FileCommandsTest, TolvaExportOffersFourWidthsAndWritesThePngAndSidecar) {
  Project p = projectOf(Level::World);  // a 2048 x 1024 planet named Sunaya
  MapParams local;
  local.level = Level::Local;
  local.parentId = p.rootId;
  local.frame = Frame{10, 10, 50, 35, {}};
  const std::string localId = p.add(createMap(local)).id;
  shell->setProject(std::move(p), localId);

  dialogs->acceptForm([](FormValues& v) { v.set("W", std::string("1024")); });
  dialogs->savePaths = {path("out.png"), path("out_labels.json")};
  shell->runCommand("exportTolva");
  EXPECT_EQ(shell->mapId, shell->project()->rootId);  // the export is of the world map
  const test::AskedForm& form = dialogs->forms.at(0);
  EXPECT_EQ(form.title, "Export Tolva Map PNG");
  EXPECT_EQ(form.ok, "Export");
  QStringList labels;
  for (const FormOption& o : form.field("W").options) labels << o.label;
  EXPECT_EQ(labels, (QStringList{"1024 × 512", "2048 × 1024", "3072 × 1536", "4096 × 2048"}));
  EXPECT_EQ(formValueText(form.field("W").value), "2048");
  EXPECT_EQ(form.field("sidecar").label, "Also save names/positions as a sidecar JSON");  // a desktop saves

  EXPECT_EQ(dialogs->saveNames, (std::vector<QString>{"Sunaya_tolva.png", "Sunaya_labels.json"}));
  EXPECT_EQ(dialogs->saveFilters[0].name, "PNG");
  EXPECT_EQ(dialogs->saveFilters[1].name, "JSON");
  const Picture png = decodePicture(readFile(path("out.png")), "out.png");
  EXPECT_EQ(png.W, 1024);
  EXPECT_EQ(png.H, 512);
  EXPECT_EQ(Json::parse(readFile(path("out_labels.json")))["map"]["name"], "Sunaya");
  EXPECT_TRUE(toastText().startsWith("Exported 1024×512 PNG (")) << toastText().toStdString();
  EXPECT_TRUE(toastText().endsWith(" MB). Game check clean.")) << toastText().toStdString();
  EXPECT_FALSE(shell->window().busy()->isVisible());

  // Cancelling the PNG's save dialog skips the sidecar and the toast.
  shell->toast("before");
  dialogs->acceptForm();
  dialogs->savePaths = {std::nullopt};
  shell->runCommand("exportTolva");
  // That makes two dialogs from the first export plus one PNG dialog. No sidecar dialog follows a
  // cancelled PNG.
  EXPECT_EQ(dialogs->saveNames.size(), 3u);
  EXPECT_EQ(toastText(), "before");
}

// For a 3000 × 1000 landmass, the preselected width is 3072, since only fixed widths are offered.
// Each option keeps the map's aspect, so 1024 × 1000 / 3000 = 341.3 is shown as 341. With the
// sidecar unticked, only one save dialog appears. The toast then names the coverage to set in
// Tolva.
TEST_F(FileCommandsTest, TolvaExportOfALandmassNamesItsCoverage) {
  MapParams m;
  m.name = "Isle";
  m.mode = Mode::Landmass;
  m.W = 3000;
  m.H = 1000;
  m.coverage = Coverage{0.25, 0.125};
  shell->setProject(createProject(createMap(m)));
  dialogs->acceptForm([](FormValues& v) { v.set("sidecar", false); });
  dialogs->savePaths = {path("isle.png")};
  shell->runCommand("exportTolva");
  EXPECT_EQ(formValueText(dialogs->forms.at(0).field("W").value), "3072");
  EXPECT_EQ(dialogs->forms.at(0).field("W").options[0].label, "1024 × 341");
  EXPECT_EQ(dialogs->saveNames.size(), 1u);  // no sidecar
  const Picture png = decodePicture(readFile(path("isle.png")), "isle.png");
  EXPECT_EQ(png.W, 3072);
  EXPECT_EQ(png.H, exportHeight(*shell->map(), 3072));
  EXPECT_TRUE(toastText().endsWith("Game check clean. Set Tolva coverage to 0.25 × 0.125.")) << toastText().toStdString();
}

// The PNG's folder does not exist. The export must alert, create no folder, skip the sidecar
// dialog, keep the old toast and hide the busy indicator.
TEST_F(FileCommandsTest, AFailedExportWritesNoFile) {
  dialogs->acceptForm();
  dialogs->savePaths = {path("gone/out.png"), path("labels.json")};
  shell->toast("before");
  shell->runCommand("exportTolva");
  ASSERT_EQ(dialogs->alerts.size(), 1u);
  EXPECT_TRUE(dialogs->alerts[0].startsWith("Could not save ")) << dialogs->alerts[0].toStdString();
  EXPECT_FALSE(std::filesystem::exists(path("gone")));
  EXPECT_EQ(dialogs->saveNames.size(), 1u);  // no sidecar after a failed PNG
  EXPECT_EQ(toastText(), "before");
  EXPECT_FALSE(shell->window().busy()->isVisible());
}

// Scales of ½, 1× and 2× are offered only while the resulting width stays within 8192. At 6000 px,
// 2× (12 000) is dropped. At 12 000 px, only ½ (6000) remains, so 0.5 becomes the preselected
// scale. Otherwise 1× is preselected.
TEST_F(FileCommandsTest, ArtExportOffersScalesWithin8192AndWritesThePicture) {
  struct Case {
    int W;
    QStringList labels;
    const char* preferred;
  };
  const Case cases[] = {
      {3000, {"½ (1500 px wide)", "1× (3000 px)", "2× (6000 px)"}, "1"},
      {6000, {"½ (3000 px wide)", "1× (6000 px)"}, "1"},
      {12000, {"½ (6000 px wide)"}, "0.5"},
  };
  for (const Case& c : cases) {
    MapParams m;
    m.name = "Isle";
    m.level = Level::Region;
    m.mode = Mode::Landmass;
    m.W = c.W;
    m.H = 20;
    shell->setProject(createProject(createMap(m)));
    dialogs->forms.clear();
    shell->runCommand("exportArt");  // no answer: the form is cancelled
    const test::AskedForm& form = dialogs->forms.at(0);
    EXPECT_EQ(form.title, "Export art PNG");
    EXPECT_EQ(form.ok, "Export");
    QStringList labels;
    for (const FormOption& o : form.field("scale").options) labels << o.label;
    EXPECT_EQ(labels, c.labels) << c.W;
    EXPECT_EQ(formValueText(form.field("scale").value), c.preferred) << c.W;
    EXPECT_FALSE(std::get<bool>(form.field("grid").value));  // the map has no grid
  }

  // A 512 × 256 world exported at scale 2 gives a 1024 × 512 PNG named after the map.
  Project p = projectOf(Level::World, 512, 256);  // named Sunaya
  shell->setProject(std::move(p));
  dialogs->acceptForm([](FormValues& v) { v.set("scale", 2.0); });
  dialogs->savePaths = {path("art.png")};
  shell->runCommand("exportArt");
  EXPECT_EQ(dialogs->saveNames.back(), "Sunaya_art.png");
  const Picture png = decodePicture(readFile(path("art.png")), "art.png");
  EXPECT_EQ(png.W, 1024);
  EXPECT_EQ(png.H, 512);
  EXPECT_EQ(toastText(), "Saved " + QString::fromStdString(path("art.png")));
  EXPECT_FALSE(shell->window().busy()->isVisible());
}

// "Include detail-map frames" is off at first; ticked, the picture shows each detail map's frame and
// title as the window does, a frame across a planet's east edge at the west edge too.
TEST_F(FileCommandsTest, TheArtPngShowsDetailFramesOnlyWhenAsked) {
  // The frame starts at x 470 and is 60 wide, so on the 512-wide planet it crosses the east edge.
  Project p = projectOf(Level::World, 512, 256);
  addDetailMap(p, p.rootId, Level::Region, "Harrow", Frame{470, 100, 60, 40, {}});
  shell->setProject(std::move(p));
  // Without frames, the form is accepted with its defaults, which leave "frames" unticked. The
  // same file is overwritten by each call.
  auto exported = [&](bool frames) {
    dialogs->acceptForm([frames](FormValues& v) {
      if (frames) v.set("frames", true);
    });
    dialogs->savePaths = {path("art.png")};
    shell->runCommand("exportArt");
    return decodePicture(readFile(path("art.png")), "art.png");
  };
  const Picture plain = exported(false);
  EXPECT_FALSE(std::get<bool>(dialogs->forms.back().field("frames").value));
  EXPECT_EQ(dialogs->forms.back().field("frames").label, "Include detail-map frames");
  const Picture framed = exported(true);
  // Reads RGB at byte offset (y × W + x) × 4. For example, (18, 120) on the 512-wide picture
  // starts at byte (120 × 512 + 18) × 4 = 245 832.
  auto rgb = [](const Picture& pic, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * pic.W + x) * 4;
    return std::array<int, 3>{pic.rgba[at], pic.rgba[at + 1], pic.rgba[at + 2]};
  };
  // The outline's west side, its east side past the seam (470 + 60 - 512 = 18), and the title's tab.
  for (const auto& [x, y] : {std::pair{470, 120}, std::pair{18, 120}, std::pair{471, 95}}) {
    EXPECT_NE(rgb(framed, x, y), rgb(plain, x, y)) << x << "," << y;
  }
  const auto tab = rgb(framed, 471, 95);
  EXPECT_GT(tab[2], tab[0]);  // blue
  // Nothing else changes: well inside the frame and far from it the pictures agree.
  EXPECT_EQ(rgb(framed, 500, 120), rgb(plain, 500, 120));
  // A point far from the frame must be identical in both pictures.
  EXPECT_EQ(rgb(framed, 200, 200), rgb(plain, 200, 200));
}

// The extension is matched regardless of case, as "a.PNG" shows. A project extension or no
// extension at all gives application/json.
TEST(FileNames, MediaTypeFromTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.PNG", "image/png"},   {"b.jpg", "image/jpeg"},      {"c.jpeg", "image/jpeg"}, {"d.webp", "image/webp"},
      {"e.gif", "image/gif"},   {"f.bmp", "image/bmp"},       {"g.svg", "image/svg+xml"},
      {"h.tolvamap", "application/json"}, {"noext", "application/json"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(mediaType(name), type) << name;
}

}  // namespace
}  // namespace tolva::ui
