// The shared modal dialogs: the form built from a field table, the one-line text prompt and
// the message boxes (alert, confirm).
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace tolva::ui {

// A field's value: empty (a blank number field), a tick, a number or text.
using FormValue = std::variant<std::monostate, bool, double, std::string>;

// JavaScript's String(value): numbers without a needless fraction ("2048", "0.5"), ticks as
// "true"/"false", empty as "".
std::string formValueText(const FormValue& value);

class FormValues {
 public:
  const FormValue& operator[](const std::string& key) const;
  void set(const std::string& key, FormValue value) { values_[key] = std::move(value); }
  bool contains(const std::string& key) const { return values_.count(key) > 0; }
  std::string text(const std::string& key) const { return formValueText((*this)[key]); }
  // A number, or a choice's text read as one; none when empty or not a number.
  std::optional<double> number(const std::string& key) const;
  bool checked(const std::string& key) const;

 private:
  std::map<std::string, FormValue> values_;
};

enum class FieldType { select, checkbox, text, number };

struct FormOption {
  FormValue value;
  QString label;
};

struct FormField {
  std::string key;
  QString label;
  FieldType type = FieldType::text;
  std::vector<FormOption> options;  // select only
  FormValue value;                  // the default
  std::optional<double> min, max, step;
  // Given the current values, whether the row is shown; hidden fields keep and return their values.
  std::function<bool(const FormValues&)> show;

  // The same field shown only when `rule` holds.
  FormField when(std::function<bool(const FormValues&)> rule) &&;
};

FormField selectField(std::string key, QString label, std::vector<FormOption> options, FormValue value);
FormField checkboxField(std::string key, QString label, bool value);
FormField textField(std::string key, QString label, std::string value);
FormField numberField(std::string key, QString label, FormValue value, std::optional<double> min = std::nullopt,
                      std::optional<double> max = std::nullopt, std::optional<double> step = std::nullopt);

// The form dialog. Modal use goes through runForm; the class is open so that tests can drive
// a shown dialog with real input events.
class FormDialog : public QDialog {
  Q_OBJECT
 public:
  FormDialog(QWidget* parent, const QString& title, std::vector<FormField> fields, const QString& ok);

  const FormValues& values() const { return values_; }
  // Whether the row of `key` is shown under the current values.
  bool rowShown(const std::string& key) const;

  void accept() override;

 private:
  struct Row {
    QWidget* box;
    QWidget* input;
  };
  QWidget* buildRow(const FormField& field);
  void changed();
  // The message the browser would give for an invalid number field, or empty when it is valid.
  QString invalidReason(size_t n) const;

  std::vector<FormField> fields_;
  std::vector<Row> rows_;
  FormValues values_;
  QScrollArea* scroll_ = nullptr;
};

// Shows the form over a dimmed window and returns the values, or none when cancelled.
std::optional<FormValues> runForm(QWidget* parent, const QString& title, std::vector<FormField> fields,
                                  const QString& ok = QStringLiteral("OK"));
// One text field "Text" with the OK button "Add"; the trimmed text, none when cancelled or empty.
std::optional<QString> prompt(QWidget* parent, const QString& title, const QString& value);

// Message dialogs: an alert with OK; a confirmation with OK and Cancel that is true only for OK.
void alert(QWidget* parent, const QString& text);
bool confirm(QWidget* parent, const QString& text);

}  // namespace tolva::ui
