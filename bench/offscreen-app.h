// The one Qt application of a benchmark, on the offscreen platform: a QApplication for window
// benchmarks, a QGuiApplication where only pictures and fonts are needed.
#pragma once

#include <QGuiApplication>

namespace tolva::ui {

// Created on first use and kept to the end: Qt cannot be torn down by static destructors.
template <class Application>
void startOffscreenApp() {
  if (QGuiApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tolva-bench";
  static char* argv[] = {name, nullptr};
  new Application(argc, argv);
}

}  // namespace tolva::ui
