/*
 * Builds a modal form from a list of FormField descriptions and returns its values. The dialog
 * seeds values_ with each field's default and builds one row per field. Every input writes its new
 * value into values_ and calls changed, which reruns each field's show rule to hide or show rows.
 * accept checks every number field before closing. runForm wraps the dialog in a Backdrop, and
 * prompt, alert and confirm are built on runForm and MessageDialog.
 */
#include "ui/chrome/form-dialog.h"

#include "ui/chrome/message-dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace tolva::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Dims the whole window while a modal dialog is open over it.
class Backdrop {
 public:
  // The shade is a child of the parent's top-level window covering its whole area; with no parent
  // there is no shade and the destructor deletes nothing.
  explicit Backdrop(QWidget* parent) {
    QWidget* window = parent ? parent->window() : nullptr;
    if (!window) return;
    shade_ = new QWidget(window);
    shade_->setObjectName("backdrop");
    shade_->setAttribute(Qt::WA_StyledBackground);
    shade_->setGeometry(window->rect());
    shade_->show();
    shade_->raise();
  }
  ~Backdrop() { delete shade_; }
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

 private:
  QWidget* shade_ = nullptr;
};

// Bounds and step hints are printed through formValueText, so 0.02 shows as "0.02" and 60 as "60".
QString numberText(double v) { return qs(formValueText(FormValue{v})); }

}  // namespace

std::string formValueText(const FormValue& value) {
  if (std::holds_alternative<std::string>(value)) return std::get<std::string>(value);
  if (std::holds_alternative<bool>(value)) return std::get<bool>(value) ? "true" : "false";
  if (std::holds_alternative<double>(value)) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::get<double>(value), std::chars_format::fixed);
    return std::string(buf, res.ptr);
  }
  return "";
}

// A missing key yields a static empty value rather than throwing, and the returned reference stays
// valid for the life of the program.
const FormValue& FormValues::operator[](const std::string& key) const {
  static const FormValue empty;
  const auto it = values_.find(key);
  return it == values_.end() ? empty : it->second;
}

std::optional<double> FormValues::number(const std::string& key) const {
  // A double is returned as is; a string is trimmed and parsed, since a select stores its option
  // text after a change; anything else, including the empty value of a blank number field, gives
  // none.
  const FormValue& v = (*this)[key];
  if (std::holds_alternative<double>(v)) return std::get<double>(v);
  if (!std::holds_alternative<std::string>(v)) return std::nullopt;
  bool ok = false;
  const double d = qs(std::get<std::string>(v)).trimmed().toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

bool FormValues::checked(const std::string& key) const {
  const FormValue& v = (*this)[key];
  // Only a stored bool true counts; a missing key or any other type is false.
  return std::holds_alternative<bool>(v) && std::get<bool>(v);
}

// Callable only on a temporary, as in the chained calls of the field lists; the rule replaces any
// earlier one.
FormField FormField::when(std::function<bool(const FormValues&)> rule) && {
  show = std::move(rule);
  return std::move(*this);
}

FormField selectField(std::string key, QString label, std::vector<FormOption> options, FormValue value) {
  FormField f;
  f.key = std::move(key);
  f.label = std::move(label);
  f.type = FieldType::select;
  f.options = std::move(options);
  f.value = std::move(value);
  return f;
}

FormField checkboxField(std::string key, QString label, bool value) {
  FormField f;
  f.key = std::move(key);
  f.label = std::move(label);
  f.type = FieldType::checkbox;
  f.value = value;
  return f;
}

FormField textField(std::string key, QString label, std::string value) {
  FormField f;
  f.key = std::move(key);
  f.label = std::move(label);
  f.type = FieldType::text;
  f.value = std::move(value);
  return f;
}

// min and max set the placeholder and the range check; step sets the grid of allowed values, whole
// numbers when absent.
FormField numberField(std::string key, QString label, FormValue value, std::optional<double> min,
                      std::optional<double> max, std::optional<double> step) {
  FormField f;
  f.key = std::move(key);
  f.label = std::move(label);
  f.type = FieldType::number;
  f.value = std::move(value);
  f.min = min;
  f.max = max;
  f.step = step;
  return f;
}

FormDialog::FormDialog(QWidget* parent, const QString& title, std::vector<FormField> fields, const QString& ok)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), fields_(std::move(fields)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setModal(true);
  setWindowTitle(title);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QWidget(this);
  frame->setObjectName("form");
  frame->setAttribute(Qt::WA_StyledBackground);
  outer->addWidget(frame);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(18, 16, 18, 16);
  layout->setSpacing(12);

  auto* heading = new QLabel(title, frame);
  heading->setObjectName("form-title");
  layout->addWidget(heading);

  // Defaults go into values_ before the rows are built, because buildRow may replace a select's
  // default with its first option.
  for (const FormField& f : fields_) values_.set(f.key, f.value);
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 6, 0);
  rows->setSpacing(10);
  for (const FormField& f : fields_) rows->addWidget(buildRow(f));
  rows->addStretch(1);
  scroll_ = new QScrollArea(frame);
  scroll_->setWidget(body);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(scroll_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(tr("Cancel"), frame);
  cancel->setObjectName("form-cancel");
  // Only OK is the default button, so Enter submits through accept and its checks.
  cancel->setAutoDefault(false);
  auto* okButton = new QPushButton(ok, frame);
  okButton->setObjectName("form-ok");
  okButton->setProperty("primary", true);
  okButton->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(okButton);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected to this class's accept rather than QDialog's, so validation runs before the dialog
  // closes.
  connect(okButton, &QPushButton::clicked, this, &FormDialog::accept);

  // min(460 px, 92 % of the window) wide; the fields scroll beyond 62 % of the window's height.
  const QWidget* window = parent ? parent->window() : nullptr;
  // With no parent window a 1440 x 900 area is assumed. A 1440-px window gives min(460, 1324) =
  // 460 px wide; a 400-px one gives 368.
  const QSize area = window ? window->size() : QSize(1440, 900);
  setFixedWidth(std::min(460, static_cast<int>(area.width() * 0.92)));
  scroll_->setMaximumHeight(static_cast<int>(area.height() * 0.62));
  body->adjustSize();
  // The scroll area is at least as tall as the body, up to its maximum, so a short form shows
  // whole and a long one scrolls.
  scroll_->setMinimumHeight(std::min(body->sizeHint().height(), scroll_->maximumHeight()));
  // changed runs once before focusing, so rows whose rule fails are already hidden and focus goes
  // to the first visible row.
  changed();
  for (const Row& r : rows_)
    if (r.box->isVisibleTo(body)) {
      r.input->setFocus();
      break;
    }
  // Centred on the window by its width and its height hint.
  if (window) move(window->geometry().center() - QPoint(width() / 2, sizeHint().height() / 2));
}

QWidget* FormDialog::buildRow(const FormField& f) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  QWidget* input = nullptr;
  const std::string key = f.key;
  switch (f.type) {
    case FieldType::select: {
      layout->addWidget(new QLabel(f.label));
      auto* combo = new QComboBox;
      // The default is matched against each option by text, so a double 2048.0 matches option
      // 2048.0, and the first match wins. With no match the first option is selected and written
      // to values_; with no options the index stays -1.
      const std::string wanted = formValueText(f.value);
      int selected = -1;
      for (size_t n = 0; n < f.options.size(); ++n) {
        combo->addItem(f.options[n].label);
        if (selected < 0 && formValueText(f.options[n].value) == wanted) selected = static_cast<int>(n);
      }
      if (selected < 0 && !f.options.empty()) {
        selected = 0;
        values_.set(key, f.options[0].value);
      }
      combo->setCurrentIndex(selected);
      std::vector<std::string> texts;
      for (const FormOption& o : f.options) texts.push_back(formValueText(o.value));
      // After a choice the stored value is the option's text, not its original type, so a numeric
      // option becomes a string such as "2048".
      connect(combo, &QComboBox::activated, this, [this, key, texts](int index) {
        if (index >= 0 && index < static_cast<int>(texts.size())) values_.set(key, texts[static_cast<size_t>(index)]);
        changed();
      });
      input = combo;
      break;
    }
    case FieldType::checkbox: {
      auto* check = new QCheckBox(f.label);
      // Only a bool true default starts checked.
      check->setChecked(std::holds_alternative<bool>(f.value) && std::get<bool>(f.value));
      connect(check, &QCheckBox::toggled, this, [this, key](bool on) {
        values_.set(key, on);
        changed();
      });
      input = check;
      break;
    }
    case FieldType::text:
    case FieldType::number: {
      layout->addWidget(new QLabel(f.label));
      auto* edit = new QLineEdit(qs(formValueText(f.value)));
      const bool numeric = f.type == FieldType::number;
      if (numeric) {
        // The pattern admits partial entries such as "-" or "1e" while typing; accept rejects any
        // that do not parse.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[-+]?[0-9]*[.]?[0-9]*([eE][-+]?[0-9]*)?"), edit));
        QStringList range;
        // With min 0 and max 60 the placeholder reads "from 0 to 60".
        if (f.min) range << tr("from %1").arg(numberText(*f.min));
        if (f.max) range << tr("to %1").arg(numberText(*f.max));
        edit->setPlaceholderText(range.join(' '));
      }
      connect(edit, &QLineEdit::textEdited, this, [this, key, numeric](const QString& text) {
        if (!numeric) {
          values_.set(key, text.toStdString());
        } else {
          bool ok = false;
          const double d = text.trimmed().toDouble(&ok);
          // An unparseable number is stored as an empty value, which FormValues::number reads as
          // none.
          values_.set(key, ok ? FormValue{d} : FormValue{});
        }
        changed();
      });
      input = edit;
      break;
    }
  }
  // Naming the input after its key lets it be found by that key.
  input->setObjectName(QString::fromStdString(f.key));
  layout->addWidget(input);
  // rows_ is filled in the order of fields_, so the same index addresses a field and its row in
  // rowShown, changed and invalidReason.
  rows_.push_back({box, input});
  return box;
}

// Reports whether the row is not explicitly hidden, so it works before the dialog is shown; an
// unknown key gives false.
bool FormDialog::rowShown(const std::string& key) const {
  for (size_t n = 0; n < fields_.size(); ++n)
    if (fields_[n].key == key) return !rows_[n].box->isHidden();
  return false;
}

void FormDialog::changed() {
  // A field with no show rule is never hidden; the others are judged on the current values.
  for (size_t n = 0; n < fields_.size(); ++n)
    rows_[n].box->setHidden(fields_[n].show && !fields_[n].show(values_));
}

QString FormDialog::invalidReason(size_t n) const {
  const FormField& f = fields_[n];
  // Only number fields are checked; text, select and checkbox rows are always valid.
  if (f.type != FieldType::number) return {};
  // The cast holds because every number row is built with a QLineEdit.
  const auto* edit = static_cast<const QLineEdit*>(rows_[n].input);
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) return {};  // a blank number field is valid; callers read it as empty
  bool ok = false;
  const double v = text.toDouble(&ok);
  // Text the validator let through, such as "-" or "1e", fails to parse here; infinite values are
  // refused too.
  if (!ok || !std::isfinite(v)) return tr("Please enter a number.");
  if (f.min && v < *f.min) return tr("Value must be greater than or equal to %1.").arg(numberText(*f.min));
  if (f.max && v > *f.max) return tr("Value must be less than or equal to %1.").arg(numberText(*f.max));
  // Valid values are base + k * step, the base being the minimum (or 0); whole numbers without a step.
  const double step = f.step.value_or(1), base = f.min.value_or(0);
  // Example: lat has min 0.02 and step 0.01; 0.305 gives k = 28.5, so the nearest values are about
  // 0.02 + 28 x 0.01 = 0.3 and 0.31. The tolerance, relative to k, absorbs rounding that leaves k
  // a hair off a whole number.
  const double k = (v - base) / step;
  if (std::abs(k - std::round(k)) > 1e-7 * std::max(1.0, std::abs(k))) {
    const double lo = base + std::floor(k) * step, hi = lo + step;
    return tr("Please enter a valid value. The two nearest valid values are %1 and %2.")
        .arg(numberText(lo), numberText(hi));
  }
  return {};
}

void FormDialog::accept() {
  // Fields are checked in order and the first failure stops the accept: its row is unhidden even
  // if its show rule hid it, scrolled into view, focused and given a tooltip below it, and the
  // dialog stays open.
  for (size_t n = 0; n < fields_.size(); ++n) {
    const QString reason = invalidReason(n);
    if (reason.isEmpty()) continue;
    QWidget* input = rows_[n].input;
    rows_[n].box->setHidden(false);
    scroll_->ensureWidgetVisible(input);
    input->setFocus();
    QToolTip::showText(input->mapToGlobal(QPoint(0, input->height())), reason, input);
    return;
  }
  QDialog::accept();
}

std::optional<FormValues> runForm(QWidget* parent, const QString& title, std::vector<FormField> fields,
                                  const QString& ok) {
  // The backdrop is declared first so it is destroyed after the dialog, keeping the window dimmed
  // for the dialog's whole life.
  Backdrop backdrop(parent);
  FormDialog dialog(parent, title, std::move(fields), ok);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // values_ holds every field's value, hidden fields included.
  return dialog.values();
}

std::optional<QString> prompt(QWidget* parent, const QString& title, const QString& value) {
  // The single text field is keyed "text" and the button reads "Add".
  const auto values = runForm(parent, title, {textField("text", QObject::tr("Text"), value.toStdString())},
                              QObject::tr("Add"));
  if (!values) return std::nullopt;
  const QString trimmed = QString::fromStdString(values->text("text")).trimmed();
  // Text that is empty after trimming gives none, the same as cancelling.
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

namespace {
bool message(QWidget* parent, const QString& text, QDialogButtonBox::StandardButtons buttons) {
  Backdrop backdrop(parent);
  MessageDialog box(parent, text, buttons);
  // True only when the box is accepted; alert ignores the answer.
  return box.exec() == QDialog::Accepted;
}
}  // namespace

void alert(QWidget* parent, const QString& text) { message(parent, text, QDialogButtonBox::Ok); }

bool confirm(QWidget* parent, const QString& text) {
  return message(parent, text, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

}  // namespace tolva::ui
