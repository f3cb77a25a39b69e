// The one window: top bar across the top, then the tool bar, the stage and the sidebar.
#pragma once

#include <QWidget>

namespace tolva::ui {

class BusyOverlay;
class Sidebar;
class Stage;
class Toast;
class TopBar;

inline constexpr char WINDOW_TITLE[] = "Tolva Map Builder";

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow();

  TopBar* topBar() const { return topBar_; }
  QWidget* toolBar() const { return toolBar_; }
  Stage* stage() const { return stage_; }
  Sidebar* sidebar() const { return sidebar_; }
  Toast* toast() const { return toast_; }
  BusyOverlay* busy() const { return busy_; }

 private:
  TopBar* topBar_;
  QWidget* toolBar_;
  Stage* stage_;
  Sidebar* sidebar_;
  Toast* toast_;
  BusyOverlay* busy_;
};

}  // namespace tolva::ui
