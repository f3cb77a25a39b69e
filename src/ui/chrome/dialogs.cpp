/*
 * NativeDialogs forwards each Dialogs call to the shell's helpers with its parent widget; file
 * dialogs are built by fileDialog and run modally by run.
 */
#include "ui/chrome/dialogs.h"

#include <QFileDialog>

namespace tolva::ui {

QString filterText(const FileFilter& filter) {
  QStringList patterns;
  // Extensions {"jpg", "jpeg"} under the name "Images" give "Images (*.jpg *.jpeg)".
  for (const QString& ext : filter.extensions) patterns << QStringLiteral("*.") + ext;
  return filter.name + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
}

std::unique_ptr<QFileDialog> fileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const FileFilter& filter,
                                        const QString& defaultName) {
  auto dialog = std::make_unique<QFileDialog>(parent, QString(), QString(), filterText(filter));
  dialog->setAcceptMode(mode);
  // Saving accepts a name that does not exist yet; opening accepts only an existing file.
  dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // An empty suggested name skips pre-filling.
  if (!defaultName.isEmpty()) dialog->selectFile(defaultName);
  return dialog;
}

namespace {
// The platform's own dialog where it has one (QFileDialog chooses), else Qt's, styled by the shell.
std::optional<std::string> run(QFileDialog& dialog) {
  // Cancelling, an empty selection and an empty path all give none; otherwise the first selected
  // path is returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString path = dialog.selectedFiles().front();
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}
}  // namespace

std::optional<std::string> NativeDialogs::saveFile(const QString& defaultName, const FileFilter& filter) {
  // The temporary dialog lives until the end of the statement, so it outlasts run.
  return run(*fileDialog(parent_, QFileDialog::AcceptSave, filter, defaultName));
}

std::optional<std::string> NativeDialogs::openFile(const FileFilter& filter) {
  return run(*fileDialog(parent_, QFileDialog::AcceptOpen, filter, {}));
}

void NativeDialogs::alert(const QString& text) { ui::alert(parent_, text); }

bool NativeDialogs::confirm(const QString& text) { return ui::confirm(parent_, text); }

std::optional<FormValues> NativeDialogs::form(const QString& title, std::vector<FormField> fields, const QString& ok) {
  return runForm(parent_, title, std::move(fields), ok);
}

std::optional<QString> NativeDialogs::prompt(const QString& title, const QString& value) {
  return ui::prompt(parent_, title, value);
}

}  // namespace tolva::ui
