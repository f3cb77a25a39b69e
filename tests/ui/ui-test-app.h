// The one QApplication of a ui test executable, on the offscreen platform. It is never destroyed:
// at exit Qt's own thread storage is gone before static destructors would run.
#pragma once

#include <QApplication>

namespace tolva::ui::test {

inline QApplication& app() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "ui_test";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

}  // namespace tolva::ui::test
