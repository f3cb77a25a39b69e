#include "ui/chrome/dialogs.h"

#include <QFileDialog>

namespace tolva::ui {

QString filterText(const FileFilter& filter) {
  QStringList patterns;
  for (const QString& ext : filter.extensions) patterns << QStringLiteral("*.") + ext;
  return filter.name + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
}

namespace {
std::optional<std::string> chosen(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}
}  // namespace

std::optional<std::string> NativeDialogs::saveFile(const QString& defaultName, const FileFilter& filter) {
  return chosen(QFileDialog::getSaveFileName(parent_, QString(), defaultName, filterText(filter)));
}

std::optional<std::string> NativeDialogs::openFile(const FileFilter& filter) {
  return chosen(QFileDialog::getOpenFileName(parent_, QString(), QString(), filterText(filter)));
}

void NativeDialogs::alert(const QString& text) { ui::alert(parent_, text); }

bool NativeDialogs::confirm(const QString& text) { return ui::confirm(parent_, text); }

std::optional<FormValues> NativeDialogs::form(const QString& title, std::vector<FormField> fields, const QString& ok) {
  return runForm(parent_, title, std::move(fields), ok);
}

}  // namespace tolva::ui
