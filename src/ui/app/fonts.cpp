/*
 * Scans the :/fonts resource directory for WOFF2 files and adds each one to Qt's application font
 * database from its bytes. It gathers their family names, listing each name once; a file that
 * cannot be opened or added is warned about and skipped.
 */
#include "ui/app/fonts.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QtGlobal>

namespace tolva::ui {

QStringList registerEmbeddedFonts() {
  QStringList families;
  QDirIterator it(":/fonts", {"*.woff2"}, QDir::Files);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    const int id = file.open(QIODevice::ReadOnly) ? QFontDatabase::addApplicationFontFromData(file.readAll()) : -1;
    if (id < 0) {
      qWarning("font face %s could not be loaded", qPrintable(path));
      continue;
    }
    for (const QString& family : QFontDatabase::applicationFontFamilies(id))
      if (!families.contains(family)) families << family;
  }
  return families;
}

}  // namespace tolva::ui
