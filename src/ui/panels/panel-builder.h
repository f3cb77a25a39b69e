// Building a sidebar panel: a column of labelled controls whose handlers set options or edit the
// document and then rebuild the panel.
#pragma once

#include <QComboBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/game/palette.h"
#include "ui/app/app.h"
#include "ui/panels/panel-label.h"
#include "ui/panels/wrapping-controls.h"

namespace tolva::ui {

// A 14 px square of a colour, as palettes show it.
QLabel* swatchChip(Rgb c, QWidget* parent);
// Marks a button as the chosen one of its row.
void markActive(QWidget* w, bool active);

// One choice of a segmented row or a choice list: the stored value, its text and tooltip.
struct Choice {
  std::string value;
  QString text;
  QString tooltip{};
};

// Sets an option picked in the panel and rebuilds the panel afterwards, once the click that asked
// for it has finished (the rebuild deletes the control).
template <class Set>
void pick(App& app, Set&& set) {
  set();
  QTimer::singleShot(0, &app, [&app] { app.buildSidebar(); });
  app.view().needs = true;
}

// The panel under construction; the controls' handlers outlive it and hold only the application.
class PanelBuilder {
 public:
  PanelBuilder(App& app, QWidget* panel) : app_(app), panel_(panel), column_(panelColumn(panel)) {}
  // Adds to a column the panel already has.
  PanelBuilder(App& app, QWidget* panel, QVBoxLayout* column) : app_(app), panel_(panel), column_(column) {}

  App& app() { return app_; }

  QLabel* text(const QString& text, const char* role = nullptr) {
    auto* l = new QLabel(text, panel_);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    if (role) l->setProperty("role", role);
    column_->addWidget(l);
    return l;
  }

  // A swatch named `objectName` with a note beside it.
  void swatchText(const char* objectName, Rgb colour, const QString& note) {
    auto* row = new QWidget(panel_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel* chip = swatchChip(colour, row);
    chip->setObjectName(objectName);
    auto* l = new QLabel(note, row);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    line->addWidget(chip, 0, Qt::AlignTop);
    line->addWidget(l, 1);
    column_->addWidget(row);
  }

  // A range slider from lo to hi by step; it changes its option as it moves, without a rebuild.
  void slider(const char* option, const QString& label, double lo, double hi, double step, double value,
              std::function<QString(double)> shown, std::function<void(double)> set) {
    auto* row = new QWidget(panel_);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(label, row), 0, 0);
    auto* readout = new QLabel(shown(value), row);
    readout->setObjectName(QStringLiteral("opt-%1-value").arg(option));
    readout->setProperty("role", "dim");
    grid->addWidget(readout, 0, 1, Qt::AlignRight);
    auto* s = new QSlider(Qt::Horizontal, row);
    s->setObjectName(QStringLiteral("opt-%1").arg(option));
    s->setRange(0, static_cast<int>(std::lround((hi - lo) / step)));
    s->setValue(static_cast<int>(std::lround((std::clamp(value, lo, hi) - lo) / step)));
    s->setFocusPolicy(Qt::NoFocus);
    QObject::connect(s, &QSlider::valueChanged, row, [app = &app_, lo, step, shown, set, readout](int v) {
      const double x = lo + v * step;
      set(x);
      readout->setText(shown(x));
      app->view().needs = true;
    });
    grid->addWidget(s, 1, 0, 1, 2);
    column_->addWidget(row);
  }

  void segmented(const char* option, const QString& label, const std::vector<Choice>& choices,
                 const std::string& current, std::function<void(const std::string&)> set) {
    if (!label.isEmpty()) text(label, "dim");
    auto* row = new QWidget(panel_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    for (const Choice& c : choices) {
      auto* b = new QPushButton(c.text, row);
      b->setObjectName(QStringLiteral("opt-%1-%2").arg(option, QString::fromStdString(c.value)));
      b->setToolTip(c.tooltip);
      b->setFocusPolicy(Qt::NoFocus);
      b->setStyleSheet("QPushButton { border-radius: 0; padding: 4px 2px; }");
      // The row shares the panel's width rather than widening the panel.
      b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      b->setMinimumWidth(0);
      markActive(b, c.value == current);
      QObject::connect(b, &QPushButton::clicked, row,
                       [app = &app_, set, value = c.value] { pick(*app, [&] { set(value); }); });
      line->addWidget(b, 1);
    }
    column_->addWidget(row);
  }

  void choice(const char* option, const QString& label, const std::vector<Choice>& choices, const std::string& current,
              std::function<void(const std::string&)> set) {
    text(label, "dim");
    auto* box = new QComboBox(panel_);
    box->setObjectName(QStringLiteral("opt-%1").arg(option));
    for (const Choice& c : choices) {
      box->addItem(c.text, QString::fromStdString(c.value));
      if (c.value == current) box->setCurrentIndex(box->count() - 1);
    }
    QObject::connect(box, &QComboBox::activated, box, [app = &app_, box, set](int index) {
      const std::string value = box->itemData(index).toString().toStdString();
      pick(*app, [&] { set(value); });
    });
    column_->addWidget(box);
  }

  void checkbox(const char* option, const QString& label, bool value, std::function<void(bool)> set) {
    auto* box = new QCheckBox;
    box->setObjectName(QStringLiteral("opt-%1").arg(option));
    box->setChecked(value);
    box->setFocusPolicy(Qt::NoFocus);
    QObject::connect(box, &QCheckBox::toggled, box, [app = &app_, set](bool on) { pick(*app, [&] { set(on); }); });
    column_->addWidget(checkRow(panel_, box, label));
  }

  // A palette button: a swatch, a name and, for the first nine, a number key.
  void paletteEntry(QGridLayout* grid, int row, const QString& name, const QString& objectName, Rgb swatch,
                    const QString& tooltip, int key, bool chosen, std::function<void()> set) {
    auto* b = new QPushButton(grid->parentWidget());
    b->setObjectName(objectName);
    b->setToolTip(tooltip);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(
        "QPushButton { text-align: left; padding: 3px 6px; }"
        "QPushButton[active=\"true\"] { border-color: #d9a441; }");
    auto* line = new QHBoxLayout(b);
    line->setContentsMargins(6, 2, 6, 2);
    line->setSpacing(7);
    QLabel* chip = swatchChip(swatch, b);
    auto* label = new QLabel(name, b);
    line->addWidget(chip);
    line->addWidget(label, 1);
    if (key > 0) {
      auto* k = new QLabel(QString::number(key), b);
      k->setProperty("role", "dim");
      line->addWidget(k);
    }
    for (QLabel* l : {chip, label}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    b->setMinimumHeight(line->sizeHint().height());
    markActive(b, chosen);
    QObject::connect(b, &QPushButton::clicked, b, [app = &app_, set] { pick(*app, set); });
    grid->addWidget(b, row, 0);
  }

  QGridLayout* palette() {
    auto* box = new QWidget(panel_);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3);
    column_->addWidget(box);
    return grid;
  }

  // A push button; `danger` marks one that destroys something.
  QPushButton* button(const QString& objectName, const QString& label, std::function<void()> run,
                      bool danger = false) {
    auto* b = new WrappingButton(label, panel_);
    b->setObjectName(objectName);
    b->setFocusPolicy(Qt::NoFocus);
    if (danger) b->setProperty("danger", true);
    QObject::connect(b, &QPushButton::clicked, b, [app = &app_, run] { pick(*app, run); });
    column_->addWidget(b);
    return b;
  }

  // A number field from lo to hi by step, showing 3 decimals; applies when it is left.
  void number(const char* name, const QString& label, double lo, double hi, double step, double value,
              std::function<void(double)> apply) {
    text(label, "dim");
    auto* box = new QDoubleSpinBox(panel_);
    box->setObjectName(QStringLiteral("prop-%1").arg(name));
    box->setRange(lo, hi);
    box->setSingleStep(step);
    box->setDecimals(3);
    box->setValue(value);
    box->setKeyboardTracking(false);
    QObject::connect(box, &QDoubleSpinBox::editingFinished, box, [app = &app_, box, apply] {
      const double v = box->value();
      pick(*app, [&] { apply(v); });
    });
    column_->addWidget(box);
  }

  // A line of text under its label; the caller decides when it applies.
  QLineEdit* line(const QString& objectName, const QString& label, const QString& value) {
    text(label, "dim");
    auto* edit = new QLineEdit(value, panel_);
    edit->setObjectName(objectName);
    column_->addWidget(edit);
    return edit;
  }

  // A text field that applies when it is left with a changed text.
  void textField(const QString& objectName, const QString& label, const QString& value,
                 std::function<void(const QString&)> apply) {
    QLineEdit* edit = line(objectName, label, value);
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [app = &app_, edit, value, apply] {
      const QString v = edit->text();
      if (v != value) pick(*app, [&] { apply(v); });
    });
  }

  // A button showing a "#rrggbb" colour that opens the colour picker; `set` takes the chosen one.
  void colour(const QString& objectName, const QString& label, const QString& value,
              std::function<void(const std::string&)> set, bool rebuild = true) {
    text(label, "dim");
    auto* b = new QPushButton(value, panel_);
    b->setObjectName(objectName);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton { border-left: 14px solid %1; }").arg(value));
    QObject::connect(b, &QPushButton::clicked, b, [app = &app_, b, set, rebuild, label] {
      const QColor c = QColorDialog::getColor(QColor(b->text()), b->window(), label);
      if (!c.isValid()) return;
      const std::string hex = c.name().toStdString();
      if (rebuild) {
        pick(*app, [&] { set(hex); });
        return;
      }
      set(hex);
      b->setText(c.name());
      b->setStyleSheet(QStringLiteral("QPushButton { border-left: 14px solid %1; }").arg(c.name()));
      app->view().needs = true;
    });
    column_->addWidget(b);
  }

  void finish() { column_->addStretch(1); }

 private:
  App& app_;
  QWidget* panel_;
  QVBoxLayout* column_;
};

}  // namespace tolva::ui
