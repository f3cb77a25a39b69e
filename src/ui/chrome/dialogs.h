// Every dialog the shell opens goes through one service: the native file and message dialogs and the
// form. Tests install their own answers in place of the real dialogs.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/chrome/form-dialog.h"

namespace tolva::ui {

// One entry of a file dialog's type list: a display name and the extensions it accepts.
struct FileFilter {
  QString name;
  QStringList extensions;  // without the dot
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The chosen path, or none when cancelled.
  virtual std::optional<std::string> saveFile(const QString& defaultName, const FileFilter& filter) = 0;
  virtual std::optional<std::string> openFile(const FileFilter& filter) = 0;
  // A message with an OK button.
  virtual void alert(const QString& text) = 0;
  // OK and Cancel; true only for OK.
  virtual bool confirm(const QString& text) = 0;
  // The form's values, or none when cancelled.
  virtual std::optional<FormValues> form(const QString& title, std::vector<FormField> fields, const QString& ok) = 0;
  // One line of text, trimmed; none when cancelled.
  virtual std::optional<QString> prompt(const QString& title, const QString& value) = 0;
};

// The platform's file dialogs and the shell's own message and form dialogs, over `parent`.
class NativeDialogs : public Dialogs {
 public:
  explicit NativeDialogs(QWidget* parent) : parent_(parent) {}

  std::optional<std::string> saveFile(const QString& defaultName, const FileFilter& filter) override;
  std::optional<std::string> openFile(const FileFilter& filter) override;
  void alert(const QString& text) override;
  bool confirm(const QString& text) override;
  std::optional<FormValues> form(const QString& title, std::vector<FormField> fields, const QString& ok) override;
  std::optional<QString> prompt(const QString& title, const QString& value) override;

 private:
  QWidget* parent_;
};

// "PNG (*.png)": a filter as the platform dialogs take it.
QString filterText(const FileFilter& filter);

// The file dialog the service runs: the platform's own where it has one, else Qt's.
std::unique_ptr<QFileDialog> fileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const FileFilter& filter,
                                        const QString& defaultName);

}  // namespace tolva::ui
