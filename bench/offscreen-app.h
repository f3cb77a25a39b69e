// The one QApplication of a window benchmark, on the offscreen platform.
#pragma once

#include <QApplication>

namespace tolva::ui {

// Created on first use and kept to the end: Qt cannot be torn down by static destructors.
inline void startOffscreenApp() {
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tolva-bench";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace tolva::ui
