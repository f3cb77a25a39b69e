#include "ui/app/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <algorithm>
#include <gtest/gtest.h>

#include "ui/ui-test-app.h"

namespace tolva::ui {
namespace {

TEST(EmbeddedFonts, EveryFaceTheRenderersAskForIsRegistered) {
  test::app();
  const QStringList families = registerEmbeddedFonts();
  for (const char* family : {"IM Fell English", "IM Fell English SC", "MedievalSharp", "UnifrakturMaguntia",
                             "Cinzel", "Orbitron"}) {
    const bool found = std::any_of(families.begin(), families.end(), [&](const QString& f) {
      return f.compare(QLatin1String(family), Qt::CaseInsensitive) == 0;
    });
    EXPECT_TRUE(found) << family;
  }
  EXPECT_TRUE(QFontDatabase::isSmoothlyScalable("Cinzel", "Bold"));
  EXPECT_TRUE(QFontDatabase::italic("IM Fell English", "Italic"));
  QFile licence(":/fonts/OFL-LICENSE.txt");
  ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
  EXPECT_TRUE(licence.readAll().contains("SIL Open Font License"));
}

}  // namespace
}  // namespace tolva::ui
