/*
 * Tests the CSS parsers for canvas colour, font shorthand and filter strings. Each parser returns
 * an optional that is empty when the text is rejected, and accepted results are checked field by
 * field. The colour tests also check that parsing the same strings again, rejected ones included,
 * gives what the first parse gave.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "art/canvas-filter.h"
#include "art/css/css-color.h"
#include "art/css/css-font.h"

namespace tolva::art {
namespace {

TEST(CssColor, ParsesTheCanvasColourSyntaxes) {
  // The expectations show the rules: channels are clamped (300 to 255, -5 to 0, alpha 2 to 1) and
  // rounded half up (12.5 to 13, 254.5 to 255, 50% of 255 = 127.5 to 128). hsl(0.5turn 100% 25%)
  // is a hue of 180 degrees at quarter lightness, which gives 0, 128, 128. rgba also accepts three
  // arguments.
  const std::pair<std::string_view, Color> cases[] = {
      {"#abc", {0xaa, 0xbb, 0xcc, 1}},
      {"#abcd", {0xaa, 0xbb, 0xcc, 0xdd / 255.0}},
      {"#3b2a1a", {0x3b, 0x2a, 0x1a, 1}},
      {"#FFB02E80", {0xff, 0xb0, 0x2e, 0x80 / 255.0}},
      {"rgba(20,24,20,0.45)", {20, 24, 20, 0.45}},
      {"rgb(20, 24, 20)", {20, 24, 20, 1}},
      {"  RGB( 20 , 24 , 20 )  ", {20, 24, 20, 1}},
      {"rgba(255,0,0)", {255, 0, 0, 1}},
      {"rgb(20 24 20 / 45%)", {20, 24, 20, 0.45}},
      {"rgb(100%, 50%, 0%)", {255, 128, 0, 1}},
      {"rgb(300, -5, 12.5)", {255, 0, 13, 1}},
      {"rgba(0,0,0,2)", {0, 0, 0, 1}},
      {"rgba( 40 ,7, 60 , .5 )", {40, 7, 60, 0.5}},
      {"rgb(12.5,0.4,254.5)", {13, 0, 255, 1}},
      {"rgba(1,2,3,0) ", {1, 2, 3, 0}},
      {"hsl(120, 100%, 50%)", {0, 255, 0, 1}},
      {"hsla(240, 100%, 50%, 0.5)", {0, 0, 255, 0.5}},
      {"hsl(0.5turn 100% 25%)", {0, 128, 128, 1}},
      {"hsl(30, 50%, 60%)", {204, 153, 102, 1}},
      {"rebeccapurple", {0x66, 0x33, 0x99, 1}},
      {"White", {255, 255, 255, 1}},
      {"transparent", {0, 0, 0, 0}},
  };
  // Channels must match exactly, while alpha is a fraction such as 0xdd / 255, so it is compared
  // within 1e-9.
  for (const auto& [text, expected] : cases) {
    const auto c = parseCssColor(text);
    ASSERT_TRUE(c) << text;
    EXPECT_EQ(c->r, expected.r) << text;
    EXPECT_EQ(c->g, expected.g) << text;
    EXPECT_EQ(c->b, expected.b) << text;
    EXPECT_NEAR(c->a, expected.a, 1e-9) << text;
  }
}

TEST(CssColor, RejectsWhatTheCanvasRejects) {
  // Among these are hex of 2 or 5 digits, a mix of comma and space separators, empty or extra
  // arguments, a missing parenthesis, a unit on a hue, and text after the closing parenthesis.
  for (std::string_view bad : {"", "#12", "#12345", "#ggg", "rgb(1,2)", "rgb(1,2,3,4,5)", "rgb(1 2 3 4)",
                               "rgb(1, 2 3)", "rgb(1,2,3", "blurple", "rgb(1 2 3 /)", "hsl(10px, 5%, 5%)", "12",
                               "rgb(1,2,3,)", "rgb(,1,2,3)", "rgba(1,2,3,4,5)", "rgb(1,2,3)x", "rgb(1,2..5,3)"})
    EXPECT_FALSE(parseCssColor(bad)) << bad;
}

TEST(CssColor, RepeatedStringsParseAsTheFirstTime) {
  // Interleaved, as a drawing sets fill and shadow colours in turn, with rejected strings among
  // them and more distinct strings than are remembered.
  const std::string_view texts[] = {"rgba(0,0,0,0.5)", "#8a6a4a", "blurple", "rgba(0,0,0,0.5)", "",
                                    "#8a6a4a", "red", "hsl(30, 50%, 60%)", "#abc", "rgb(1,2)", "#abcd",
                                    "white", "rgba(40,7,60,0.5)", "rgba(40,8,60,0.5)", "blurple", "#8a6a4a",
                                    "rgba(40,7,60,0.5)", "red", "rgba(0,0,0,0.5)"};
  std::vector<std::optional<Color>> first;
  for (std::string_view t : texts) first.push_back(parseCssColor(t));
  // Two more passes over the list, each of which must agree with the first parse at the same
  // index, both on whether the text was accepted and on the value.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < std::size(texts); ++i) {
      const auto again = parseCssColor(texts[i]);
      ASSERT_EQ(again.has_value(), first[i].has_value()) << texts[i];
      if (again) {
        EXPECT_EQ(*again, *first[i]) << texts[i];
      }
    }
  }
  // These two strings differ in one channel only, and each must still give its own colour after
  // all the passes.
  EXPECT_EQ(parseCssColor("rgba(40,7,60,0.5)"), (Color{40, 7, 60, 0.5}));
  EXPECT_EQ(parseCssColor("rgba(40,8,60,0.5)"), (Color{40, 8, 60, 0.5}));
  EXPECT_FALSE(parseCssColor("blurple"));
}

TEST(CssFont, ParsesTheShorthand) {
  // A quoted family loses its quotes and is not generic, while a bare serif is marked generic.
  const auto f = parseCssFont("italic 600 28px 'IM Fell English', Georgia, serif");
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->italic);
  EXPECT_EQ(f->weight, 600);
  EXPECT_EQ(f->sizePx, 28);
  EXPECT_EQ(f->families, (std::vector<FontFamily>{{"IM Fell English", false}, {"Georgia", false}, {"serif", true}}));

  // 12pt becomes 16px (12 * 4 / 3), and the /1.5 line height is accepted. The bare Segoe UI stays
  // one family despite its space, and a quoted "serif" is not generic.
  const auto g = parseCssFont("small-caps bold 12pt/1.5 Segoe UI, \"serif\"");
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->smallCaps);
  EXPECT_EQ(g->weight, 700);
  EXPECT_NEAR(g->sizePx, 16, 1e-9);
  EXPECT_EQ(g->families, (std::vector<FontFamily>{{"Segoe UI", false}, {"serif", false}}));

  EXPECT_EQ(parseCssFont("600 \"Segoe UI\", Arial, sans-serif"), std::nullopt);  // no size
  EXPECT_EQ(parseCssFont("7.5px \"IM Fell English\", Georgia, serif")->sizePx, 7.5);
  // Here 2em gives 20px.
  EXPECT_EQ(parseCssFont("2em serif")->sizePx, 20);
  // normal for both style and weight leaves the weight at 400.
  EXPECT_EQ(parseCssFont("normal normal 10px x")->weight, 400);
}

TEST(CssFont, RejectsInvalidShorthands) {
  // Rejects a missing size or family, a space before the unit, a repeated weight, a trailing or
  // empty family, an unclosed quote, a negative size and an empty line height.
  for (std::string_view bad : {"", "bold", "12px", "12 px serif", "bold bold 12px serif", "12px serif,",
                               "12px , serif", "italic 12px 'open", "-3px serif", "12px/ serif"})
    EXPECT_FALSE(parseCssFont(bad)) << bad;
}

TEST(CssFilter, ParsesChainsAndRejectsNonsense) {
  const auto f = parseCssFilter("brightness(0.45) sepia(0.2) hue-rotate(180deg) blur(4px)");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->steps.size(), 4u);
  EXPECT_EQ(std::get<BlurStep>(f->steps[3]).sigma, 4);
  // The chain's reach is 12 here, three times the 4px sigma of its only blur.
  EXPECT_EQ(f->reach(), 12);
  EXPECT_TRUE(parseCssFilter("none")->empty());
  // A zero blur may go without a unit, although blur(2) with no unit is rejected below.
  EXPECT_TRUE(parseCssFilter("blur(0)"));
  for (std::string_view bad : {"", "blur(2)", "blur(-1px)", "brightness(-1)", "sepia(1", "hue-rotate(3px)",
                               "glow(2)", "none blur(1px)", "blur(1px 2px)"})
    EXPECT_FALSE(parseCssFilter(bad)) << bad;
}

}  // namespace
}  // namespace tolva::art
