#include "ui/files/autosave.h"

#include <QDateTime>
#include <QEvent>
#include <QStandardPaths>
#include <exception>
#include <filesystem>

#include "core/error.h"
#include "core/project-file.h"
#include "ui/app/app.h"
#include "ui/chrome/main-window.h"

namespace tolva::ui {

namespace {

// The project read back, entering its root when the saved map is gone.
SavedSession parsed(const AutosaveEntry& entry) {
  SavedSession session{parseProject(entry.text), entry.mapId};
  if (!session.project.find(session.mapId)) session.mapId = session.project.rootId;
  return session;
}

}  // namespace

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
  store_.reset();
  path_ = std::move(path);
}

void Autosave::schedule() {
  if (path_) timer_.start();
}

AutosaveStore& Autosave::store() {
  if (!path_) throw Error("autosave is off");
  if (!store_) {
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

void Autosave::write(const std::function<void(const AutosaveEntry&)>& store) {
  const Project* project = app_.project();
  if (!project || !path_) return;
  try {
    AutosaveEntry entry;
    entry.text = serializeProject(*project);
    entry.mapId = app_.mapId.value_or(project->rootId);
    entry.at = QDateTime::currentMSecsSinceEpoch();
    // Listed by the world's name, which the user sees and edits; the project's name is set once.
    const Map* root = project->find(project->rootId);
    entry.name = root ? root->name : project->name;
    entry.rootId = project->rootId;
    store(entry);
  } catch (const std::exception& e) {
    qWarning("autosave failed: %s", e.what());
  }
}

std::optional<SavedSession> Autosave::load() {
  if (!path_) return std::nullopt;
  try {
    const auto entry = store().current();
    if (!entry) return std::nullopt;
    return parsed(*entry);
  } catch (const std::exception& e) {
    qWarning("no autosave: %s", e.what());
    return std::nullopt;
  }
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
  const auto entry = store().other(key);
  if (!entry) throw Error("That autosave is no longer there.");
  return parsed(*entry);
}

bool Autosave::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &app_.window() && event->type() == QEvent::Close && app_.edited) save();
  return QObject::eventFilter(watched, event);
}

}  // namespace tolva::ui
