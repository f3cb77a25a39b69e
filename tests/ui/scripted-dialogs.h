// A dialog service whose answers the test writes in advance and whose questions it reads afterwards.
// An answer that was not scripted cancels, as closing the dialog would.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "ui/chrome/dialogs.h"

namespace tolva::ui::test {

// A form's values before the user touches it: every default, a choice without a matching option
// taking its first option.
inline FormValues formDefaults(const std::vector<FormField>& fields) {
  FormValues v;
  for (const FormField& f : fields) {
    v.set(f.key, f.value);
    if (f.type != FieldType::select || f.options.empty()) continue;
    bool found = false;
    for (const FormOption& o : f.options) found = found || formValueText(o.value) == formValueText(f.value);
    if (!found) v.set(f.key, f.options.front().value);
  }
  return v;
}

struct AskedForm {
  QString title, ok;
  std::vector<FormField> fields;

  const FormField& field(const std::string& key) const {
    for (const FormField& f : fields)
      if (f.key == key) return f;
    throw std::out_of_range("no field " + key);
  }
};

class ScriptedDialogs : public Dialogs {
 public:
  using FormAnswer = std::function<std::optional<FormValues>(const AskedForm&)>;

  // Answers, taken in order.
  std::deque<std::optional<std::string>> savePaths, openPaths;
  std::deque<bool> confirmAnswers;
  std::deque<FormAnswer> formAnswers;
  std::deque<std::optional<QString>> promptAnswers;

  // What was asked.
  std::vector<QString> saveNames, alerts, confirms;
  std::vector<FileFilter> saveFilters, openFilters;
  std::vector<AskedForm> forms;
  std::vector<std::pair<QString, QString>> prompts;  // title, offered text

  // Accepts the next form with its defaults changed by `change`.
  void acceptForm(std::function<void(FormValues&)> change = {}) {
    formAnswers.push_back([change](const AskedForm& asked) -> std::optional<FormValues> {
      FormValues v = formDefaults(asked.fields);
      if (change) change(v);
      return v;
    });
  }

  std::optional<std::string> saveFile(const QString& defaultName, const FileFilter& filter) override {
    saveNames.push_back(defaultName);
    saveFilters.push_back(filter);
    return next(savePaths, std::optional<std::string>());
  }
  std::optional<std::string> openFile(const FileFilter& filter) override {
    openFilters.push_back(filter);
    return next(openPaths, std::optional<std::string>());
  }
  void alert(const QString& text) override { alerts.push_back(text); }
  bool confirm(const QString& text) override {
    confirms.push_back(text);
    return next(confirmAnswers, false);
  }
  std::optional<FormValues> form(const QString& title, std::vector<FormField> fields, const QString& ok) override {
    forms.push_back({title, ok, std::move(fields)});
    const FormAnswer answer = next(formAnswers, FormAnswer());
    return answer ? answer(forms.back()) : std::nullopt;
  }
  std::optional<QString> prompt(const QString& title, const QString& value) override {
    prompts.emplace_back(title, value);
    return next(promptAnswers, std::optional<QString>());
  }

 private:
  template <class T>
  static T next(std::deque<T>& answers, T none) {
    if (answers.empty()) return none;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};

}  // namespace tolva::ui::test
