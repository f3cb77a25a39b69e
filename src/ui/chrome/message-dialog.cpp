/*
 * Builds the message box used by alert and confirm: a read-only, frameless, transparent plain-text
 * view above a button box whose accepted and rejected signals close the dialog with the matching
 * result. The text view gets a fixed size, computed once in the constructor from the text and the
 * parent's screen, so text taller than that size scrolls inside the view.
 */
#include "ui/chrome/message-dialog.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace tolva::ui {

namespace {

constexpr int TEXT_WIDTH = 440;

// Falls back from the parent's screen to the primary screen, and to a 1024×768 rectangle when
// neither is known.
QRect availableScreen(const QWidget* parent) {
  const QScreen* screen = parent ? parent->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

MessageDialog::MessageDialog(QWidget* parent, const QString& text, QDialogButtonBox::StandardButtons buttons)
    : QDialog(parent) {
  setObjectName("message");
  setWindowTitle(QApplication::applicationDisplayName());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 16, 18, 14);
  column->setSpacing(12);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName("message-text");
  text_->setReadOnly(true);
  text_->setPlainText(text);
  text_->setFrameShape(QFrame::NoFrame);
  text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->viewport()->setAutoFillBackground(false);
  text_->setStyleSheet("QPlainTextEdit { background: transparent; border: none; }");
  column->addWidget(text_);

  buttons_ = new QDialogButtonBox(buttons, this);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  if (QPushButton* ok = buttons_->button(QDialogButtonBox::Ok)) ok->setDefault(true);
  column->addWidget(buttons_);

  // As tall as the wrapped text, up to the share of the screen left beside the buttons.
  const QRect screen = availableScreen(parent);
  // On a 1920 px wide screen, 0.8 × 1920 − 36 = 1500, so the width stays 440; the 36 px match the
  // left and right margins of 18 each.
  const int width = std::min(TEXT_WIDTH, static_cast<int>(screen.width() * MAX_SCREEN_SHARE) - 36);
  // Words wrap whole where they fit; a run longer than a line breaks anywhere.
  const QFontMetrics metrics = text_->fontMetrics();
  // A height of 2^24 is effectively unbounded, so boundingRect reports the full wrapped height
  // instead of clipping it.
  const QRect area(0, 0, width - 12, 1 << 24);
  // Taking the larger of the two wraps covers text where word wrapping alone would leave an
  // unbroken run wider than the line.
  const int textHeight = std::max(metrics.boundingRect(area, Qt::TextWordWrap, text).height(),
                                  metrics.boundingRect(area, Qt::TextWrapAnywhere, text).height());
  const int minimum = metrics.lineSpacing() + 12;
  // The 42 px are the top and bottom margins (16 + 14) plus the 12 px spacing between the text and
  // the buttons.
  const int room = static_cast<int>(screen.height() * MAX_SCREEN_SHARE) - buttons_->sizeHint().height() - 42;
  // Raising room to at least minimum keeps the clamp's bounds in order on a very short screen,
  // where room could come out below one line.
  text_->setFixedSize(width, std::clamp(textHeight + 12, minimum, std::max(room, minimum)));
  setMaximumSize(static_cast<int>(screen.width() * MAX_SCREEN_SHARE), static_cast<int>(screen.height() * MAX_SCREEN_SHARE));
}

}  // namespace tolva::ui
