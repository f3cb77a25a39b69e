/*
 * Joins the main window, viewport, dialogs, game check, autosave and the registered commands
 * around one open project and the id of the map being viewed. One renderer and one Tolva layer are
 * cached per map id and rebuilt when the Map behind that id changes. Edits arrive through
 * touched() and vectorsChanged(), which invalidate those caches and then call markEdited() to
 * schedule the autosave and the check. A 16 ms timer runs frame(), which updates the renderers and
 * redraws only when something changed or the viewport asked. Commands are stored by id; runCommand
 * turns their exceptions into toasts.
 */
#include "ui/app/app.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "art/canvas-text.h"
#include "core/document/catalog.h"
#include "core/document/error.h"
#include "core/procgen/procgen.h"
#include "render/renderer.h"
#include "ui/chrome/app-icon.h"
#include "ui/files/autosave.h"
#include "ui/chrome/busy-overlay.h"
#include "ui/panels/check-panel.h"
#include "ui/panels/map-panel.h"
#include "ui/chrome/dialogs.h"
#include "ui/files/art-export.h"
#include "ui/files/vtt-export.h"
#include "ui/files/file-commands.h"
#include "ui/app/fonts.h"
#include "ui/view/game-check.h"
#include "ui/panels/help-panel.h"
#include "ui/chrome/main-window.h"
#include "ui/chrome/shell-style.h"
#include "ui/view/stage.h"
#include "ui/chrome/toast.h"
#include "ui/view/tolva-layer.h"
#include "ui/panels/tool-panel.h"
#include "ui/tools/tools.h"
#include "ui/app/map-commands.h"
#include "ui/app/town-commands.h"
#include "ui/app/world-commands.h"

namespace tolva::ui {

namespace {

// The length is passed explicitly, so the view need not be null-terminated.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// One frame per display refresh at 60 Hz; an idle pass costs a few flag checks.
constexpr int FRAME_MS = 16;
// hintDeeper shows its toast at most once within this many clock milliseconds.
constexpr double HINT_INTERVAL_MS = 5000;

const std::vector<std::pair<QString, std::string>>& importItems() {
  // Label and command id; menuFrom shows an item only once its command has been registered.
  static const std::vector<std::pair<QString, std::string>> items{
      {QObject::tr("Tolva Map PNG / picture → new world map…"), "importWorld"},
      {QObject::tr("Reference image (trace over it)…"), "importReference"},
      {QObject::tr("Custom stamp image…"), "importStamp"},
      {QObject::tr("Sample atlas (world → region → town → battle map)"), "openSample"},
      {QObject::tr("Recover an autosave…"), "recoverAutosave"},
  };
  return items;
}

const std::vector<std::pair<QString, std::string>>& exportItems() {
  static const std::vector<std::pair<QString, std::string>> items{
      {QObject::tr("Tolva Map PNG…"), "exportTolva"},
      {QObject::tr("Labels sidecar JSON"), "exportSidecar"},
      {QObject::tr("Art PNG of this map…"), "exportArt"},
      {QObject::tr("Battle map for Foundry VTT (.dd2vtt)…"), "exportVtt"},
      {QObject::tr("Project file (.tolvamap.json)"), "saveProjectAs"},
  };
  return items;
}

}  // namespace

// The viewport must exist before the stage's frame source reads its canvas, and the frame loop
// starts last, once every command is registered.
App::App(Clock clock) : clock_(std::move(clock)), window_(std::make_unique<MainWindow>()) {
  // Without a QApplication (qApp null) the font and stylesheet are left alone.
  if (qApp) {
    QFont font = QApplication::font();
    font.setPixelSize(13);
    QApplication::setFont(font);
    qApp->setStyleSheet(shellStyleSheet());
  }
  window_->setWindowIcon(appIcon());
  view_ = std::make_unique<Viewport>(window_->stage(), *this);
  window_->stage()->setFrameSource([this]() -> const QImage& { return view_->canvas().image(); });
  dialogs_ = std::make_unique<NativeDialogs>(window_.get());
  check_ = std::make_unique<GameCheck>(*this);
  autosave_ = std::make_unique<Autosave>(*this);
  // Each addCommand refreshes the top bar, so the buttons follow the commands as they are
  // registered.
  registerFileCommands(*this);
  registerWorldCommands(*this);
  registerMapCommands(*this);
  registerTownCommands(*this);
  registerArtExport(*this);
  registerVttExport(*this);
  bindTopbar();
  bindInput();
  buildSidebar();
  buildViewModes();
  updateTopBar();
  connect(&loop_, &QTimer::timeout, this, &App::frame);
  loop_.start(FRAME_MS);
}

App::~App() {
  loop_.stop();
  // Before any member goes: the window's destructor sends its stage events, and this filter must
  // not take them for a window that is half gone.
  if (qApp) qApp->removeEventFilter(this);
  window_->stage()->removeEventFilter(this);
}

// Opens the given project, else the autosaved session, else a blank planet world; any exception in
// these falls back to a generated world with seed 7.
void App::boot(std::optional<Project> opened) {
  busy(tr("Loading…"));
  try {
    if (opened) {
      setProject(std::move(*opened));
    } else if (std::optional<SavedSession> saved = autosave_->load()) {
      setProject(std::move(saved->project), saved->mapId);
      toast(tr("Restored your last session (autosaved on this computer)."));
    } else {
      MapParams world;
      world.name = "New world";
      world.level = Level::World;
      world.mode = Mode::Planet;
      world.W = 2048;
      world.fill = T::OCEAN;
      setProject(createProject(createMap(world)));
      toast(hasCommand("openSample")
                ? tr("A blank world to start from. New makes other kinds of map; Import → Sample atlas shows a "
                     "finished example.")
                : tr("A blank world to start from. New makes other kinds of map."));
    }
  } catch (const std::exception& e) {
    qWarning("start-up failed: %s", e.what());
    GenOptions fallback;
    fallback.seed = 7;
    setProject(createProject(generateWorld(fallback)));
  }
  // The busy overlay is hidden on both the normal and the fallback path.
  busyOff();
  // Told last, so no start-up message covers it.
  if (const QString notice = autosave_->takeNotice(); !notice.isEmpty()) toast(notice);
  // Runs after the project is set, so the renderers it touches exist.
  fontsLoaded();
}

void App::fontsLoaded() {
  registerEmbeddedFonts();
  art::resetFontCache();
  view_->clearTextCache();
  // Pictures with lettering are drawn again in the registered faces.
  for (auto& [id, cached] : renderers_) ++cached.art->version;
  view_->needs = true;
}

// --- state -------------------------------------------------------------------------------------

Map* App::map() { return project_ && mapId ? project_->find(*mapId) : nullptr; }
// Null with no project, no map id, or an id the project does not hold.
const Map* App::map() const { return project_ && mapId ? project_->find(*mapId) : nullptr; }

void App::setProject(Project project, std::optional<std::string> id) {
  // The project being replaced keeps its unsaved edits among the autosaves to recover, even when
  // the same project comes back from its file.
  if (edited && project_) autosave_->keepAside();
  // Cached renderers and layers refer to maps of the old project, so they must go before project_
  // is replaced.
  tolvaLayers_.clear();
  renderers_.clear();
  check_->clear();
  history.clear();
  project_ = std::make_unique<Project>(std::move(project));
  // With no id the project's root map is entered; enterMap throws on an unknown id.
  enterMap(id.value_or(project_->rootId));
  markEdited(false);
}

void App::enterMap(const std::string& id, std::optional<Camera> cam) {
  const Map* m = project_ ? project_->find(id) : nullptr;
  // Throws before any state changes, so a bad id leaves the current map as it was.
  if (!m) throw Error("There is no map " + id + " in this project.");
  // An unfinished history step is committed to the map being left.
  if (history.active()) history.commit();
  for (const Tool& t : TOOLS)
    if (t.cancel) t.cancel();
  mapId = id;
  selection.reset();
  // A tool the new map does not offer falls back to the brush.
  if (!offers(*m, tool)) tool = "brush";
  // Maps that are not Tolva maps have only the art view.
  if (!isTolvaMap(*m) || !viewModeAvailable(view_->mode)) view_->mode = ViewMode::art;

  const StampKind* kind = stampKind(opts.stampKind);
  // Battle maps need a stamp kind that is not overland-only (else "tree"); other maps need one
  // that is not battle-only (else "castle").
  if (isBattle(*m)) {
    if (!kind || kind->scope == StampScope::overland) opts.stampKind = "tree";
  } else if (kind && kind->scope == StampScope::battle) {
    opts.stampKind = "castle";
  }

  if (cam) {
    view_->cam = *cam;
    view_->needs = true;
  } else {
    view_->fit();
  }
  // A Tolva view is built at once so the first frame has it.
  if (view_->mode != ViewMode::art) tolvaLayer(*m).update(true);
  buildToolbar();
  buildSidebar();
  buildCrumbs();
  buildViewModes();
  updateTopBar();
  if (isTolvaMap(*m)) check_->scheduleCheck(GameCheck::ENTER_MS);
}

void App::touched(const MaybeRect& rect) {
  // A null rectangle is ignored entirely: no invalidation, no history touch and no edit mark.
  if (!rect) return;
  if (const Map* m = map()) {
    if (render::RasterArt* art = renderer(*m)) art->invalidate(rect);
    if (isTolvaMap(*m)) tolvaLayer(*m).invalidate();
  }
  history.touch(rect);
  markEdited();
}

void App::vectorsChanged(std::string_view kind) {
  const Map* m = map();
  // Markers and paths redraw the Tolva layer; "decor" or "all" repaints the renderer fully; any
  // other kind only marks the project edited.
  if (m && isTolvaMap(*m) && (kind == "marker" || kind == "path" || kind == "all")) tolvaLayer(*m).invalidate();
  if (render::RasterArt* art = m ? renderer(*m) : nullptr; art && (kind == "decor" || kind == "all"))
    art->invalidateAll();
  markEdited();
  if (selection) refreshProps();
}

void App::markEdited(bool e) {
  view_->needs = true;
  // Clearing the flag updates the title, and refreshes the status only when autosave reports a
  // failure.
  if (!e) {
    edited = false;
    updateTitle();
    if (!autosave_->failure().isEmpty()) refreshStatus();
    return;
  }
  const bool first = !edited;
  edited = true;
  updateTitle();
  // The status line is refreshed only on the first edit after a clean state, while the check and
  // autosave are rescheduled on every edit.
  if (first && !autosave_->failure().isEmpty()) refreshStatus();
  if (const Map* m = map(); m && isTolvaMap(*m)) check_->scheduleCheck();
  autosave_->schedule();
  updateUndoButtons();
}

// Asks only when there are unsaved edits in an open project; otherwise it proceeds.
bool App::confirmReplace(const QString& question) { return !edited || !project_ || dialogs_->confirm(question); }

TolvaLayer& App::tolvaLayer(const Map& m) {
  CachedLayer& cached = tolvaLayers_[m.id];
  // The same id may belong to a new Map object after a reload, so the pointer is compared as well.
  if (!cached.layer || cached.map != &m) cached = {&m, std::make_unique<TolvaLayer>(m, clock_)};
  return *cached.layer;
}

render::RasterArt* App::renderer(const Map& m) {
  Map* own = project_ ? project_->find(m.id) : nullptr;
  // A map not owned by the open project (such as a copy) gets no renderer.
  if (own != &m) return nullptr;
  CachedRenderer& cached = renderers_[m.id];
  // The lookup asks whichever project is open when it draws.
  if (!cached.art || cached.map != own)
    cached = {own, render::rendererFor(*own, clock_, [this](std::string_view id) {
                // The lambda captures this, not the project, so it reads project_ at the moment of
                // drawing.
                return project_ ? project_->findAsset(id) : nullptr;
              })};
  return cached.art.get();
}

bool App::updateRenderers() {
  bool changed = false;
  for (auto it = renderers_.begin(); it != renderers_.end();) {
    // A renderer reads its map by reference: one whose map was removed or replaced must go first.
    if (!project_ || project_->find(it->first) != it->second.map) {
      it = renderers_.erase(it);
      continue;
    }
    // update() is called before the ||, so every renderer updates even once changed is true.
    if (it->second.art) changed = it->second.art->update() || changed;
    ++it;
  }
  return changed;
}

void App::setStyle(const std::string& style, bool all) {
  Map* current = map();
  if (!current) return;
  std::vector<Map*> maps;
  if (all) {
    for (const auto& m : project_->maps) maps.push_back(m.get());
  } else {
    maps.push_back(current);
    // For a battle map, every battle map below it also takes the style, found depth-first through
    // a stack of children.
    if (isBattle(*current))
      for (std::vector<Map*> open = childrenOf(*project_, current->id); !open.empty();) {
        Map* m = open.back();
        open.pop_back();
        if (isBattle(*m)) maps.push_back(m);
        for (Map* c : childrenOf(*project_, m->id)) open.push_back(c);
      }
  }
  for (Map* m : maps) {
    const auto& styles = isBattle(*m) ? BATTLE_STYLES : OVERLAND_STYLES;
    // Maps whose kind does not list the style are skipped.
    if (std::none_of(styles.begin(), styles.end(), [&](const ArtStyle& s) { return s.key == style; })) continue;
    history.begin(*m);
    m->style = style;
    // Each changed map gets its own "Style" history step.
    history.commit("Style");
    if (render::RasterArt* art = renderer(*m)) art->invalidateAll();
  }
  // A new style is seen only in the art view, so the view switches to it.
  if (view_->mode != ViewMode::art) view_->mode = ViewMode::art;
  buildViewModes();
  markEdited();
}

double App::pathWidth() const {
  // An explicit width wins. On a Tolva map with cellPx 4, a river is 4 * 1.1 = 4.4 and a wall
  // max(2, 2.4) = 2.4; elsewhere fixed widths are used.
  if (opts.pathWidth > 0) return opts.pathWidth;
  const std::string& kind = opts.pathKind;
  const Map* m = map();
  if (m && isTolvaMap(*m)) return std::max(2.0, cellPx(*m) * (kind == "river" ? 1.1 : kind == "wall" ? 0.6 : 1));
  return kind == "river" ? 6 : kind == "wall" ? 3 : 4;
}

void App::hintDeeper() {
  const double now = clock_();
  // hinted holds the time of the last hint; the first call always passes.
  if (hinted && now - *hinted < HINT_INTERVAL_MS) return;
  hinted = now;
  const Map* m = map();
  if (m && isBattle(*m)) {
    toast(tr("Maximum zoom."));
    return;
  }
  const Tool* detail = TOOLS["detail"];
  // The Detail tool is mentioned only when it exists and is built.
  toast(detail && detail->built()
            ? tr("Maximum zoom for this map. Use the Detail map tool (D) to frame an area and keep zooming into it.")
            : tr("Maximum zoom for this map."));
}

// --- views -------------------------------------------------------------------------------------

bool App::viewModeAvailable(ViewMode mode) const {
  const Map* m = map();
  if (!m) return false;
  switch (mode) {
    case ViewMode::tolva:
    case ViewMode::pixels:
      // tolva, pixels and cells exist only on Tolva maps; art exists on any map.
      return isTolvaMap(*m);
    case ViewMode::cells:
      return isTolvaMap(*m);
    case ViewMode::art:
      return true;
  }
  return false;
}

void App::setViewMode(ViewMode mode) {
  const Map* m = map();
  if (!m) return;
  // Only a non-art request on a map without Tolva views gets this toast.
  if (!isTolvaMap(*m) && mode != ViewMode::art) {
    toast(tr("Only the world map exports to Tolva Map."));
    return;
  }
  if (!viewModeAvailable(mode)) return;
  view_->mode = mode;
  // The cells view shows the check's result, so one is made sure to exist.
  if (mode == ViewMode::cells) check_->ensureResult();
  if (mode != ViewMode::art) {
    TolvaLayer& layer = tolvaLayer(*m);
    layer.invalidate();
    layer.update(true);
  }
  buildViewModes();
  view_->needs = true;
}

void App::cycleView() {
  const Map* m = map();
  if (!m || !isTolvaMap(*m)) return;
  // The mode's enum value is taken as its position in VIEW_MODES; from position 3 of 4 the search
  // tries 0, 1 and then 2.
  const size_t at = static_cast<size_t>(view_->mode);
  for (size_t step = 1; step < VIEW_MODES.size(); ++step) {
    const ViewMode next = VIEW_MODES[(at + step) % VIEW_MODES.size()].mode;
    if (viewModeAvailable(next)) {
      setViewMode(next);
      return;
    }
  }
}

// --- chrome ------------------------------------------------------------------------------------

void App::toast(const QString& message) { window_->toast()->showMessage(message); }

void App::busy(const QString& message) { window_->busy()->showMessage(message); }

void App::busyOff() { window_->busy()->hide(); }

void App::setDialogs(std::unique_ptr<Dialogs> dialogs) { dialogs_ = std::move(dialogs); }

std::optional<FormValues> App::form(const QString& title, std::vector<FormField> fields, const QString& ok) {
  return dialogs_->form(title, std::move(fields), ok);
}

std::optional<QString> App::prompt(const QString& title, const QString& value) {
  return dialogs_->prompt(title, value);
}

void App::buildSidebar(std::optional<SideTab> tab) {
  if (tab) sideTab = *tab;
  Sidebar* sidebar = window_->sidebar();
  sidebar->markTab(sideTab);
  // The body is rebuilt from scratch for the chosen tab; the map panel is the default.
  sidebar->setBody(sideTab == SideTab::help    ? helpPanel(toolKeys())
                   : sideTab == SideTab::check ? checkPanel(*this)
                   : sideTab == SideTab::tool  ? toolPanel(*this)
                                               : mapPanel(*this));
}

void App::buildCrumbs() {
  const Map* m = map();
  std::vector<Crumb> crumbs;
  // One look-up table for the walk, so a deep tree costs its depth, not depth x maps.
  std::unordered_map<std::string_view, const Map*> byId;
  if (project_)
    for (const auto& each : project_->maps) byId.emplace(each->id, each.get());
  const auto parentOf = [&](const Map* at) -> const Map* {
    const auto it = at->parentId ? byId.find(*at->parentId) : byId.end();
    return it == byId.end() ? nullptr : it->second;
  };
  // Walks up through the parents; capping crumbs at the number of maps stops a parent cycle from
  // looping forever.
  for (const Map* at = m; at && crumbs.size() <= byId.size(); at = parentOf(at)) {
    const std::string id = at->id;
    // Each crumb is inserted at the front, so the root comes first; the id is copied for the click
    // handler.
    crumbs.insert(crumbs.begin(), {qs(levelInfo(at->level).name), qs(at->name), at == m, [this, id] { enterMap(id); }});
  }
  window_->topBar()->setCrumbs(crumbs);
  updateTitle();
}

void App::updateTitle() {
  const Map* m = map();
  const QString title = m ? qs(m->name) + QStringLiteral(" · ") + WINDOW_TITLE : QString(WINDOW_TITLE);
  // A bullet before the title marks unsaved edits.
  window_->setWindowTitle(edited ? QStringLiteral("• ") + title : title);
}

void App::buildViewModes() {
  std::vector<ViewModeButton> buttons;
  for (const ViewModeInfo& v : VIEW_MODES) {
    const ViewMode mode = v.mode;
    buttons.push_back({qs(v.name), qs(v.tooltip), view_->mode == mode, viewModeAvailable(mode),
                       [this, mode] { setViewMode(mode); }});
  }
  window_->topBar()->setViewModes(buttons);

  QComboBox* style = window_->topBar()->styleChoice();
  // The box's signals are held while its list is rebuilt and its current index set.
  const QSignalBlocker quiet(style);
  style->clear();
  const Map* m = map();
  if (m) {
    const auto& styles = isBattle(*m) ? BATTLE_STYLES : OVERLAND_STYLES;
    auto* items = qobject_cast<QStandardItemModel*>(style->model());
    for (const ArtStyle& s : styles) {
      style->addItem(qs(s.name), qs(s.key));
      // Styles the renderer does not draw yet stay listed but cannot be chosen.
      const bool drawn = render::drawsStyle(*m, s.key);
      // Without a standard item model no entry is disabled.
      if (items) items->item(style->count() - 1)->setEnabled(drawn);
      if (s.key == m->style) style->setCurrentIndex(style->count() - 1);
    }
  }
  style->setEnabled(m != nullptr);
}

void App::updateTopBar() {
  TopBar* bar = window_->topBar();
  const std::pair<const char*, const char*> buttons[] = {
      {"btn-new", "newProject"}, {"btn-open", "openProject"}, {"btn-save", "saveProject"}};
  // File buttons are enabled only when their commands are registered.
  for (const auto& [button, command] : buttons) bar->button(button)->setEnabled(hasCommand(command));
  updateUndoButtons();
  const Map* m = map();
  // Going up needs both a parent map and the registered command.
  bar->button("btn-up")->setEnabled(m && m->parentId && hasCommand("zoomOutToParent"));
  bar->button("btn-import")->setEnabled(!importMenu().empty());
  bar->button("btn-export")->setEnabled(!exportMenu().empty());
}

void App::bindTopbar() {
  TopBar* bar = window_->topBar();
  const std::pair<const char*, const char*> commands[] = {
      {"btn-new", "newProject"}, {"btn-open", "openProject"}, {"btn-save", "saveProject"},
      {"btn-undo", "undo"},      {"btn-redo", "redo"},        {"btn-up", "zoomOutToParent"},
  };
  for (const auto& [button, command] : commands)
    connect(bar->button(button), &QPushButton::clicked, this, [this, id = command] { runCommand(id); });
  connect(bar->button("btn-import"), &QPushButton::clicked, this,
          [this, bar] { popupMenu(bar->button("btn-import"), importMenu()); });
  connect(bar->button("btn-export"), &QPushButton::clicked, this,
          [this, bar] { popupMenu(bar->button("btn-export"), exportMenu()); });
  connect(bar->button("btn-fit"), &QPushButton::clicked, this, [this] { view_->fit(); });
  connect(bar->styleChoice(), &QComboBox::activated, this, [this, bar](int index) {
    // The style key is read from the item's data; setStyle runs only when it differs from the
    // map's.
    const std::string style = bar->styleChoice()->itemData(index).toString().toStdString();
    if (const Map* m = map(); m && m->style != style) setStyle(style);
  });
  for (const SideTabInfo& t : SIDE_TABS)
    connect(window_->sidebar()->tabButton(t.tab), &QPushButton::clicked, this,
            [this, tab = t.tab] { buildSidebar(tab); });
}

// --- commands ----------------------------------------------------------------------------------

void App::addCommand(const std::string& id, std::function<void()> run) {
  // A second registration under the same id replaces the first.
  commands_[id] = std::move(run);
  updateTopBar();
}

bool App::hasCommand(std::string_view id) const { return commands_.find(id) != commands_.end(); }

void App::runCommand(std::string_view id) {
  const auto it = commands_.find(id);
  if (it == commands_.end()) return;
  try {
    it->second();
  } catch (const std::exception& e) {
    // Exceptions from std::exception are logged and shown as a toast; others propagate to the
    // caller.
    qWarning("%.*s failed: %s", static_cast<int>(id.size()), id.data(), e.what());
    toast(QString::fromUtf8(e.what()));
  }
}

std::vector<MenuItem> App::menuFrom(const std::vector<std::pair<QString, std::string>>& items,
                                    const std::function<bool(std::string_view)>& disabled) const {
  std::vector<MenuItem> menu;
  for (const auto& [text, id] : items)
    if (hasCommand(id))
      menu.push_back({text, !disabled(id), [self = const_cast<App*>(this), id = id] { self->runCommand(id); }});
  return menu;
}

std::vector<MenuItem> App::importMenu() const {
  return menuFrom(importItems(), [](std::string_view) { return false; });
}

std::vector<MenuItem> App::exportMenu() const {
  const Map* m = map();
  const bool worldRoot = project_ && isTolvaMap(project_->root());
  const bool battle = m && isBattle(*m);
  return menuFrom(exportItems(), [&](std::string_view id) {
    // Tolva exports need a Tolva root map and VTT export a battle map; the items are shown
    // disabled rather than hidden.
    if (id == "exportTolva" || id == "exportSidecar") return !worldRoot;
    if (id == "exportVtt") return !battle;
    return false;
  });
}

// --- frame loop --------------------------------------------------------------------------------

bool App::frame() {
  // Renderers are updated first on every tick, so pending shading happens even on frames where
  // nothing is redrawn.
  bool changed = updateRenderers();
  const Map* m = map();
  if (m && view_->mode != ViewMode::art && isTolvaMap(*m)) changed = tolvaLayer(*m).update() || changed;
  // Nothing is drawn without a project, or when nothing changed and the viewport did not ask for a
  // frame.
  if (!project_ || !(changed || view_->needs)) return false;
  view_->needs = false;
  // The camera may have moved under a still pointer (fit, wheel, keys): the point under it and the
  // zoom in the status line follow.
  if (input_.hover) {
    // The map point under the pointer is recomputed from the stored screen position.
    view_->mouse = view_->toMap(input_.hover->x(), input_.hover->y());
    updateStatus(view_->mouse);
  }
  view_->render();
  window_->stage()->update();
  return true;
}

// --- input -------------------------------------------------------------------------------------

bool App::eventFilter(QObject* watched, QEvent* event) {
  // Stage events go to the stage handler; key presses and releases arriving through the
  // application-wide filter go to the key handler.
  if (watched == window_->stage()) return stageEvent(event);
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) return keyEvent(event);
  return QObject::eventFilter(watched, event);
}

}  // namespace tolva::ui
