/*
 * Checks that the dialog chrome stays usable. A very long message must fit on screen with its
 * buttons reachable, a short one must stay short, and the file dialog's labels, file lists and
 * headers must have enough contrast to read. Contrast is measured from pixels: the widget's window
 * is grabbed and the spread between its darkest and lightest grey values is measured.
 */
#include "ui/chrome/dialogs.h"

#include <QAbstractItemView>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <fstream>

#include "ui/app-fixture.h"
#include "ui/chrome/message-dialog.h"

namespace tolva::ui {
namespace {

using DialogsTest = test::AppFixture;

// How far apart the darkest and the lightest pixels of a widget are, as its window shows it: text
// over its background.
int contrast(QWidget* w) {
  // Grabs the whole window rather than the widget alone, so that the background the window really
  // paints behind the widget is included.
  const QImage window = w->window()->grab().toImage();
  const QRect area(w->mapTo(w->window(), QPoint(0, 0)), w->size());
  // The grabbed image is in device pixels, so the widget's logical rectangle is scaled by the
  // device pixel ratio before cropping; at a ratio of 2, a 100 x 20 label crops 200 x 40 pixels.
  const QImage picture = window.copy(QRect(area.topLeft() * window.devicePixelRatio(), area.size() * window.devicePixelRatio()));
  int lo = 255, hi = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      // qGray gives a 0 to 255 grey level, so the result ranges from 0 (one flat colour) to 255.
      const int l = qGray(picture.pixel(x, y));
      lo = std::min(lo, l);
      hi = std::max(hi, l);
    }
  return hi - lo;
}

TEST_F(DialogsTest, AHugeMessageStaysOnScreenWithItsButtonsInReach) {
  // A project's parse error quoting a whole file of Base64: one run of 20 000 characters.
  const QString text = QStringLiteral("Could not open broken.json: unexpected end at ") + QString(20000, 'A');
  MessageDialog box(&shell->window(), text, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  const QRect screen = shell->window().screen()->availableGeometry();
  EXPECT_LE(box.width(), screen.width());
  EXPECT_LE(box.height(), screen.height());
  QPushButton* ok = box.buttons()->button(QDialogButtonBox::Ok);
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isVisible());
  // The OK button's rectangle, mapped into the dialog's coordinates, must lie wholly inside the
  // dialog.
  EXPECT_TRUE(box.rect().contains(QRect(ok->mapTo(&box, QPoint(0, 0)), ok->size())));
  // All of the text is there to read, scrolling.
  EXPECT_EQ(box.textView()->toPlainText(), text);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST_F(DialogsTest, AShortMessageIsAsTallAsItsText) {
  MessageDialog box(&shell->window(), "Start a new map?", QDialogButtonBox::Ok);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  // The text view is expected to be less than four line spacings tall for a one-line message.
  EXPECT_LT(box.textView()->height(), 4 * box.textView()->fontMetrics().lineSpacing());
}

TEST_F(DialogsTest, FileDialogLabelsHeadersAndNamesAreReadable) {
  QTemporaryDir folder;
  for (const char* name : {"alpha.tolvamap.json", "beta.tolvamap.json"})
    std::ofstream((folder.path() + "/" + name).toStdString()) << "{}";
  auto dialog = fileDialog(&shell->window(), QFileDialog::AcceptOpen, {"Project", {"json"}}, {});
  dialog->setOption(QFileDialog::DontUseNativeDialog);  // the offscreen platform has no native one
  dialog->setDirectory(folder.path());
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  auto* model = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  // The file system model fills in asynchronously; this waits up to 3000 ms for both files to
  // appear, then 50 ms more for painting.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(model->index(folder.path())) == 2; }, 3000));
  QTest::qWait(50);

  int labels = 0;
  for (QLabel* l : dialog->findChildren<QLabel*>()) {
    if (!l->isVisible() || l->text().isEmpty()) continue;
    ++labels;
    // Each visible label with text needs a grey spread above 110 out of 255; more than one such
    // label must exist so the check is not vacuous.
    EXPECT_GT(contrast(l), 110) << l->text().toStdString();
  }
  EXPECT_GT(labels, 1);
  int views = 0;
  for (QAbstractItemView* v : dialog->findChildren<QAbstractItemView*>()) {
    if (!v->isVisible()) continue;
    ++views;
    EXPECT_GT(contrast(v->viewport()), 110) << v->metaObject()->className();
  }
  EXPECT_GT(views, 0);
  for (QHeaderView* h : dialog->findChildren<QHeaderView*>())
    if (h->isVisible()) {
      EXPECT_GT(contrast(h), 110);
    }
}

}  // namespace
}  // namespace tolva::ui
