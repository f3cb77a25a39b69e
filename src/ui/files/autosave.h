// The autosave of the open project: written 2500 ms after the last edit and when the window closes
// with unsaved edits, restored at start, and the autosaves of other projects kept for recovery.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document/doc.h"
#include "ui/files/autosave-store.h"

namespace tolva::ui {

class App;

// An autosaved project read back, with the map that was current.
struct SavedSession {
  Project project;
  std::string mapId;
};

class Autosave : public QObject {
  Q_OBJECT
 public:
  static constexpr int DELAY_MS = 2500;

  // Watches `app`'s window for closing.
  explicit Autosave(App& app);
  ~Autosave() override;

  // The store file; none turns autosaving off (a headless picture must not touch the user's work).
  // By default "tolva-map-builder.db" in the user's data folder.
  void setStorePath(std::optional<std::string> path);

  // Restarts the one-shot timer that saves.
  void schedule();
  const QTimer& timer() const { return timer_; }

  // Writes the open project now. A store that fails is set aside and a fresh one tried; when that
  // fails too, autosaving is off for the session and the window says so (see failure()).
  void save();
  // Files the open project among the autosaves of other projects before it is replaced; a failure
  // is logged as "autosave failed".
  void keepAside();
  // The session's autosave; none when there is none or it cannot be read. A store or entry that
  // cannot be read is set aside (see takeNotice()) and a fresh store started; nothing here throws.
  std::optional<SavedSession> load();
  // What the user must be told once about the store, such as where an unreadable one was kept;
  // empty when nothing. Cleared by reading it.
  QString takeNotice();
  // Why autosaving does not work this session; empty while it does.
  const QString& failure() const { return failure_; }
  // Autosaves of other projects, newest first; empty when the store cannot be read.
  std::vector<AutosaveListing> others();
  // One of them; raises Error when it is gone or cannot be read.
  SavedSession recover(const std::string& key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AutosaveStore& store();
  // Builds the open project's entry and hands it to `put`; a store that fails is replaced as in save().
  void write(const std::function<void(const AutosaveEntry&)>& put);
  // Renames the store file aside (kept, never deleted) and opens a fresh one; `why` is the failure
  // that made it unusable. Turns autosaving off when no fresh store can be made.
  void replaceStore(const std::string& why);
  void turnOff(const std::string& why);

  App& app_;
  QString notice_;
  QString failure_;
  std::optional<std::string> path_;
  std::unique_ptr<AutosaveStore> store_;
  QTimer timer_;
};

// The default store file in the user's data folder.
std::string defaultAutosavePath();

// Moves the file at `path` (and SQLite's journal beside it) to a free name beside it that tells the
// moment: "<name>-unreadable-<yyyyMMdd-HHmmss>[-n]<ext>". Returns the new path; none when there was
// no file. Raises Error when it cannot be moved.
std::optional<std::string> setAside(const std::string& path, const QDateTime& when);

}  // namespace tolva::ui
