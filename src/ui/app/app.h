// The one application object: the open project and current map, tool options and view switches,
// the per-map caches, the facade tools and the viewport call, and the once-per-frame loop.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/doc.h"
#include "core/document/history.h"
#include "core/procgen/noise.h"
#include "render/raster-art.h"
#include "ui/app/clock.h"
#include "ui/chrome/form-dialog.h"
#include "ui/app/input.h"
#include "ui/tools/selection.h"
#include "ui/panels/sidebar.h"
#include "ui/chrome/top-bar.h"
#include "ui/view/view-mode.h"
#include "ui/view/viewport.h"

class QKeyEvent;
class QMouseEvent;

namespace tolva::ui {

class Autosave;
class Dialogs;
class GameCheck;
class MainWindow;
class TolvaLayer;
struct Tool;

// Every tool option, shared by all maps and never saved in the project.
struct Options {
  std::string feature = "land";
  std::string material = "grass";
  std::string dungeonTheme = "classic";
  double size = 14;
  std::string protect = "none";
  std::string eraseTo = "ocean";
  std::string shape = "ellipse";
  std::string pathKind = "road";
  double pathWidth = 0;  // 0 = automatic
  std::string tier = "town";
  std::string poiIcon = "ruin";
  std::string stampKind = "castle";
  double stampScale = 1;
  double stampRot = 0;
  bool stampJitter = true;
  std::string brushShape = "round";
  std::string brushMode = "paint";
  int biome = 2;
  bool biomeFill = false;
  double density = 0.35;
  bool stampScatter = false;
  double stampSpacing = 1.1;
  std::string townSize = "village";
  std::string townWalls = "auto";
  bool townFields = true;
  std::optional<std::string> stampAsset;
  std::string tokenLabel = "A";
  std::string tokenColor = "#b5332e";
  std::string labelStyle = "region";
  double labelSize = 28;
  double hintSize = 2;
  bool hintErase = false;
  std::string roomFloor = "stone";
  int wall = 1;
  bool wallErase = false;
  bool snap = true;
};

// What the viewport shows; never saved.
struct Layers {
  bool paths = true, markers = true, stamps = true, labels = true, decor = true, grid = true, children = true;
  bool vtt = false;
};

struct Settings {
  bool autoDive = true;  // scroll-zoom dives into and out of detail maps
};

class App : public QObject {
  Q_OBJECT
 public:
  // Builds the window, the viewport and the input bindings and starts the frame loop.
  // `clock` is the monotonic millisecond clock (tests drive their own).
  explicit App(Clock clock = steadyClock());
  ~App() override;

  // Start-up: installs `opened` (a project given on the command line) or else the first-run
  // blank world with its toast, then registers the embedded fonts.
  void boot(std::optional<Project> opened = std::nullopt);

  MainWindow& window() { return *window_; }
  Viewport& view() { return *view_; }

  // --- state
  Project* project() { return project_.get(); }
  const Project* project() const { return project_.get(); }
  Map* map();
  const Map* map() const;
  std::optional<std::string> mapId;
  std::string tool = "brush";
  Options opts;
  Layers layers;
  Settings settings;
  SideTab sideTab = SideTab::tool;
  bool edited = false;
  // Clock time of the last maximum-zoom hint.
  std::optional<double> hinted;
  // The file the project was last opened from or saved to; the last file picked in a dialog.
  std::optional<std::string> filePath;
  std::optional<std::string> lastOpenedPath;
  // The shell's random source for commands, seeded from the wall clock's low 24 bits.
  Mulberry32 random{static_cast<double>(QDateTime::currentMSecsSinceEpoch() & 0xffffff)};

  // --- facade
  void setProject(Project project, std::optional<std::string> mapId = std::nullopt);
  void enterMap(const std::string& id, std::optional<Camera> cam = std::nullopt);
  void touched(const MaybeRect& rect);
  // `marker`, `path`, `label`, `stamp`, `room`, `decor`, `all` or `none`.
  void vectorsChanged(std::string_view kind);
  void markEdited(bool edited = true);
  // Before the open project is replaced: true when it has no unsaved edits or the user agrees.
  bool confirmReplace(const QString& question);
  TolvaLayer& tolvaLayer(const Map& map);
  // The art renderer of a map of this project, made on first use and remade when the map record
  // was replaced; nothing for a map that has none yet (battle maps).
  render::RasterArt* renderer(const Map& map);
  // Gives the current map the style (with its battle-map descendants when it is one), or every map
  // of the project with `all`, as one "Style" edit per map whose kind offers the style.
  void setStyle(const std::string& style, bool all = false);
  double pathWidth() const;
  // The maximum-zoom notice, at most once per 5 seconds.
  void hintDeeper();

  // --- editing: tools, selection, undo
  History history{[this](const std::optional<std::string>& id, const MaybeRect& rect, bool vectors) {
    onHistoryApply(id, rect, vectors);
  }};
  std::optional<Selection> selection;
  bool alt = false;  // Alt was held at the press; tools read it
  const Tool& toolObj() const;
  void setTool(const std::string& id);
  std::optional<Selection> hitTest(Point p) const;
  void select(std::optional<Selection> sel);
  void deleteSelection();
  // A corner handle of the selected room under p.
  std::optional<RoomHandle> roomHandleAt(Point p) const;
  // One undo step changing the room of that id, recorded with the pixels it may bake into.
  void roomEdit(const std::string& roomId, const std::function<void(Map&, Room&)>& change,
                std::string_view label = "Room");
  void addRoomDoor(const std::string& roomId, Point p, bool window = false);
  // Adds a new room as one "Room" undo step and selects it.
  void placeRoom(Room room);
  // Rooms covering these map rectangles changed: re-shade them.
  void roomChanged(std::initializer_list<Rect> rects);
  // After the map is drawn, in map pixels at zoom z.
  void drawSelection(art::Canvas2D& ctx, double z) const;
  // The context menu at a stage position (logical pixels) over map point p.
  void openContextMenu(QPointF at, Point p);
  // The detail map whose frame holds p (the smallest), and entering it.
  const Map* childAt(Point p) const;
  bool diveAt(Point p);
  void updateStatus(std::optional<Point> p);
  // The status line again for the last point it showed.
  void refreshStatus();
  void undo();
  void redo();
  void updateUndoButtons();
  void onHistoryApply(const std::optional<std::string>& mapId, const MaybeRect& rect, bool vectors);
  void buildToolbar();
  // Rebuilds the sidebar when the Tool tab (options and properties) is open.
  void refreshProps();

  // --- views
  bool viewModeAvailable(ViewMode mode) const;
  void setViewMode(ViewMode mode);
  void cycleView();

  // --- background check and autosave
  GameCheck& gameCheck() { return *check_; }
  Autosave& autosave() { return *autosave_; }

  // --- chrome and dialogs
  // Every dialog goes through this service; tests install their own answers.
  Dialogs& dialogs() { return *dialogs_; }
  void setDialogs(std::unique_ptr<Dialogs> dialogs);
  void toast(const QString& message);
  // Covers the stage with `message` (or "Working…") until busyOff; the overlay is painted at once.
  void busy(const QString& message = {});
  void busyOff();
  // Runs `work` behind the busy overlay, which is hidden again however `work` ends.
  template <class Work>
  void runBusy(const QString& message, Work&& work);
  std::optional<FormValues> form(const QString& title, std::vector<FormField> fields,
                                 const QString& ok = QStringLiteral("OK"));
  std::optional<QString> prompt(const QString& title, const QString& value);
  void buildSidebar(std::optional<SideTab> tab = std::nullopt);
  void buildCrumbs();
  // The current map's name, after a leading "• " while there are unsaved edits.
  void updateTitle();
  void buildViewModes();
  void updateTopBar();

  // --- commands: an id names each command the chrome offers; a button or menu item whose
  // command is not registered is disabled or absent.
  void addCommand(const std::string& id, std::function<void()> run);
  bool hasCommand(std::string_view id) const;
  // Runs it; a failure is logged and shown as a toast.
  void runCommand(std::string_view id);
  std::vector<MenuItem> importMenu() const;
  std::vector<MenuItem> exportMenu() const;

  // One pass of the frame loop; true when a frame was drawn.
  bool frame();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct CachedLayer {
    const Map* map;
    std::unique_ptr<TolvaLayer> layer;
  };
  struct CachedRenderer {
    const Map* map;
    std::unique_ptr<render::RasterArt> art;
  };
  // Brings every cached renderer up to date, dropping those whose map left the project; true when
  // any picture changed.
  bool updateRenderers();
  std::vector<MenuItem> menuFrom(const std::vector<std::pair<QString, std::string>>& items,
                                 const std::function<bool(std::string_view)>& disabled) const;
  void bindTopbar();
  void bindInput();
  bool stageEvent(QEvent* event);
  bool keyEvent(QEvent* event);
  bool pressEvent(QMouseEvent* event);
  bool releaseEvent(QMouseEvent* event);
  bool editingKey(QKeyEvent* event);
  // Runs a tool handler; a failure is logged and shown as a toast.
  template <class Call>
  void toolCall(Call&& call);
  bool textInputFocused() const;
  void fontsLoaded();

  Clock clock_;
  std::unique_ptr<Project> project_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<Viewport> view_;
  std::map<std::string, CachedLayer> tolvaLayers_;
  std::map<std::string, CachedRenderer> renderers_;
  std::map<std::string, std::function<void()>, std::less<>> commands_;
  QTimer loop_;
  InputState input_;
  std::optional<Point> statusAt_;
  // After the window: they watch it and reach it until they are gone.
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<GameCheck> check_;
  std::unique_ptr<Autosave> autosave_;
};

template <class Work>
void App::runBusy(const QString& message, Work&& work) {
  struct Hide {
    App& app;
    ~Hide() { app.busyOff(); }
  } hide{*this};
  busy(message);
  work();
}

}  // namespace tolva::ui
