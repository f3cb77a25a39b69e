// The properties box of markers, labels, paths and stamps through its widgets: each change is one
// "Edit" undo step.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <numbers>

#include "ui/editing-fixture.h"
#include "ui/panels/sidebar.h"

namespace tolva::ui {
namespace {

// Drives the Tool tab's properties box on the EditingTest map: each helper commits through the
// signal the panel listens to and then processes events.
class ObjectPropsTest : public test::EditingTest {
 protected:
  // Selects the record and opens the Tool tab on it.
  void show(const std::string& type, const std::string& id) {
    // The selection's third field is left empty; only type and id pick the record.
    shell->select(Selection{type, id, std::nullopt});
    shell->buildSidebar(SideTab::tool);
  }
  template <class W>
  W* widget(const QString& name) {
    return shell->window().sidebar()->body()->findChild<W*>(name);
  }
  void typeInto(const QString& name, const QString& text) {
    auto* edit = widget<QLineEdit>(name);
    // A failed ASSERT here ends only this helper, so the calling test goes on and fails at its own
    // checks.
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->setText(text);
    emit edit->editingFinished();
    QCoreApplication::processEvents();
  }
  void setNumber(const QString& name, double v) {
    auto* box = widget<QDoubleSpinBox>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    box->setValue(v);
    emit box->editingFinished();
    QCoreApplication::processEvents();
  }
  void choose(const QString& name, const QString& value) {
    auto* box = widget<QComboBox>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    // Options are found by their item data, not their shown text, so value is the stored id such
    // as "capital".
    const int index = box->findData(value);
    ASSERT_GE(index, 0) << value.toStdString();
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which the panel listens for, so the signal is
    // emitted by hand.
    emit box->activated(index);
    QCoreApplication::processEvents();
  }
  QString heading() {
    // The first label whose text starts with "Selected " is the heading; an empty string means
    // none was shown.
    for (QLabel* l : shell->window().sidebar()->body()->findChildren<QLabel*>())
      if (l->text().startsWith("Selected ")) return l->text();
    return {};
  }
};

TEST_F(ObjectPropsTest, ACitysNameSizeAndRadiusAreEditsAndABlankRadiusFollowsTheTier) {
  map().markers.push_back(Marker{.id = "mk_1", .kind = "city", .x = 500, .y = 300, .name = "Oldport", .tier = "town"});
  show("marker", "mk_1");
  EXPECT_EQ(heading(), "Selected marker");
  const size_t entries = undoStack().size();
  typeInto("prop-name", "Newport");
  EXPECT_EQ(map().markers[0].name, "Newport");
  EXPECT_EQ(last().label, "Edit");
  choose("opt-prop-tier", "capital");
  EXPECT_EQ(map().markers[0].tier, "capital");
  typeInto("prop-radius", "4");
  EXPECT_EQ(map().markers[0].r, 4);
  typeInto("prop-radius", "");
  EXPECT_FALSE(map().markers[0].r);
  // Four steps: the name, the tier, radius 4 and the blank radius. The one undo below reverts only
  // the last, bringing back 4.
  EXPECT_EQ(undoStack().size(), entries + 4);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(map().markers[0].r, 4);
}

TEST_F(ObjectPropsTest, TheCellCountWarnsOnlyForCitiesTheGameWouldRefuse) {
  struct Case {
    double r;
    bool warn;
  };
  for (const Case c : {Case{4, false}, Case{13, true}}) {
    map().markers = {Marker{.id = "mk_1", .kind = "city", .x = 500, .y = 300, .name = "A", .r = c.r}};
    show("marker", "mk_1");
    auto* note = widget<QLabel>("prop-cells");
    ASSERT_NE(note, nullptr);
    // Worked counts: r = 4 gives π · 16 ≈ 50.3, shown as 50; r = 13 gives π · 169 ≈ 530.9, shown
    // as 531.
    const double n = std::round(std::numbers::pi * c.r * c.r);
    EXPECT_EQ(note->text(), QString("≈ %1 game cells (must stay within 3-600).").arg(n));
    EXPECT_EQ(note->property("role").toString() == "warn", c.warn) << c.r;
  }
}

TEST_F(ObjectPropsTest, LabelsPathsAndStampsEditTheirFields) {
  map().labels.push_back(Label{.id = "lb_1", .text = "Here", .x = 10, .y = 10, .size = 28, .style = "region"});
  show("label", "lb_1");
  typeInto("prop-text", "There");
  choose("opt-prop-style", "sea");
  setNumber("prop-rotation", 90);
  const Label& l = map().labels[0];
  EXPECT_EQ(l.text, "There");
  EXPECT_EQ(l.style, "sea");
  // The rotation is typed in degrees and stored in radians: 90 becomes π / 2.
  EXPECT_DOUBLE_EQ(l.rot, std::numbers::pi / 2);

  map().paths.push_back(Path{.id = "path_1", .kind = "road", .width = 3, .points = {{0, 0}, {5, 5}, {9, 9}}});
  show("path", "path_1");
  EXPECT_NE(shell->window().sidebar()->body()->findChildren<QLabel*>().size(), 0);
  choose("opt-prop-kind", "river");
  setNumber("prop-width", 7.5);
  EXPECT_EQ(map().paths[0].kind, "river");
  EXPECT_DOUBLE_EQ(map().paths[0].width, 7.5);

  map().stamps.push_back(Stamp{.id = "st_1", .kind = "castle", .x = 50, .y = 50});
  show("stamp", "st_1");
  setNumber("prop-scale", 2.5);
  EXPECT_DOUBLE_EQ(map().stamps[0].scale, 2.5);
  EXPECT_EQ(last().label, "Edit");

  map().stamps.push_back(Stamp{.id = "st_2", .kind = "field", .x = 50, .y = 50, .w = 40, .h = 24, .crop = "green"});
  show("stamp", "st_2");
  // A stamp with a width and depth set gets no scale box, so its size is edited through
  // prop-width.
  EXPECT_EQ(widget<QDoubleSpinBox>("prop-scale"), nullptr);  // footprints have a width and depth instead
  choose("opt-prop-crop", "plowed");
  setNumber("prop-width", 60);
  EXPECT_EQ(map().stamps[1].crop, "plowed");
  // The width is optional on a stamp, hence the dereference after it has been set.
  EXPECT_DOUBLE_EQ(*map().stamps[1].w, 60);
}

TEST_F(ObjectPropsTest, BattleStampsShowDoorsLightsAndTokens) {
  install(Level::Battle, 700, 490, M::STONE);
  map().stamps = {Stamp{.id = "st_t", .kind = "torch", .x = 10, .y = 10, .scale = 1.5},
                  Stamp{.id = "st_d", .kind = "door", .x = 10, .y = 10},
                  Stamp{.id = "st_k", .kind = "token", .x = 10, .y = 10, .label = "A", .color = "#b5332e"}};
  show("stamp", "st_t");
  bool light = false;
  // The light's note has no object name, so every label is scanned for its text.
  for (QLabel* l : shell->window().sidebar()->body()->findChildren<QLabel*>())
    light = light || l->text() == "Light source: 6.0 squares (scale changes the reach). Walls and closed doors block it.";
  EXPECT_TRUE(light);

  show("stamp", "st_d");
  auto* open = widget<QCheckBox>("opt-prop-open");
  ASSERT_NE(open, nullptr);
  open->click();
  QCoreApplication::processEvents();
  // The door is the second stamp in the list, so stamps[1] is the one that changed.
  EXPECT_TRUE(map().stamps[1].open);

  show("stamp", "st_k");
  typeInto("prop-text", "Zed");
  // A token's label keeps only two characters: "Zed" becomes "Ze".
  EXPECT_EQ(map().stamps[2].label, "Ze");
  auto* remove = widget<QPushButton>("prop-delete");
  ASSERT_NE(remove, nullptr);
  remove->click();
  QCoreApplication::processEvents();
  // The delete button removes the selected token, leaving the torch and the door.
  EXPECT_EQ(map().stamps.size(), 2u);
}

}  // namespace
}  // namespace tolva::ui
