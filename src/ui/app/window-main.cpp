/*
 * Starts the interactive window, or renders one picture of it to a PNG file. runWindow installs a
 * message handler only while QApplication is constructed, so a platform that cannot open prints
 * one line and exits with status 1. runScreenshot checks the view, tab and project file before any
 * window exists. It then boots an App with no session store, forces one frame and writes the
 * grabbed image durably.
 */
#include "ui/app/window-main.h"

#include <QApplication>
#include <QBuffer>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "core/document/error.h"
#include "core/document/file-io.h"
#include "core/document/project-file.h"
#include "platform/durable-file.h"
#include "ui/app/app.h"
#include "ui/files/autosave.h"
#include "ui/view/game-check.h"
#include "ui/chrome/main-window.h"

namespace tolva::ui {

namespace {

// Both entry points call this after the QApplication exists.
void identify() {
  QCoreApplication::setApplicationName(WINDOW_TITLE);
  QCoreApplication::setApplicationVersion("0.7.0");
  QCoreApplication::setOrganizationDomain("tolva.map");
  QGuiApplication::setDesktopFileName("map.tolva.MapBuilder");
}

// Qt gives up on a platform it cannot open (no display) with a fatal message and an abort. The
// window reports it in one line instead: the platform's own complaint when it gave one, which is
// held back until then.
QString& platformComplaint() {
  static QString complaint;
  return complaint;
}

// qt.qpa messages are held back, keeping the first line of the latest non-debug one. A fatal
// message prints that held complaint, or its own first line, then _Exit(1) ends the process
// without running destructors or exit handlers. Everything else goes straight to stderr.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    const QString reason = !platformComplaint().isEmpty() ? platformComplaint() : message.section('\n', 0, 0);
    std::fprintf(stderr, "error while running %s: %s\n", WINDOW_TITLE, reason.trimmed().toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
  }
  const QString category = QString::fromLatin1(context.category ? context.category : "");
  if (category.startsWith("qt.qpa")) {
    if (type != QtDebugMsg) platformComplaint() = message.section('\n', 0, 0);
    return;
  }
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int runWindow(int argc, char** argv) {
  const QtMessageHandler previous = qInstallMessageHandler(startupMessages);
  QApplication qt(argc, argv);
  // The previous handler returns once construction succeeds, so later messages are not filtered.
  qInstallMessageHandler(previous);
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
  // An unknown view or tab throws before any project is read or window made.
  if (request.view && !(view = viewModeFromId(*request.view))) throw Error("unknown view " + *request.view);
  std::optional<SideTab> tab;
  if (request.tab && !(tab = sideTabFromId(*request.tab))) throw Error("unknown tab " + *request.tab);
  std::optional<Project> project;
  if (request.project) {
    const std::string text = readFile(*request.project);
    try {
      project = parseProject(text);
    } catch (const std::exception& e) {
      // Parse failures are rethrown with the file's name.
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
  // Pending game checks, queued events and one forced frame all run first, so the grab shows the
  // finished state.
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
