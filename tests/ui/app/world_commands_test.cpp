/*
 * Tests the world commands (new map, sample atlas, regenerate and smooth terrain) by running them
 * through the shell as the menus would, with a scripted dialogs object answering each form and
 * confirmation. Each command test sets up answers first, then calls runCommand, then checks the
 * resulting map, the file path, the edited flag and the undo history. The form tests call
 * newProjectFields directly and evaluate each field's show rule against a set of values, without
 * opening a dialog. Order matters: the form comes before the unsaved-work confirmation, so a
 * cancelled form never asks.
 */
#include "ui/app/world-commands.h"

#include <algorithm>

#include "core/document/catalog.h"
#include "core/procgen/procgen.h"
#include "core/raster/raster.h"
#include "ui/files-fixture.h"

namespace tolva::ui {
namespace {

using WorldCommandsTest = test::FilesFixture;

// Counts the raster cells equal to v; a raster filled with one value gives exactly its size.
size_t count(const Raster& r, uint8_t v) { return static_cast<size_t>(std::ranges::count(r, v)); }

TEST_F(WorldCommandsTest, TheNewMapFormShowsWhatEachKindNeeds) {
  const std::vector<FormField> fields = newProjectFields(4321);
  FormValues v = test::formDefaults(fields);
  // A field with no show rule is always shown; a key that is not in the list counts as hidden, so
  // a misspelt key fails the check rather than passing it.
  auto shown = [&](const std::string& key) {
    for (const FormField& f : fields)
      if (f.key == key) return !f.show || f.show(v);
    return false;
  };
  EXPECT_EQ(v.text("kind"), "planet");
  EXPECT_EQ(v.text("W"), "2048");
  EXPECT_EQ(v.text("start"), "generate");
  EXPECT_EQ(v.text("seed"), "4321");
  // For the default planet kind, seed and roads are shown, while the height and the longitude
  // share are hidden; they belong to the landmass kind.
  EXPECT_TRUE(shown("seed") && shown("roads") && !shown("H") && !shown("lon"));
  v.set("kind", std::string("landmass"));
  EXPECT_TRUE(shown("H") && shown("lon") && shown("lat"));
  v.set("start", std::string("land"));
  // Starting from land means nothing is generated, so the generator's seed and city count are
  // hidden, while the width still applies.
  EXPECT_TRUE(!shown("seed") && !shown("cities") && shown("W"));
}

// Each case answers the New map form, then checks the map's kind, size, name and fill. Planet
// heights are half the width: 1024 gives 512 and the default 2048 gives 1024, while a landmass
// takes its height from the form.
TEST_F(WorldCommandsTest, NewMakesGeneratedEmptyOrBlankWorlds) {
  struct Case {
    std::function<void(FormValues&)> answer;
    Mode mode;
    int W, H;
    std::optional<uint8_t> fill;
    std::string name;
  } cases[] = {
      {[](FormValues& v) {
         v.set("W", std::string("1024"));
         v.set("seed", 77.0);
         v.set("cities", 5.0);
       },
       Mode::Planet, 1024, 512, std::nullopt, "New world"},
      {[](FormValues& v) {
         v.set("kind", std::string("landmass"));
         v.set("W", std::string("1024"));
         v.set("H", 300.0);
         v.set("lon", 0.5);
         v.set("start", std::string("ocean"));
         v.set("name", std::string("Isles"));
       },
       Mode::Landmass, 1024, 300, T::OCEAN, "Isles"},
      {[](FormValues& v) { v.set("start", std::string("land")); }, Mode::Planet, 2048, 1024, T::LAND, "New world"},
  };
  for (const Case& c : cases) {
    // A stale file path is set before each case so the test can show that a new map always forgets
    // it.
    shell->filePath = "/somewhere/old.json";
    dialogs->acceptForm(c.answer);
    shell->runCommand("newProject");
    const Map* map = shell->map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(dialogs->forms.back().title, "New map");
    EXPECT_EQ(dialogs->forms.back().ok, "Create");
    EXPECT_EQ(map->level, Level::World);
    EXPECT_EQ(map->mode, c.mode);
    EXPECT_EQ(map->W, c.W);
    EXPECT_EQ(map->H, c.H);
    EXPECT_EQ(map->name, c.name);
    EXPECT_EQ(shell->filePath, std::nullopt);
    if (c.fill) {
      EXPECT_EQ(count(map->terrain, *c.fill), map->terrain.size());
    }
    if (c.mode == Mode::Landmass) {
      // The longitude share of 0.5 comes from this case's answer; the whole coverage pair is
      // compared as a value.
      EXPECT_EQ(map->coverage, (Coverage{0.5, 0.3}));
    }
    // The fixture's project is not marked edited, so no confirmation is expected.
    EXPECT_TRUE(dialogs->confirms.empty());  // nothing unsaved to ask about
  }

  // The generated world is the generator's for those options.
  dialogs->acceptForm([](FormValues& v) {
    v.set("W", std::string("1024"));
    v.set("seed", 77.0);
    v.set("cities", 5.0);
  });
  // The same options as the first case, so the terrain below must match a direct generateWorld
  // call with the same seed, width and city count. That makes it a determinism check.
  shell->runCommand("newProject");
  GenOptions g;
  g.W = 1024;
  g.seed = 77;
  g.cities = 5;
  const auto expected = generateWorld(g);
  EXPECT_EQ(shell->map()->terrain, expected->terrain);
  EXPECT_EQ(shell->map()->seed, 77);
  EXPECT_EQ(shell->map()->markers.size(), expected->markers.size());
}

// A battle map is sized in squares, not pixels: 20 columns by 12 rows at 50 px per square gives
// 1000 x 600.
TEST_F(WorldCommandsTest, NewMakesAStandAloneBattleMap) {
  const std::vector<FormField> fields = newProjectFields(1);
  FormValues v = test::formDefaults(fields);
  v.set("kind", std::string("battle"));
  auto shown = [&](const std::string& key) {
    for (const FormField& f : fields)
      if (f.key == key) return !f.show || f.show(v);
    return false;
  };
  // Battle maps show their own grid fields and hide the world width, start and seed.
  EXPECT_TRUE(shown("cols") && shown("rows") && shown("gridPx") && shown("bstart"));
  EXPECT_TRUE(!shown("W") && !shown("start") && !shown("seed"));

  dialogs->acceptForm([](FormValues& v) {
    v.set("kind", std::string("battle"));
    v.set("cols", 20.0);
    v.set("rows", 12.0);
    v.set("gridPx", 50.0);
    v.set("bstart", std::string("void"));
  });
  shell->runCommand("newProject");
  const Map* map = shell->map();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->level, Level::Battle);
  EXPECT_EQ(map->name, "Battle map");
  EXPECT_EQ(map->W, 1000);
  EXPECT_EQ(map->H, 600);
  EXPECT_EQ(count(map->terrain, M::VOID), map->terrain.size());

  dialogs->acceptForm([](FormValues& v) {
    v.set("kind", std::string("battle"));
    v.set("bstart", std::string("dungeon:classic"));
    v.set("name", std::string("Crypt"));
  });
  shell->runCommand("newProject");
  EXPECT_EQ(shell->map()->name, "Crypt");
  // The dungeon start is expected to give 30 squares of 70 px, so W is 2100. Part of the terrain
  // is carved out of void, so the void count lies strictly between zero and the whole raster.
  EXPECT_EQ(shell->map()->W, 30 * 70);
  EXPECT_GT(count(shell->map()->terrain, M::VOID), 0u);
  EXPECT_LT(count(shell->map()->terrain, M::VOID), shell->map()->terrain.size());

  // Left as it is, a battle map starts as a village street.
  EXPECT_EQ(v.text("bstart"), "village");
  // Only the kind is answered here, so the start is the form's default village, which gives rooms
  // and some dirt terrain.
  dialogs->acceptForm([](FormValues& v) { v.set("kind", std::string("battle")); });
  shell->runCommand("newProject");
  EXPECT_FALSE(shell->map()->rooms.empty());
  EXPECT_GT(count(shell->map()->terrain, M::DIRT), 0u);
}

// Declining the confirmation must leave the very same project object in place; accepting replaces
// it and clears the file path.
TEST_F(WorldCommandsTest, TheSampleAtlasReplacesTheProjectAfterAsking) {
  const Project* before = shell->project();
  shell->markEdited();
  dialogs->confirmAnswers = {false};
  shell->runCommand("openSample");
  ASSERT_EQ(dialogs->confirms.size(), 1u);
  EXPECT_EQ(shell->project(), before);
  dialogs->confirmAnswers = {true};
  shell->filePath = "/somewhere/old.json";
  shell->runCommand("openSample");
  ASSERT_NE(shell->project(), nullptr);
  EXPECT_EQ(shell->project()->name, "Sunaya campaign");
  EXPECT_EQ(shell->filePath, std::nullopt);
  EXPECT_EQ(shell->map()->name, "Sunaya");
}

// The confirmation comes after the form, so the form is answered here and the refusal is given at
// the confirmation step.
TEST_F(WorldCommandsTest, NewAsksBeforeReplacingUnsavedWork) {
  const Project* before = shell->project();
  shell->markEdited();
  dialogs->acceptForm([](FormValues& v) { v.set("start", std::string("ocean")); });
  dialogs->confirmAnswers = {false};
  shell->runCommand("newProject");
  ASSERT_EQ(dialogs->confirms.size(), 1u);
  EXPECT_EQ(dialogs->confirms[0],
            "Start a new map? Your current project is autosaved on this computer, but save it to a file first if "
            "you want to keep it.");
  EXPECT_EQ(shell->project(), before);

  // The scripted form answer was used up by the previous run, so this form cancels; the
  // confirmation count stays at one, which shows the form is asked first.
  shell->runCommand("newProject");  // the form cancelled: not even asked
  EXPECT_EQ(dialogs->confirms.size(), 1u);
  EXPECT_EQ(shell->project(), before);
}

TEST_F(WorldCommandsTest, SmoothingTidiesRaggedEdges) {
  Map* map = shell->map();
  // Index of row 100, column 100 in the row-major terrain, surrounded by ocean.
  const size_t speck = 100 * static_cast<size_t>(map->W) + 100;
  map->terrain[speck] = T::MOUNTAIN;  // a lone pixel in the ocean
  shell->runCommand("smoothTerrain");
  EXPECT_EQ(map->terrain[speck], T::OCEAN);
  EXPECT_TRUE(shell->edited);
}

// Hints are cleared, while stamps and style survive. The map pointer stays the same, so the record
// is refilled in place rather than replaced.
TEST_F(WorldCommandsTest, RegenerateReplacesTheWorldButKeepsItsSettings) {
  Map* map = shell->map();
  map->hint[5] = 1;
  map->stamps.push_back(Stamp{"st_1", "compass", 10, 10});
  map->style = "atlas";
  const int64_t seed = map->seed;
  const Raster terrain = map->terrain;

  dialogs->confirmAnswers = {false};
  shell->runCommand("regenerate");
  EXPECT_EQ(dialogs->confirms.at(0),
            "Replace this world with a new random one? (Undo restores it; its detail maps are kept but may no longer "
            "match.)");
  // Declining the confirmation leaves the terrain byte for byte as it was.
  EXPECT_EQ(map->terrain, terrain);

  dialogs->confirmAnswers = {true};
  shell->runCommand("regenerate");
  EXPECT_EQ(shell->map(), map);  // the same map record, remade
  EXPECT_NE(map->terrain, terrain);
  EXPECT_NE(map->seed, seed);
  EXPECT_FALSE(map->markers.empty());
  EXPECT_EQ(count(map->hint, 1), 0u);
  EXPECT_EQ(map->stamps.size(), 1u);
  EXPECT_EQ(map->style, "atlas");
  EXPECT_EQ(map->name, "New world");
  EXPECT_EQ(map->W, 2048);
  EXPECT_TRUE(shell->edited);
  // The busy overlay shown during generation must be hidden again once the command finishes.
  EXPECT_FALSE(shell->window().busy()->isVisible());
}

TEST_F(WorldCommandsTest, UndoingARegeneratedWorldRestoresItWhole) {
  Map* map = shell->map();
  map->terrain[7] = T::LAND;
  map->hint[7] = 1;
  map->markers.push_back(Marker{"mk_1", "city", 7, 0, "Harrow"});
  map->labels.push_back(Label{"lb_1", "Old sea", 100, 100, 28, 0, "sea"});
  // Copies of the whole map before and after, so undo and redo can be compared field by field.
  const Map before = *map;
  dialogs->confirmAnswers = {true};
  shell->runCommand("regenerate");
  const Map after = *map;
  ASSERT_NE(after.seed, before.seed);
  ASSERT_EQ(shell->history.undoStack().back().label, "New world");

  // Terrain, land types, hints, paths, markers, labels and seed; the revision counter only grows,
  // as every repaint of the map's art counts.
  const auto sameAs = [&](const Map& want) {
    Map now = *map;
    // The revision must have grown past the saved one; it is then copied across so that the
    // remaining fields can be compared with operator==.
    EXPECT_GT(now.rev.value_or(0), want.rev.value_or(0));
    now.rev = want.rev;
    return now == want;
  };
  shell->undo();
  EXPECT_TRUE(sameAs(before));
  shell->redo();
  EXPECT_TRUE(sameAs(after));
}

TEST_F(WorldCommandsTest, SmoothingIsOneUndoStep) {
  Map* map = shell->map();
  map->terrain[100 * static_cast<size_t>(map->W) + 100] = T::MOUNTAIN;
  const Raster before = map->terrain;
  shell->runCommand("smoothTerrain");
  // Smoothing records exactly one history entry, however many pixels it changed.
  ASSERT_EQ(shell->history.undoStack().size(), 1u);
  EXPECT_EQ(shell->history.undoStack().back().label, "Smooth terrain");
  shell->undo();
  EXPECT_EQ(map->terrain, before);
}

}  // namespace
}  // namespace tolva::ui
