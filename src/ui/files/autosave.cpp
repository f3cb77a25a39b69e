/*
 * Ties the autosave store to the App: a single-shot timer and the main window's close event
 * trigger save(), which serializes the open project through write(). The store file is opened
 * lazily by store(), and only while a path is set. A store that throws anything but StoreBusy is
 * renamed aside by replaceStore and recreated. If that or the retry fails, turnOff sets failure_,
 * which stops all further writes for the session. Messages for the user collect in notice_ and are
 * shown once, by toast or through takeNotice.
 */
#include "ui/files/autosave.h"

#include <QDateTime>
#include <QEvent>
#include <QStandardPaths>
#include <exception>
#include <filesystem>
#include <utility>

#include "core/document/error.h"
#include "core/document/project-file.h"
#include "ui/app/app.h"
#include "ui/chrome/main-window.h"

namespace tolva::ui {

namespace {

// The project read back, entering its root when the saved map is gone.
SavedSession parsed(const AutosaveEntry& entry) {
  SavedSession session{parseProject(entry.text), entry.mapId};
  // A saved map id that no longer exists in the project falls back to the root map, so a restore
  // always enters some map.
  if (!session.project.find(session.mapId)) session.mapId = session.project.rootId;
  return session;
}

// The reason for a notice, cut short: a store's message may quote a whole broken entry.
QString brief(const std::string& why) {
  constexpr int MOST = 160;
  const QString text = QString::fromStdString(why);
  // E.g. a 500-character message becomes its first 160 characters plus an ellipsis.
  return text.size() <= MOST ? text : text.left(MOST) + QStringLiteral("…");
}

}  // namespace

std::optional<std::string> setAside(const std::string& path, const QDateTime& when) {
  namespace fs = std::filesystem;
  const fs::path from(path);
  std::error_code error;
  // The error_code overload does not throw, and symlink_status counts a dangling link as present;
  // no file at all means nothing to move.
  if (!fs::exists(fs::symlink_status(from, error))) return std::nullopt;
  const std::string stem =
      from.stem().string() + "-unreadable-" + when.toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
  fs::path to = from.parent_path() / (stem + from.extension().string());
  // Suffixes start at 2: the first name tried is "<stem>.db", then "<stem>-2.db", "<stem>-3.db"
  // and so on until one is free.
  for (int n = 2; fs::exists(fs::symlink_status(to, error)); ++n)
    to = from.parent_path() / (stem + "-" + std::to_string(n) + from.extension().string());
  fs::rename(from, to, error);
  if (error) throw Error("cannot move " + path + " aside: " + error.message());
  // SQLite's side files follow the main file to the new name with their own suffixes; only a
  // failed rename of the main file raises Error.
  for (const char* side : {"-journal", "-wal", "-shm"})
    if (fs::exists(fs::symlink_status(path + side, error))) fs::rename(path + side, to.string() + side, error);
  return to.string();
}

std::string defaultAutosavePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return (std::filesystem::path(folder.toStdString()) / "tolva-map-builder.db").string();
}

Autosave::Autosave(App& app) : app_(app), path_(defaultAutosavePath()) {
  timer_.setSingleShot(true);
  timer_.setInterval(DELAY_MS);
  connect(&timer_, &QTimer::timeout, this, &Autosave::save);
  app_.window().installEventFilter(this);
}

Autosave::~Autosave() { app_.window().removeEventFilter(this); }

void Autosave::setStorePath(std::optional<std::string> path) {
  // The open store is dropped first so that the next store() opens the file at the new path.
  store_.reset();
  path_ = std::move(path);
}

void Autosave::schedule() {
  // With no path nothing is scheduled, so a session with autosave off never writes.
  if (path_) timer_.start();
}

AutosaveStore& Autosave::store() {
  if (!path_) throw Error("autosave is off");
  if (!store_) {
    // Parent folders are created first, since the data folder may not exist yet.
    std::filesystem::create_directories(std::filesystem::path(*path_).parent_path());
    store_ = std::make_unique<AutosaveStore>(*path_);
  }
  return *store_;
}

void Autosave::save() {
  timer_.stop();
  write([this](const AutosaveEntry& entry) { store().put(entry); });
}

void Autosave::keepAside() {
  timer_.stop();
  write([this](const AutosaveEntry& entry) { store().keepAside(entry); });
}

void Autosave::write(const std::function<void(const AutosaveEntry&)>& put) {
  const Project* project = app_.project();
  // Once failure_ is set, every later write returns here for the rest of the session.
  if (!project || !path_ || !failure_.isEmpty()) return;
  AutosaveEntry entry;
  entry.text = serializeProject(*project);
  entry.mapId = app_.mapId.value_or(project->rootId);
  entry.at = QDateTime::currentMSecsSinceEpoch();
  // Listed by the world's name, which the user sees and edits; the project's name is set once.
  const Map* root = project->find(project->rootId);
  entry.name = root ? root->name : project->name;
  entry.rootId = project->rootId;
  try {
    put(entry);
    return;
  } catch (const StoreBusy& e) {
    qWarning("autosave postponed: %s", e.what());
    schedule();
    return;
  } catch (const std::exception& e) {
    qWarning("autosave failed: %s", e.what());
    replaceStore(e.what());
  }
  // store_ is null when replaceStore could not make a fresh store, and autosaving is already off;
  // a second failure here turns it off too.
  if (store_) try {
      put(entry);
    } catch (const std::exception& e) {
      turnOff(e.what());
    }
  // The notice from replacing or turning off is shown at once here; load() instead leaves it for
  // takeNotice.
  if (!notice_.isEmpty()) app_.toast(takeNotice());
}

std::optional<SavedSession> Autosave::load() {
  if (!path_) return std::nullopt;
  try {
    const auto entry = store().current();
    if (!entry) return std::nullopt;
    return parsed(*entry);
  } catch (const StoreBusy& e) {
    qWarning("autosave not restored: %s", e.what());  // another window holds it; it is sound
    return std::nullopt;
  } catch (const std::exception& e) {
    qWarning("autosave unreadable: %s", e.what());
    // The whole store file is set aside, other projects' autosaves included, so they stay in the
    // kept file.
    replaceStore(e.what());
    return std::nullopt;
  }
}

// exchange hands back the notice and leaves it empty, so each notice is told once.
QString Autosave::takeNotice() { return std::exchange(notice_, QString()); }

void Autosave::replaceStore(const std::string& why) {
  store_.reset();
  try {
    const auto kept = setAside(*path_, QDateTime::currentDateTime());
    // Opening the fresh store now means a failure to create it turns autosaving off immediately,
    // not at the next write.
    store();
    // When no file existed to move, there is nothing to tell the user.
    if (kept)
      notice_ = tr("The autosave could not be used (%1). It was kept as %2; autosaving goes on in a new one.")
                    .arg(brief(why), QString::fromStdString(*kept));
  } catch (const std::exception& e) {
    turnOff(e.what());
  }
}

void Autosave::turnOff(const std::string& why) {
  store_.reset();
  qWarning("autosave off: %s", why.c_str());
  failure_ = tr("Not autosaved: the autosave store cannot be written (%1). Save the project to a file.")
                 .arg(brief(why));
  notice_ = failure_;
  // refreshStatus lets the window pick up the new failure_ text.
  app_.refreshStatus();
}

std::vector<AutosaveListing> Autosave::others() {
  if (!path_) return {};
  try {
    return store().others();
  } catch (const std::exception& e) {
    qWarning("autosave store unreadable: %s", e.what());
    return {};
  }
}

SavedSession Autosave::recover(const std::string& key) {
  // No catch here: with autosave off, or when the entry cannot be read, the Error reaches the
  // caller, which shows it.
  const auto entry = store().other(key);
  if (!entry) throw Error("That autosave is no longer there.");
  return parsed(*entry);
}

bool Autosave::eventFilter(QObject* watched, QEvent* event) {
  // Only a close with unsaved edits writes; the event is then passed on unfiltered, so the window
  // still closes.
  if (watched == &app_.window() && event->type() == QEvent::Close && app_.edited) save();
  return QObject::eventFilter(watched, event);
}

}  // namespace tolva::ui
