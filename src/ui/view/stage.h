// The stage: the surface the viewport's frames are shown on, under the toast and busy overlay.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace tolva::ui {

class Stage : public QWidget {
  Q_OBJECT
 public:
  explicit Stage(QWidget* parent);
  // Where the last frame the viewport drew comes from, sized in device pixels.
  void setFrameSource(std::function<const QImage&()> source) { source_ = std::move(source); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<const QImage&()> source_;
};

}  // namespace tolva::ui
