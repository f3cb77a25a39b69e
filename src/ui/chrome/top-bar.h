// The bar across the top of the window: brand, file and history buttons, the Import and Export
// menus, the breadcrumb trail, the view-mode buttons, the style choice and the fit button.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;

namespace tolva::ui {

// An entry of a drop-down or context menu; a null `run` makes a separator.
struct MenuItem {
  QString text;
  bool enabled = true;
  std::function<void()> run;
};

// Opens a menu of `items` under `anchor` (left edges aligned, 4 px below); it closes on the next
// click anywhere, and choosing an enabled item closes it and runs the item.
QMenu* popupMenu(QWidget* anchor, const std::vector<MenuItem>& items);
// Adds the items to a menu: a separator for an item without a command, else an action.
void addMenuItems(QMenu* menu, const std::vector<MenuItem>& items);

struct Crumb {
  QString level;  // the level's name: caption and tooltip
  QString name;
  bool current = false;
  std::function<void()> enter;
};

struct ViewModeButton {
  QString text, tooltip;
  bool active = false, enabled = true;
  std::function<void()> choose;
};

class TopBar : public QWidget {
  Q_OBJECT
 public:
  explicit TopBar(QWidget* parent);

  // `btn-new`, `btn-open`, `btn-save`, `btn-import`, `btn-export`, `btn-undo`, `btn-redo`,
  // `btn-up`, `btn-fit`.
  QPushButton* button(const char* id) const;
  QComboBox* styleChoice() const { return style_; }

  void setCrumbs(const std::vector<Crumb>& crumbs);
  void setViewModes(const std::vector<ViewModeButton>& modes);

 private:
  QPushButton* addButton(const char* id, const QString& text, const QString& tooltip);

  QHBoxLayout* row_;
  QWidget* crumbs_;
  QWidget* viewModes_;
  QComboBox* style_;
};

}  // namespace tolva::ui
