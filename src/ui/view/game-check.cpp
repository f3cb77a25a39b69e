/*
 * Debounces checks with a one-shot timer, renders the current world map's canonical picture, and
 * posts a copy to a background worker whose replies are taken on the interface thread. Each
 * request carries a rising sequence number; only a reply matching seq_ is applied, and answered_
 * records that it came back. Accepted results are kept per map id and feed the sidebar badge, the
 * sidebar and the cached game-cells picture.
 */
#include "ui/view/game-check.h"

#include <exception>

#include "core/game/classify.h"
#include "ui/app/app.h"
#include "ui/chrome/main-window.h"
#include "ui/panels/sidebar.h"
#include "ui/view/tolva-layer.h"

namespace tolva::ui {

GameCheck::GameCheck(App& app) : app_(app) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &GameCheck::runCheck);
  // The worker's callback only queues drain on this object's thread; if the worker cannot be made,
  // worker_ stays null and runCheck, drain and finishPending do nothing.
  try {
    // The worker only wakes the interface thread; replies are taken there.
    worker_ = std::make_unique<CheckWorker>(
        [this] { QMetaObject::invokeMethod(this, &GameCheck::drain, Qt::QueuedConnection); });
  } catch (const std::exception& e) {
    qWarning("analysis worker unavailable: %s", e.what());
  }
}

// The worker is destroyed in the body, before the other members and the QObject base are torn
// down, since its callback targets this object.
GameCheck::~GameCheck() { worker_.reset(); }

// start() on a running timer restarts it, so each edit pushes the check back by another ms.
void GameCheck::scheduleCheck(int ms) { timer_.start(ms); }

void GameCheck::runCheck() {
  const Map* map = app_.map();
  if (!map || !isTolvaMap(*map) || !worker_) return;
  // Every edit invalidates the layer, so a fresh one is current: rebuilding it anyway would block
  // the window for nothing (a 4096-wide world takes a noticeable fraction of a second).
  TolvaLayer& layer = app_.tolvaLayer(*map);
  layer.update(true);
  const TolvaImage& image = *layer.out();
  CheckRequest request;
  request.id = ++seq_;
  request.mapId = map->id;
  request.rgba = image.rgba;
  request.W = image.W;
  request.H = image.H;
  request.mode = map->mode;
  request.coverage = coverageOf(*map);
  worker_->post(std::move(request));
  setCheckBadge(QStringLiteral("…"), QString());
}

void GameCheck::ensureResult() {
  const Map* map = app_.map();
  // answered_ < seq_ means a request is still out, so nothing is sent a second time.
  if (!map || result(map->id) || answered_ < seq_) return;
  timer_.stop();
  runCheck();
}

// Stale replies leave answered_ unchanged, so the waiting loop keeps taking replies until the
// newest one arrives.
void GameCheck::finishPending() {
  if (timer_.isActive()) {
    timer_.stop();
    runCheck();
  }
  while (worker_ && answered_ < seq_) onCheck(worker_->wait());
}

void GameCheck::drain() {
  if (!worker_) return;
  while (auto reply = worker_->poll()) onCheck(std::move(*reply));
}

void GameCheck::onCheck(CheckReply reply) {
  if (reply.id != seq_) return;  // a newer request is on its way
  // Set before the error check, so a failed newest request still counts as answered and
  // ensureResult may send a new one.
  answered_ = seq_;
  if (reply.error) {
    qWarning("check failed: %s", reply.error->c_str());
    app_.toast(tr("Check failed, see console"));
    return;
  }
  const int problems = problemCount(reply.result.warnings);
  checks_[reply.mapId] = std::make_shared<const CheckResult>(std::move(reply.result));
  app_.view().needs = true;
  if (problems > 0)
    setCheckBadge(QString::number(problems), QStringLiteral("warn"));
  else
    setCheckBadge(QStringLiteral("✓"), QStringLiteral("ok"));
  if (app_.sideTab == SideTab::check) app_.buildSidebar();
}

void GameCheck::setCheckBadge(const QString& text, const QString& cls) {
  app_.window().sidebar()->setBadge(text, cls);
}

const CheckResult* GameCheck::result(const std::string& mapId) const {
  const auto it = checks_.find(mapId);
  return it == checks_.end() ? nullptr : it->second.get();
}

const art::Canvas2D* GameCheck::cellsImage(const Map& map) {
  const auto found = checks_.find(map.id);
  if (found == checks_.end()) return nullptr;
  const PooledCells& cells = found->second->view.pooled;
  if (cells.cw <= 0 || cells.ch <= 0) return nullptr;
  CachedCells& cached = cellsCache_[map.id];
  // Compares pointers: each accepted result is a new shared object, so the picture is redrawn once
  // per result, at four bytes per cell.
  if (cached.src != found->second) {
    const size_t count = cells.cells.size();
    art::ImageData data;
    data.width = cells.cw;
    data.height = cells.ch;
    data.data.resize(count * 4);
    renderClasses(cells.cells.data(), cells.hints.data(), count, data.data.data());
    cached.canvas.resize(cells.cw, cells.ch);
    cached.canvas.putImageData(data, 0, 0);
    cached.src = found->second;
  }
  return &cached.canvas;
}

void GameCheck::clear() {
  checks_.clear();
  cellsCache_.clear();
}

}  // namespace tolva::ui
