/*
 * Tests FormDialog and the helpers around it, using a cut-down New map field list in which a kind
 * choice decides which rows show. Fields are found by object name, which is each field's key, and
 * values are read back through values() as typed form values. Combo choices are made through a
 * helper that also emits activated, as a user pick does. Later tests cover validation on OK, the
 * blocking runForm and prompt helpers, and formValueText's number formatting.
 */
#include "ui/chrome/form-dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/ui-test-app.h"

namespace tolva::ui {
namespace {

// The New map form's first rows: a kind choice steering which rows show.
std::vector<FormField> newMapFields() {
  // Builds a show rule that matches one kind; the inner lambda captures the kind string by
  // pointer, which points to a literal.
  auto is = [](const char* kind) { return [kind](const FormValues& v) { return v.text("kind") == kind; }; };
  auto notBattle = [](const FormValues& v) { return v.text("kind") != "battle"; };
  return {
      selectField("kind", "Map",
                  {{std::string("planet"), "Whole planet"},
                   {std::string("landmass"), "Single landmass"},
                   {std::string("battle"), "Stand-alone battle map"}},
                  std::string("planet")),
      selectField("W", "Width (px)", {{1024.0, "1024"}, {2048.0, "2048 (recommended)"}, {4096.0, "4096"}}, 2048.0)
          .when(notBattle),
      numberField("H", "Height (px)", 1400.0, 256, 4096).when(is("landmass")),
      numberField("lon", "Share of globe width it covers", 0.3, 0.02, 1, 0.01).when(is("landmass")),
      checkboxField("roads", "Roads between cities", true).when(notBattle),
      numberField("cols", "Width in 5-ft squares", 30.0, 6, 120).when(is("battle")),
      textField("name", "Name", ""),
  };
}

template <class W>
W* field(FormDialog& d, const char* key) {
  // Each field widget's object name is its key, so it can be looked up by that name.
  return d.findChild<W*>(key);
}

void choose(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the helper
  // emits it as a real pick would.
  emit combo->activated(index);
}

TEST(FormDialog, DefaultsAndShownWhenRules) {
  test::app();
  FormDialog d(nullptr, "New map", newMapFields(), "Create");
  d.show();
  EXPECT_EQ(d.values().text("kind"), "planet");
  // The W default 2048.0 equals the second option's value, so that option's label is selected.
  EXPECT_EQ(field<QComboBox>(d, "W")->currentText(), "2048 (recommended)");  // 2048 matches "2048"
  EXPECT_TRUE(d.rowShown("W"));
  EXPECT_FALSE(d.rowShown("H"));
  EXPECT_FALSE(d.rowShown("cols"));
  EXPECT_EQ(d.focusWidget(), field<QComboBox>(d, "kind"));  // the first choice takes the focus

  choose(field<QComboBox>(d, "kind"), 2);  // battle
  EXPECT_EQ(d.values().text("kind"), "battle");
  EXPECT_FALSE(d.rowShown("W"));
  EXPECT_FALSE(d.rowShown("roads"));
  EXPECT_TRUE(d.rowShown("cols"));
  // Hidden fields keep and return their values.
  EXPECT_EQ(d.values().number("W"), 2048);
  EXPECT_TRUE(d.values().checked("roads"));

  choose(field<QComboBox>(d, "kind"), 1);  // landmass
  EXPECT_TRUE(d.rowShown("H"));
  EXPECT_TRUE(d.rowShown("lon"));
}

TEST(FormDialog, TypingAndTickingSetValues) {
  test::app();
  FormDialog d(nullptr, "New map", newMapFields(), "Create");
  d.show();
  choose(field<QComboBox>(d, "W"), 2);
  // A choice stores its option value as text, yet number() still reads it as 4096.
  EXPECT_EQ(d.values()["W"], FormValue{std::string("4096")});  // a choice returns its value as text
  EXPECT_EQ(d.values().number("W"), 4096);
  QCheckBox* roads = field<QCheckBox>(d, "roads");
  // Clicks 6 px from the left edge to land on the box indicator rather than on the label text.
  QTest::mouseClick(roads, Qt::LeftButton, {}, QPoint(6, roads->height() / 2));
  EXPECT_FALSE(d.values().checked("roads"));
  QLineEdit* name = field<QLineEdit>(d, "name");
  QTest::keyClicks(name, "Sunaya");
  EXPECT_EQ(d.values().text("name"), "Sunaya");
  QLineEdit* cols = field<QLineEdit>(d, "cols");
  cols->clear();
  QTest::keyClicks(cols, "48");
  // A number field stores a double, not the typed text.
  EXPECT_EQ(d.values()["cols"], FormValue{48.0});  // numbers are numbers
}

TEST(FormDialog, UnmatchedDefaultSelectsTheFirstOption) {
  test::app();
  FormDialog d(nullptr, "Export", {selectField("W", "Width", {{1024.0, "1024"}, {2048.0, "2048"}}, 5000.0)}, "Export");
  // 5000 matches neither option, so the first option's value 1024 is selected.
  EXPECT_EQ(d.values()["W"], FormValue{1024.0});
}

TEST(FormDialog, OkChecksNumberRangesAndSteps) {
  test::app();
  struct Case {
    const char* field;
    const char* text;
    bool accepted;
  } cases[] = {
      {"cols", "120", true}, {"cols", "121", false}, {"cols", "5", false},   {"cols", "40.5", false},
      {"cols", "", true},    {"lon", "0.37", true},  {"lon", "0.375", false}, {"lon", "1.01", false},
  };
  for (const Case& c : cases) {
    FormDialog d(nullptr, "New map", newMapFields(), "Create");
    // Picks the kind whose row holds the field under test, so that field is shown: battle for
    // cols, landmass for lon.
    choose(field<QComboBox>(d, "kind"), c.field == std::string("cols") ? 2 : 1);
    d.show();
    QLineEdit* edit = field<QLineEdit>(d, c.field);
    edit->clear();
    QTest::keyClicks(edit, c.text);
    QTest::mouseClick(d.findChild<QPushButton*>("form-ok"), Qt::LeftButton);
    EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted) << c.field << " = " << c.text;
    // A refused OK leaves the dialog open; an accepted one closes it.
    EXPECT_EQ(d.isVisible(), !c.accepted) << c.field << " = " << c.text;
  }
}

TEST(FormDialog, RunFormReturnsValuesOnEnterAndNoneOnEscape) {
  test::app();
  // runForm blocks in a modal loop, so the answers are queued on a zero-delay timer that fires
  // once the dialog is the active modal widget.
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->findChild<QLineEdit*>("name"), "Harrow");
    QTest::keyClick(dialog->findChild<QLineEdit*>("name"), Qt::Key_Return);
  });
  const auto values = runForm(nullptr, "New map", newMapFields(), "Create");
  ASSERT_TRUE(values);
  EXPECT_EQ(values->text("name"), "Harrow");
  EXPECT_EQ(values->text("kind"), "planet");

  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
  // Escape cancels, so runForm returns no values.
  EXPECT_FALSE(runForm(nullptr, "New map", newMapFields(), "Create"));
}

TEST(FormDialog, PromptTrimsAndRefusesEmptyText) {
  test::app();
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    EXPECT_EQ(dialog->findChild<QPushButton*>("form-ok")->text(), "Add");
    QTest::keyClicks(dialog->findChild<QLineEdit*>("text"), "  Dragon's Teeth ");
    QTest::mouseClick(dialog->findChild<QPushButton*>("form-ok"), Qt::LeftButton);
  });
  // Leading and trailing spaces are trimmed from the typed text.
  EXPECT_EQ(prompt(nullptr, "Label", ""), QString("Dragon's Teeth"));

  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    dialog->findChild<QLineEdit*>("text")->clear();
    QTest::keyClicks(dialog->findChild<QLineEdit*>("text"), "   ");
    QTest::mouseClick(dialog->findChild<QPushButton*>("form-ok"), Qt::LeftButton);
  });
  // A whitespace-only answer gives no result, even though "old" was passed in as well.
  EXPECT_FALSE(prompt(nullptr, "Label", "old"));
}

TEST(FormDialog, ValueTextIsJavaScriptsString) {
  // Numbers print in the shortest form without trailing zeros, and 100000000 prints in full rather
  // than in exponent form.
  EXPECT_EQ(formValueText(2048.0), "2048");
  EXPECT_EQ(formValueText(0.5), "0.5");
  EXPECT_EQ(formValueText(0.1), "0.1");
  EXPECT_EQ(formValueText(100000000.0), "100000000");
  EXPECT_EQ(formValueText(true), "true");
  EXPECT_EQ(formValueText(FormValue{}), "");
}

}  // namespace
}  // namespace tolva::ui
