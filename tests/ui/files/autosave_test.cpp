/*
 * Tests the autosave built into the app end to end. It checks restoring a session at start-up,
 * setting a broken store aside and carrying on with a fresh one, waiting out a store another
 * connection has locked, and reporting a store that cannot be written. It also checks the timed
 * and on-close saves, recovering autosaves of other projects, and filing replaced work before a
 * new project takes its place. Most tests boot a second App on a store path the test has prepared,
 * then inspect its project, toast and autosave state.
 */
#include "ui/files/autosave.h"

#include <QLabel>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "core/document/file-io.h"
#include "core/document/project-file.h"
#include "platform/durable-file.h"
#include "read-only-folder.h"
#include "ui/files-fixture.h"
#include "ui/files/kv-store.h"

namespace tolva::ui {
namespace {

using AutosaveTest = test::FilesFixture;

// A world with a region inside it, named `name`.
Project atlas(const std::string& name) {
  // The world is 512 px wide; the region under it is a 256 x 128 map framed inside the world, so
  // the project holds two maps.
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
    // A restored session is not counted as an edit.
    EXPECT_FALSE(restarted.edited);
  }
}

// Ways a store is found broken at start: each leaves it as a file or folder at the store path.
using Breaker = std::function<void(const std::string& path)>;

void sql(const std::string& path, const char* statement) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// A store holding a real autosave several pages long.
void realStore(const std::string& path) {
  Project p = atlas("Kept");
  // A 20 000 character root name makes the saved text span many database pages, so truncating or
  // corrupting the file hits real data.
  p.root().name = std::string(20000, 'k');
  AutosaveStore(path).put({serializeProject(p), p.rootId, 1, "Kept", p.rootId});
}

std::vector<std::pair<std::string, Breaker>> breakers() {
  std::vector<std::pair<std::string, Breaker>> list = {
      {"truncated",
       [](const std::string& path) {
         realStore(path);
         // Cuts the file to 5000 bytes, well short of the data written.
         std::filesystem::resize_file(path, 5000);
       }},
      {"garbage", [](const std::string& path) { platform::writeFileDurably(path, std::string(9000, '\x5a')); }},
      {"malformed pages",
       [](const std::string& path) {
         realStore(path);
         std::string bytes = readFile(path);
         // Overwrites 64 bytes starting at offset 4096, inside the data rather than the file
         // header.
         for (size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = '\xff';
         platform::writeFileDurably(path, bytes);
       }},
      {"table dropped",
       [](const std::string& path) {
         realStore(path);
         sql(path, "DROP TABLE kv");
       }},
      {"newer schema",
       [](const std::string& path) {
         realStore(path);
         // A schema version above the one the store accepts, like the newer-version refusal in the
         // store's own tests.
         sql(path, "PRAGMA user_version = 9");
       }},
      {"a folder", [](const std::string& path) { std::filesystem::create_directories(path); }},
      {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"an entry that is not JSON", [](const std::string& path) { KvStore(path).put("autosave", "{ broken"); }},
      {"an entry holding a deeply nested project",
       [](const std::string& path) {
         // Valid-looking JSON nested 100 000 levels deep; start-up must treat it like the other
         // broken stores rather than fail.
         const std::string deep = R"({"format":"tolva-map-builder","deep":)" + std::string(100000, '[') +
                                  std::string(100000, ']') + "}";
         AutosaveStore(path).put({deep, "m", 1, "Deep", "m"});
       }},
  };
  // A root user writes read-only files all the same; the case only means something for others.
  if (geteuid() != 0)
    list.push_back({"read-only", [](const std::string& path) {
                      realStore(path);
                      std::filesystem::permissions(path, std::filesystem::perms::owner_read);
                    }});
  return list;
}

// The start-up survives the store, keeps it aside under a name with the time, says where, and the
// next autosave lands in a fresh store.
TEST_F(AutosaveTest, StartUpSetsABrokenStoreAsideAndGoesOnInAFreshOne) {
  // Each breaker gets an empty folder of its own, so exactly one set-aside file can be counted per
  // case.
  for (const auto& [name, breakStore] : breakers()) {
    SCOPED_TRACE(name);
    const std::filesystem::path folder = path("broken");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string store = (folder / "tolva-map-builder.db").string();
    breakStore(store);
    App restarted([] { return 0.0; });
    restarted.autosave().setStorePath(store);
    restarted.boot();
    ASSERT_NE(restarted.map(), nullptr);
    EXPECT_EQ(restarted.map()->name, "New world");

    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().starts_with("tolva-map-builder-unreadable-")) kept.push_back(entry.path());
    // The broken store is kept under a name beginning "tolva-map-builder-unreadable-" and ending
    // ".db", and the toast must name that path.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].ends_with(".db"));
    const QString toast = restarted.window().toast()->text();
    EXPECT_TRUE(toast.startsWith("The autosave could not be used (")) << toast.toStdString();
    EXPECT_TRUE(toast.contains(QString::fromStdString(kept[0]))) << toast.toStdString();

    restarted.map()->name = "After";
    restarted.markEdited();
    // The next save must write a fresh store at the original path and report no failure.
    restarted.autosave().save();
    const auto saved = AutosaveStore(store).current();
    ASSERT_TRUE(saved);
    EXPECT_EQ(parseProject(saved->text).root().name, "After");
    EXPECT_TRUE(restarted.autosave().failure().isEmpty());
    std::filesystem::remove_all(folder);
  }
}

// A store another window holds for a while is sound: it is neither set aside nor given up on.
TEST_F(AutosaveTest, AStoreHeldByAnotherWindowIsLeftInPlace) {
  realStore(storePath());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(storePath().c_str(), &other), SQLITE_OK);
  // An exclusive transaction on another connection locks the store, so the restarted app can
  // neither read nor write it for now.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  App restarted([] { return 0.0; });
  restarted.autosave().setStorePath(storePath());
  restarted.boot();
  EXPECT_EQ(restarted.map()->name, "New world");
  restarted.markEdited();
  restarted.autosave().save();
  // The failed save leaves the timer running for a retry and sets no failure message.
  EXPECT_TRUE(restarted.autosave().timer().isActive());  // tried again later
  EXPECT_TRUE(restarted.autosave().failure().isEmpty());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(storePath()).parent_path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("tolva-map-builder-unreadable-")) << entry.path();
  // Once the other connection lets go, the original autosave is still there, untouched.
  EXPECT_EQ(AutosaveStore(storePath()).current()->name, "Kept");
}

// With nowhere to write a store, the window says so once and keeps saying so while edits are unsaved.
TEST_F(AutosaveTest, WithNoStoreAtAllTheWindowSaysSo) {
  // A regular file where the store's folder should be makes creating the folder fail.
  platform::writeFileDurably(path("blocker"), "a file where the store's folder should be");
  App restarted([] { return 0.0; });
  restarted.autosave().setStorePath(path("blocker/store/tolva-map-builder.db"));
  restarted.boot();
  ASSERT_NE(restarted.map(), nullptr);
  const QString failure = restarted.autosave().failure();
  EXPECT_TRUE(failure.startsWith("Not autosaved: the autosave store cannot be written")) << failure.toStdString();
  EXPECT_EQ(restarted.window().toast()->text(), failure);

  auto* status = restarted.window().stage()->findChild<QLabel*>("status");
  // The status label may not exist yet; either way it must not show the failure while nothing is
  // unsaved.
  EXPECT_TRUE(!status || !status->text().contains(failure));  // nothing unsaved yet
  restarted.markEdited();
  status = restarted.window().stage()->findChild<QLabel*>("status");
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->text().startsWith(failure)) << status->text().toStdString();
  restarted.autosave().save();  // fails quietly now: it was said already
  EXPECT_TRUE(status->text().startsWith(failure));
}

TEST_F(AutosaveTest, EditsAreSavedAfterAQuietSpellAndOnClosing) {
  const QTimer& timer = shell->autosave().timer();
  // Marking as not edited starts no timer.
  shell->markEdited(false);
  EXPECT_FALSE(timer.isActive());
  shell->map()->name = "Edited";
  shell->markEdited();
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.interval(), Autosave::DELAY_MS);
  // Waits for the delayed save to run, allowing 2000 ms beyond the delay.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !timer.isActive(); }, Autosave::DELAY_MS + 2000));
  const auto saved = AutosaveStore(storePath()).current();
  ASSERT_TRUE(saved);
  EXPECT_EQ(parseProject(saved->text).root().name, "Edited");
  EXPECT_EQ(saved->mapId, shell->mapId);

  shell->map()->name = "Closed";
  // Sets the flag directly, so no timer is started; the save here can only come from closing the
  // window.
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

  // Seven projects, Project 0 to 6, each autosaved in turn. Project 6 is current, and of the six
  // others the newest five, Project 5 to Project 1, are kept.
  for (int n = 0; n < 7; ++n) {
    shell->setProject(atlas("Project " + std::to_string(n)));
    shell->markEdited();
    shell->autosave().save();
  }
  shell->filePath = "/somewhere/p6.json";
  // Project 6 still counts as edited, so recovering asks first and the answer is yes.
  dialogs->confirmAnswers = {true};  // Project 6 has unsaved edits
  // The list is newest first, Project 5 down to Project 1; the fourth is chosen.
  dialogs->formAnswers.push_back([](const test::AskedForm& asked) -> std::optional<FormValues> {
    FormValues v = test::formDefaults(asked.fields);
    // Index 3 of the newest-first list is Project 2.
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
  // Both maps of the recovered atlas come back, and the stale file path is cleared.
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
  // Saving the new project becomes the current entry; the filed work must stay among the others.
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
  // Skips when the folder cannot be made read-only for this user, as the message says.
  if (!folder.lock()) GTEST_SKIP() << "this user can write into any folder";
  shell->map()->name = "Lost";
  shell->markEdited();
  // This save cannot reach the file, so the stored entry must still be the earlier "Kept" one.
  shell->autosave().save();  // logged, nothing shown
  folder.unlock();
  // Write permission is restored before reading, and also so the temporary folder can be removed
  // afterwards.
  std::filesystem::permissions(storePath(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(parseProject(AutosaveStore(storePath()).current()->text).root().name, "Kept");
}

}  // namespace
}  // namespace tolva::ui
