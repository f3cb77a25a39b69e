#include "ui/app/window-main.h"

#include <QApplication>
#include <QBuffer>
#include <QPixmap>

#include "core/error.h"
#include "core/file-io.h"
#include "core/project-file.h"
#include "ui/app/app.h"
#include "ui/files/autosave.h"
#include "platform/durable-file.h"
#include "ui/view/game-check.h"
#include "ui/chrome/main-window.h"

namespace tolva::ui {

namespace {

void identify() {
  QCoreApplication::setApplicationName(WINDOW_TITLE);
  QCoreApplication::setApplicationVersion("0.7.0");
  QCoreApplication::setOrganizationDomain("tolva.map");
  QGuiApplication::setDesktopFileName("map.tolva.MapBuilder");
}

}  // namespace

int runWindow(int argc, char** argv) {
  QApplication qt(argc, argv);
  identify();
  App app;
  app.window().show();
  app.boot();
  return QApplication::exec();
}

void runScreenshot(const ScreenshotRequest& request) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw Error("the screenshot needs the widget application");
  std::optional<ViewMode> view;
  if (request.view && !(view = viewModeFromId(*request.view))) throw Error("unknown view " + *request.view);
  std::optional<SideTab> tab;
  if (request.tab && !(tab = sideTabFromId(*request.tab))) throw Error("unknown tab " + *request.tab);
  std::optional<Project> project;
  if (request.project) {
    const std::string text = readFile(*request.project);
    try {
      project = parseProject(text);
    } catch (const std::exception& e) {
      throw Error("Could not open " + fileName(*request.project) + ": " + e.what());
    }
  }

  identify();
  App app;
  MainWindow& window = app.window();
  window.setMinimumSize(0, 0);  // a picture may be smaller than a window is allowed to be
  window.resize(request.width, request.height);
  window.show();
  app.autosave().setStorePath(std::nullopt);  // a picture never restores or writes the user's session
  app.boot(std::move(project));
  if (view) {
    if (!app.viewModeAvailable(*view))
      throw Error("the " + *request.view + " view is not available for " + app.map()->name);
    app.setViewMode(*view);
  }
  if (tab) app.buildSidebar(tab);
  app.gameCheck().finishPending();
  QCoreApplication::processEvents();
  app.view().needs = true;
  app.frame();
  const QImage picture = window.grab().toImage();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) throw Error("could not encode the window's picture");
  platform::writeFileDurably(request.out, std::string_view(png.constData(), static_cast<size_t>(png.size())));
}

}  // namespace tolva::ui
