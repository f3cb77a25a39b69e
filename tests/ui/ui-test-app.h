// The one QApplication of a ui test executable, on the offscreen platform. It is never destroyed:
// at exit Qt's own thread storage is gone before static destructors would run. Each call also
// gives the next App a data folder of its own.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tolva::ui::test {

// Points the user's data folder at a fresh, empty folder of this test process, so that an App made
// after it starts without an autosave and never touches the user's; all are removed at exit.
inline void useFreshDataFolder() {
  // Never destroyed, so the exit handler can still read it.
  static const std::string* root = [] {
    QTemporaryDir dir(QDir::tempPath() + "/tolva-ui-test-XXXXXX");
    dir.setAutoRemove(false);  // Qt may be gone by the time a static destructor would run
    auto* path = new std::string(dir.path().toStdString());
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*root, ignored);
    });
    return path;
  }();
  static int made = 0;
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(*root + "/" + std::to_string(++made)));
}

inline QApplication& app() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  useFreshDataFolder();
  static int argc = 1;
  static char name[] = "ui_test";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

}  // namespace tolva::ui::test
