// The autosave of the open project: written 2500 ms after the last edit and when the window closes
// with unsaved edits, restored at start, and the autosaves of other projects kept for recovery.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/doc.h"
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

  // Writes the open project now; a failure is logged as "autosave failed".
  void save();
  // Files the open project among the autosaves of other projects before it is replaced; a failure
  // is logged as "autosave failed".
  void keepAside();
  // The session's autosave; none when there is none or it cannot be read ("no autosave" logged).
  std::optional<SavedSession> load();
  // Autosaves of other projects, newest first; empty when the store cannot be read.
  std::vector<AutosaveListing> others();
  // One of them; raises Error when it is gone or cannot be read.
  SavedSession recover(const std::string& key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AutosaveStore& store();
  // Builds the open project's entry and hands it to `store`; failures are logged.
  void write(const std::function<void(const AutosaveEntry&)>& store);

  App& app_;
  std::optional<std::string> path_;
  std::unique_ptr<AutosaveStore> store_;
  QTimer timer_;
};

// The default store file in the user's data folder.
std::string defaultAutosavePath();

}  // namespace tolva::ui
