// The sidebar: the tab row (Tool, Map, Check with its badge, Help) over a scrolling body.
#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <string_view>

class QLabel;
class QPushButton;
class QScrollArea;

namespace tolva::ui {

enum class SideTab { tool, map, check, help };

struct SideTabInfo {
  SideTab tab;
  std::string_view id;
  std::string_view label;
};

inline constexpr std::array<SideTabInfo, 4> SIDE_TABS{{
    {SideTab::tool, "tool", "Tool"},
    {SideTab::map, "map", "Map"},
    {SideTab::check, "check", "Check"},
    {SideTab::help, "help", "Help"},
}};

std::optional<SideTab> sideTabFromId(std::string_view id);

class Sidebar : public QWidget {
  Q_OBJECT
 public:
  explicit Sidebar(QWidget* parent);

  QPushButton* tabButton(SideTab tab) const;
  QLabel* checkBadge() const { return badge_; }
  // Marks the open tab's button.
  void markTab(SideTab tab);
  // Replaces the body's content and keeps the scroll position it had.
  void setBody(QWidget* content);
  QWidget* body() const;
  // The badge's text and its class (`warn`, `ok` or none).
  void setBadge(const QString& text, const QString& cls);

 private:
  std::array<QPushButton*, 4> tabs_{};
  QLabel* badge_;
  QScrollArea* scroll_;
};

}  // namespace tolva::ui
