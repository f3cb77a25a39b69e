/*
 * Checks that the embedded fonts register, and that CSS font lists resolve to real faces. The
 * first test registers the fonts, then requires every family the renderers name, the Bold and
 * Italic styles they use, and the bundled licence text. The second registers the fonts and clears
 * the art font cache first. It then parses each overland style's family lists, plus some generic
 * fallbacks, as CSS shorthand and compares the first family of the resolved font.
 */
#include "ui/app/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <algorithm>
#include <gtest/gtest.h>

#include "art/canvas-text.h"
#include "render/overland/overland-fonts.h"
#include "ui/ui-test-app.h"

namespace tolva::ui {
namespace {

TEST(EmbeddedFonts, EveryFaceTheRenderersAskForIsRegistered) {
  // Sets up the shared test application before any call to the font database.
  test::app();
  const QStringList families = registerEmbeddedFonts();
  for (const char* family : {"IM Fell English", "IM Fell English SC", "MedievalSharp", "UnifrakturMaguntia",
                             "Cinzel", "Orbitron"}) {
    // Compares without regard to case, so a family reported as "Im Fell English" still counts.
    const bool found = std::any_of(families.begin(), families.end(), [&](const QString& f) {
      return f.compare(QLatin1String(family), Qt::CaseInsensitive) == 0;
    });
    EXPECT_TRUE(found) << family;
  }
  // Requires the Bold and Italic style variants, not just the regular faces.
  EXPECT_TRUE(QFontDatabase::isSmoothlyScalable("Cinzel", "Bold"));
  EXPECT_TRUE(QFontDatabase::italic("IM Fell English", "Italic"));
  // The licence is read from the Qt resource system, so it ships inside the binary with the fonts.
  QFile licence(":/fonts/OFL-LICENSE.txt");
  ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
  EXPECT_TRUE(licence.readAll().contains("SIL Open Font License"));
}

// Every family list of the overland styles letters in the embedded face it names first, or, for
// the faces a machine may lack, in the open face installed in their place: the same on every machine.
TEST(EmbeddedFonts, StyleFontsResolveToEmbeddedOrInstalledOpenFaces) {
  test::app();
  registerEmbeddedFonts();
  art::resetFontCache();
  // A list that fails to parse is flagged here and yields an empty name, so the EXPECT_EQ below
  // fails instead of dereferencing an empty request.
  const auto firstFace = [](std::string_view family) {
    const auto request = art::parseCssFont("16px " + std::string(family));
    EXPECT_TRUE(request) << family;
    return request ? art::resolveFont(*request)->font.families().value(0).toStdString() : std::string();
  };
  struct Case {
    std::string_view family;
    const char* face;
  };
  // The "no-such-style" row expects the parchment region face, so an unknown style falls back to
  // parchment.
  const Case cases[] = {
      {render::fontsFor("parchment").region, "IM Fell English SC"},
      {render::fontsFor("parchment").city, "IM Fell English"},
      {render::fontsFor("painted").region, "UnifrakturMaguntia"},
      {render::fontsFor("painted").sea, "MedievalSharp"},
      {render::fontsFor("atlas").region, "Cinzel"},
      {render::fontsFor("atlas").city, "DejaVu Sans"},  // system-ui, "Segoe UI", sans-serif
      {render::fontsFor("scifi").city, "Orbitron"},
      {render::fontsFor("no-such-style").region, "IM Fell English SC"},
      {R"(Georgia, serif)", "Liberation Serif"},
      {R"(Arial, sans-serif)", "Liberation Sans"},
      {R"("Segoe UI", Arial)", "DejaVu Sans"},
      {R"(Consolas, monospace)", "DejaVu Sans Mono"},
      {"serif", "Liberation Serif"},
      {"sans-serif", "Liberation Sans"},
      {"monospace", "DejaVu Sans Mono"},
  };
  for (const Case& c : cases) EXPECT_EQ(firstFace(c.family), c.face) << c.family;
}

}  // namespace
}  // namespace tolva::ui
