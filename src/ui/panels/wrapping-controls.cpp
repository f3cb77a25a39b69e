/*
 * Provides a push button whose text wraps and a checkbox row whose text wraps and toggles the box.
 * The button holds a word-wrapping label that lets mouse events through, and it reports its height
 * for a given width so the layout can grow it to fit the wrapped lines. The checkbox row pairs a
 * top-aligned box with a label that toggles the box on a left-button release.
 */
#include "ui/panels/wrapping-controls.h"

#include <QHBoxLayout>
#include <QMouseEvent>

#include "ui/chrome/shell-style.h"

namespace tolva::ui {

namespace {

class ToggleLabel : public QLabel {
 public:
  ToggleLabel(const QString& text, QCheckBox* box, QWidget* parent) : QLabel(text, parent), box_(box) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Only the left button toggles; other buttons do nothing.
    if (e->button() == Qt::LeftButton) box_->toggle();
  }

 private:
  QCheckBox* box_;
};

}  // namespace

WrappingButton::WrappingButton(const QString& text, QWidget* parent)
    : QPushButton(parent), label_(new QLabel(text, this)) {
  // The wrapped label is a separate child, so the button's accessible name is set from the same
  // text.
  setAccessibleName(text);
  label_->setWordWrap(true);
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(Qt::AlignCenter);
  // Clicks go through the label to the button underneath, so the whole face still presses the
  // button.
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(PAD_X, PAD_Y, PAD_X, PAD_Y);
  line->addWidget(label_);
  // Ignored width lets the button take the column's width instead of its text's width; Fixed
  // height with height-for-width makes the layout ask heightForWidth.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// The label wraps within the width less the horizontal padding, and the vertical padding is added
// to its height.
int WrappingButton::heightForWidth(int w) const { return label_->heightForWidth(w - 2 * PAD_X) + 2 * PAD_Y; }

// Before the button has a width, the sidebar width less 28 is used to guess how many lines the
// text needs.
QSize WrappingButton::sizeHint() const { return {0, heightForWidth(width() > 0 ? width() : SIDEBAR_WIDTH - 28)}; }

QWidget* checkRow(QWidget* parent, QCheckBox* box, const QString& text) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  // The row takes over the box as its parent.
  box->setParent(row);
  box->setAccessibleName(text);
  // Top-aligned, so the box stays beside the first line when the text wraps onto several.
  line->addWidget(box, 0, Qt::AlignTop);
  line->addWidget(new ToggleLabel(text, box, row), 1);
  return row;
}

}  // namespace tolva::ui
