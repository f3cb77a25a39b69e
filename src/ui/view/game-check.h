// The game's-eye check of the current world map, run on the background worker after editing pauses:
// scheduling with its debounce, the sequence rule that applies only the newest reply, the results
// kept per map, the check badge and the game-cells picture.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "art/canvas.h"
#include "core/game/check-worker.h"

namespace tolva::ui {

class App;

class GameCheck : public QObject {
  Q_OBJECT
 public:
  // Quiet time after an edit; after entering a world map or editing its coverage.
  static constexpr int QUIET_MS = 900;
  static constexpr int ENTER_MS = 50;

  // Starts the worker thread; without one ("analysis worker unavailable") checks are not run.
  explicit GameCheck(App& app);
  ~GameCheck() override;

  // Restarts the one-shot timer; when it fires, runCheck().
  void scheduleCheck(int ms = QUIET_MS);
  const QTimer& timer() const { return timer_; }
  // Rebuilds the current world map's canonical picture and hands a copy to the worker.
  void runCheck();
  // A reply of the worker; applied only when it answers the newest request.
  void onCheck(CheckReply reply);
  // The sequence id of the newest request.
  uint64_t checkSeq() const { return seq_; }
  // Runs the check now unless the current map has a result or a request is on its way: the
  // game-cells view has nothing to show without one.
  void ensureResult();
  // Runs a scheduled check at once and blocks until the newest request is answered: a picture of
  // the window shows the result rather than "Checking…".
  void finishPending();

  // The last accepted result for a map, or null.
  const CheckResult* result(const std::string& mapId) const;
  // The game cells of the map's last result, cw x ch pixels in the preview colours; null without one.
  const art::Canvas2D* cellsImage(const Map& map);
  // Forgets every result (another project was installed).
  void clear();

 private:
  void drain();
  void setCheckBadge(const QString& text, const QString& cls);

  struct CachedCells {
    std::shared_ptr<const CheckResult> src;
    art::Canvas2D canvas;
  };

  App& app_;
  QTimer timer_;
  uint64_t seq_ = 0;
  uint64_t answered_ = 0;  // the newest request whose reply came back
  std::map<std::string, std::shared_ptr<const CheckResult>> checks_;
  std::map<std::string, CachedCells> cellsCache_;
  std::unique_ptr<CheckWorker> worker_;  // last: its thread calls back into this object
};

}  // namespace tolva::ui
