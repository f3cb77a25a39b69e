#include "ui/files/autosave.h"

#include "core/project-file.h"
#include "read-only-folder.h"
#include "ui/files-fixture.h"

namespace tolva::ui {
namespace {

using AutosaveTest = test::FilesFixture;

// A world with a region inside it, named `name`.
Project atlas(const std::string& name) {
  MapParams world;
  world.name = name;
  world.W = 512;
  Project p = createProject(createMap(world));
  MapParams region;
  region.name = name + " region";
  region.level = Level::Region;
  region.W = 256;
  region.H = 128;
  region.parentId = p.rootId;
  region.frame = Frame{10, 10, 40, 20, {}};
  p.add(createMap(region));
  return p;
}

TEST_F(AutosaveTest, StartRestoresTheLastSessionAtItsMapOrTheRoot) {
  Project p = atlas("Sunaya");
  const std::string rootId = p.rootId, regionId = p.maps[1]->id;
  const std::string text = serializeProject(p);
  struct Case {
    std::string savedMap, entered;
  } cases[] = {{regionId, regionId}, {"map_gone", rootId}};
  for (const Case& c : cases) {
    AutosaveStore(storePath()).put({text, c.savedMap, 1, "Sunaya", rootId});
    App restarted([] { return 0.0; });
    restarted.autosave().setStorePath(storePath());
    restarted.boot();
    ASSERT_NE(restarted.project(), nullptr);
    EXPECT_EQ(serializeProject(*restarted.project()), text);
    EXPECT_EQ(restarted.mapId, c.entered);
    EXPECT_EQ(restarted.window().toast()->text(), "Restored your last session (autosaved on this computer).");
    EXPECT_FALSE(restarted.edited);
  }
}

TEST_F(AutosaveTest, AnUnreadableAutosaveStartsAsAFirstRun) {
  AutosaveStore(storePath()).put({"{ broken", "x", 1, "Broken", "root"});
  App restarted([] { return 0.0; });
  restarted.autosave().setStorePath(storePath());
  restarted.boot();
  EXPECT_EQ(restarted.map()->name, "New world");
  EXPECT_TRUE(restarted.window().toast()->text().startsWith("A blank world to start from."));
}

TEST_F(AutosaveTest, EditsAreSavedAfterAQuietSpellAndOnClosing) {
  const QTimer& timer = shell->autosave().timer();
  shell->markEdited(false);
  EXPECT_FALSE(timer.isActive());
  shell->map()->name = "Edited";
  shell->markEdited();
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.interval(), Autosave::DELAY_MS);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !timer.isActive(); }, Autosave::DELAY_MS + 2000));
  const auto saved = AutosaveStore(storePath()).current();
  ASSERT_TRUE(saved);
  EXPECT_EQ(parseProject(saved->text).root().name, "Edited");
  EXPECT_EQ(saved->mapId, shell->mapId);

  shell->map()->name = "Closed";
  shell->edited = true;
  shell->window().close();
  EXPECT_EQ(parseProject(AutosaveStore(storePath()).current()->text).root().name, "Closed");
}

TEST_F(AutosaveTest, AClosingWithoutEditsWritesNothing) {
  shell->window().close();
  EXPECT_FALSE(std::filesystem::exists(storePath()));
}

TEST_F(AutosaveTest, FiveAutosavesOfOtherProjectsAreKeptAndRecoverable) {
  shell->runCommand("recoverAutosave");
  EXPECT_EQ(toastText(), "No autosaves of other projects on this computer.");
  EXPECT_TRUE(dialogs->forms.empty());

  for (int n = 0; n < 7; ++n) {
    shell->setProject(atlas("Project " + std::to_string(n)));
    shell->markEdited();
    shell->autosave().save();
  }
  shell->filePath = "/somewhere/p6.json";
  dialogs->confirmAnswers = {true};  // Project 6 has unsaved edits
  // The list is newest first, Project 5 down to Project 1; the fourth is chosen.
  dialogs->formAnswers.push_back([](const test::AskedForm& asked) -> std::optional<FormValues> {
    FormValues v = test::formDefaults(asked.fields);
    v.set("key", asked.field("key").options.at(3).value);
    return v;
  });
  shell->runCommand("recoverAutosave");
  ASSERT_EQ(dialogs->forms.size(), 1u);
  const test::AskedForm& form = dialogs->forms[0];
  EXPECT_EQ(form.title, "Recover an autosave");
  EXPECT_EQ(form.ok, "Recover");
  const auto& options = form.field("key").options;
  ASSERT_EQ(options.size(), 5u);
  for (int n = 0; n < 5; ++n)
    EXPECT_TRUE(options[static_cast<size_t>(n)].label.startsWith(QStringLiteral("Project %1 · ").arg(5 - n)))
        << options[static_cast<size_t>(n)].label.toStdString();

  EXPECT_EQ(dialogs->confirms.size(), 1u);
  EXPECT_EQ(shell->project()->root().name, "Project 2");
  EXPECT_EQ(shell->project()->maps.size(), 2u);
  EXPECT_EQ(shell->filePath, std::nullopt);
  EXPECT_EQ(toastText(), "Recovered Project 2.");
}

TEST_F(AutosaveTest, NewAndOpenNeverLoseTheWorkTheyReplace) {
  shell->map()->name = "Unsaved work";
  shell->markEdited();
  dialogs->confirmAnswers = {true};
  dialogs->acceptForm([](FormValues& v) {
    v.set("start", std::string("ocean"));
    v.set("W", std::string("1024"));
  });
  shell->runCommand("newProject");
  ASSERT_EQ(shell->map()->W, 1024);
  // The work was filed among the autosaves to recover before it was replaced, and stays there once
  // the new project autosaves.
  AutosaveStore store(storePath());
  ASSERT_EQ(store.others().size(), 1u);
  EXPECT_EQ(store.others()[0].name, "Unsaved work");
  shell->autosave().save();
  const auto others = store.others();
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0].name, "Unsaved work");
  EXPECT_EQ(parseProject(store.other(others[0].key)->text).root().name, "Unsaved work");
}

TEST_F(AutosaveTest, AStoreThatCannotBeWrittenKeepsTheLastAutosave) {
  shell->map()->name = "Kept";
  shell->markEdited();
  shell->autosave().save();
  tolva::test::ReadOnlyFolder folder(std::filesystem::path(storePath()).parent_path());
  std::filesystem::permissions(storePath(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
  if (!folder.lock()) GTEST_SKIP() << "this user can write into any folder";
  shell->map()->name = "Lost";
  shell->markEdited();
  shell->autosave().save();  // logged, nothing shown
  folder.unlock();
  std::filesystem::permissions(storePath(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(parseProject(AutosaveStore(storePath()).current()->text).root().name, "Kept");
}

}  // namespace
}  // namespace tolva::ui
