// The problem properties panel over a magnetic field: loading writes nothing, each edit writes
// every setting with one change signal of the configuration and one of the panel, the constant
// time step, the initial step's check box, the groups shown, and the start-up script.
#include "app_environment.h"
#include "gui/collapsablegroupboxbutton.h"
#include "gui/lineeditdouble.h"
#include "problemwidget.h"
#include "scene.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// A free function rather than a fixture member, because the captureless lambdas of the edit cases
// below call it too.
ProblemConfig* config()
{
    return Zarvo2D::problem()->config();
}

// The scene and the problem are reached through Zarvo2D and outlive a single test, so the scene is
// cleared before and after it. SetUp does not create the panel: a test can first store the values
// it wants loaded and then call build().
class ProblemWidgetTest : public ::testing::Test
{
protected:
    // The field gets its transient analysis before it joins the problem, so a freshly built panel
    // shows the transient group. The fixture keeps a raw pointer to change the analysis type later
    // and never deletes the field itself.
    void SetUp() override
    {
        Zarvo2D::scene()->clear();
        field = new FieldInfo("magnetic");
        field->setAnalysisType(AnalysisType_Transient);
        problem()->addField(field);
    }
    // GoogleTest destroys the fixture after TearDown, so the panel is still alive while the scene
    // is cleared.
    void TearDown() override { Zarvo2D::scene()->clear(); }

    static Problem* problem() { return Zarvo2D::problem(); }

    // Needs build() first, as the panel pointer is null until then. A control that is not found is
    // reported by name, but the check is not fatal and the caller still gets the null pointer.
    template <typename T> T* control(const char* name)
    {
        T* found = widget->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The panel itself is never shown, so isVisible() would be false for its children whatever
    // their state; isHidden() tells whether a widget was hidden explicitly.
    bool shown(const char* name) { return !control<QWidget>(name)->isHidden(); }

    void build() { widget = std::make_unique<ProblemWidget>(); }

    FieldInfo* field = nullptr;
    std::unique_ptr<ProblemWidget> widget;
};

TEST_F(ProblemWidgetTest, LoadingWritesNothing)
{
    config()->setValue(ProblemConfig::TimeTotal, 10.0);
    config()->setValue(ProblemConfig::TimeSteps, 4);
    build();
    // The spies start after build(), so neither the two values stored above nor the construction
    // is counted, just the reload and the scene's signal below.
    QSignalSpy configChanged(config(), &ProblemConfig::changed);
    QSignalSpy panelChanged(widget.get(), &ProblemWidget::changed);
    widget->updateControls();
    emit Zarvo2D::scene()->invalidated();
    EXPECT_EQ(configChanged.count(), 0);
    EXPECT_EQ(panelChanged.count(), 0);
    EXPECT_EQ(control<LineEditDouble>("txtTransientTimeTotal")->value(), 10.0);
    // 10 s divided by 4 steps.
    EXPECT_EQ(control<QLabel>("lblTransientTimeStep")->text(), "2.5 s");
    EXPECT_EQ(control<QLabel>("lblTransientTimeTotal")->text(), "Total time (s)");
    EXPECT_TRUE(widget->actProperties->isCheckable());
    EXPECT_EQ(widget->actProperties->shortcut(), QKeySequence("Ctrl+1"));
}

// The edit acts on the panel's controls and the check then reads the configuration, so together
// they show that a value went from one to the other.
struct EditCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold no
    // spaces or punctuation.
    const char* name;
    std::function<void(QWidget&)> edit;
    std::function<bool()> written;
};

// Uses WithParamInterface instead of TestWithParam because ProblemWidgetTest already brings in the
// Test base class.
class ProblemWidgetEdit : public ProblemWidgetTest, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(ProblemWidgetEdit, OneEditOneChangeAndEverySettingWritten)
{
    build();
    // A value set behind the panel's back is written over by the next edit.
    {
        const QSignalBlocker blocker(config());
        // With the signal blocked, the panel's spin box keeps the order it loaded while the
        // configuration holds 3. An edit that wrote just its own setting would leave the 3 in
        // place, and the comparison at the end of the test would fail.
        config()->setValue(ProblemConfig::TimeOrder, 3);
    }
    QSignalSpy configChanged(config(), &ProblemConfig::changed);
    QSignalSpy panelChanged(widget.get(), &ProblemWidget::changed);
    QSignalSpy cleared(problem(), &Problem::clearedSolution);
    GetParam().edit(*widget);
    EXPECT_EQ(configChanged.count(), 1);
    EXPECT_EQ(panelChanged.count(), 1);
    // Unlike the two counts above, this one has no upper limit: an edit may clear the solution
    // more than once.
    EXPECT_GE(cleared.count(), 1);
    EXPECT_TRUE(GetParam().written());
    EXPECT_EQ(config()->value(ProblemConfig::TimeOrder).toInt(),
              widget->findChild<QSpinBox*>("txtTransientOrder")->value());
}

// For the lambdas below, which have no fixture to call control() on. The pointer is returned
// unchecked, so a name here must match the panel's object name.
template <typename T> T* child(QWidget& widget, const char* name)
{
    return widget.findChild<T*>(name);
}

// Each edit has to differ from what the panel loads by default: Qt's combo, spin and check boxes
// emit nothing when set to the value they already hold, and the counts would stay 0. The combo
// cases rely on the order of the entries, for example index 4 for MeshType_GMSH_Triangle.
INSTANTIATE_TEST_SUITE_P(
    Controls, ProblemWidgetEdit,
    ::testing::Values(
        EditCase{"CoordinateType",
                 [](QWidget& w) { child<QComboBox>(w, "cmbCoordinateType")->setCurrentIndex(1); },
                 [] { return config()->coordinateType() == CoordinateType_Axisymmetric; }},
        EditCase{"MeshType",
                 [](QWidget& w) { child<QComboBox>(w, "cmbMeshType")->setCurrentIndex(4); },
                 [] { return config()->meshType() == MeshType_GMSH_Triangle; }},
        EditCase{"Method",
                 [](QWidget& w) { child<QComboBox>(w, "cmbTransientMethod")->setCurrentIndex(0); },
                 [] { return config()->value(ProblemConfig::TimeMethod).toInt() == 0; }},
        EditCase{"Frequency",
                 [](QWidget& w) { child<LineEditDouble>(w, "txtFrequency")->setValue(60); },
                 [] { return config()->value(ProblemConfig::Frequency).toDouble() == 60.0; }},
        EditCase{
            "TotalTime",
            [](QWidget& w) { child<LineEditDouble>(w, "txtTransientTimeTotal")->setValue(2.5); },
            [] { return config()->value(ProblemConfig::TimeTotal).toDouble() == 2.5; }},
        EditCase{
            "Tolerance",
            [](QWidget& w) { child<LineEditDouble>(w, "txtTransientTolerance")->setValue(0.01); },
            [] { return config()->value(ProblemConfig::TimeMethodTolerance).toDouble() == 0.01; }},
        EditCase{"Steps", [](QWidget& w) { child<QSpinBox>(w, "txtTransientSteps")->setValue(7); },
                 [] { return config()->value(ProblemConfig::TimeSteps).toInt() == 7; }},
        EditCase{"Order", [](QWidget& w) { child<QSpinBox>(w, "txtTransientOrder")->setValue(1); },
                 [] { return config()->value(ProblemConfig::TimeOrder).toInt() == 1; }},
        EditCase{"InitialStepBox",
                 [](QWidget& w) {
                     // Checking the box has no setting of its own to compare, so the check below
                     // returns true and the signal counts carry this case.
                     child<QCheckBox>(w, "chkTransientInitialStepSize")->setChecked(true);
                 },
                 [] { return true; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProblemWidgetTest, ConstantStepAndTheInitialStep)
{
    // Stored before build(), so the panel starts with the tolerance method selected.
    config()->setValue(ProblemConfig::TimeMethod, int(TimeStepMethod_BDFTolerance));
    build();
    auto* label = control<QLabel>("lblTransientTimeStep");
    auto* total = control<LineEditDouble>("txtTransientTimeTotal");
    auto* steps = control<QSpinBox>("txtTransientSteps");
    total->setValue(10.0);
    steps->setValue(4);
    EXPECT_EQ(label->text(), "2.5 s");
    total->setValue(1.0);
    EXPECT_EQ(label->text(), "0.25 s");
    // With the tolerance method the number of steps is not open to the user, but setValue() works
    // on a disabled spin box, which is how the 4 above reached the label.
    EXPECT_FALSE(steps->isEnabled());
    EXPECT_EQ(control<QLabel>("lblTransientSteps")->text(), "Approx. number of steps:");

    // A stored initial step of 0: box unchecked, field disabled.
    auto* box = control<QCheckBox>("chkTransientInitialStepSize");
    auto* step = control<LineEditDouble>("txtTransientInitialStepSize");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(step->isEnabled());
    box->setChecked(true);
    EXPECT_TRUE(step->isEnabled());
    // 0.125 is exact in binary, so it can be compared with == after the round trip.
    step->setValue(0.125);
    EXPECT_EQ(config()->value(ProblemConfig::TimeInitialStepSize).toDouble(), 0.125);
    // Unchecking does more than disable the field: it sets it to 0 and stores that 0, the same
    // state the test began with.
    box->setChecked(false);
    EXPECT_FALSE(step->isEnabled());
    EXPECT_EQ(step->value(), 0.0);
    EXPECT_EQ(config()->value(ProblemConfig::TimeInitialStepSize).toDouble(), 0.0);

    // By number of steps, the tolerance still bounds each step's error.
    control<QComboBox>("cmbTransientMethod")->setCurrentIndex(2);
    // Ties the entry at index 2 to its enumerator; reordering the combo box's entries would break
    // this.
    EXPECT_EQ(config()->value(ProblemConfig::TimeMethod).toInt(), int(TimeStepMethod_BDFNumSteps));
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(control<LineEditDouble>("txtTransientTolerance")->isEnabled());
    EXPECT_TRUE(steps->isEnabled());

    // The fixed step takes the initial step and the tolerance away.
    control<QComboBox>("cmbTransientMethod")->setCurrentIndex(0);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(control<LineEditDouble>("txtTransientTolerance")->isEnabled());
    EXPECT_TRUE(steps->isEnabled());
    EXPECT_EQ(control<QLabel>("lblTransientSteps")->text(), "Number of steps:");
}

TEST_F(ProblemWidgetTest, GroupsFollowTheProblem)
{
    build();
    EXPECT_TRUE(shown("grpTransientAnalysis"));
    EXPECT_FALSE(shown("grpHarmonicAnalysis"));
    // The problem holds a single field here.
    EXPECT_FALSE(shown("grpCouplings"));
    field->setAnalysisType(AnalysisType_SteadyState);
    // The analysis type is changed on the field directly, so the test asks for the reload itself
    // before looking at the groups.
    widget->updateControls();
    EXPECT_FALSE(shown("grpTransientAnalysis"));
    EXPECT_FALSE(shown("grpHarmonicAnalysis"));
    field->setAnalysisType(AnalysisType_Harmonic);
    widget->updateControls();
    EXPECT_TRUE(shown("grpHarmonicAnalysis"));
}

TEST_F(ProblemWidgetTest, UnmatchedStoredValuesShowTheFirstEntry)
{
    {
        const QSignalBlocker blocker(config());
        // Neither 7 here nor 9 below matches an entry of its combo box.
        config()->setCoordinateType(CoordinateType(7));
        config()->setValue(ProblemConfig::TimeMethod, 9);
    }
    // Created before build(), unlike in the loading test, so a write made by the constructor would
    // be counted as well.
    QSignalSpy configChanged(config(), &ProblemConfig::changed);
    build();
    EXPECT_EQ(control<QComboBox>("cmbCoordinateType")->currentIndex(), 0);
    EXPECT_EQ(control<QComboBox>("cmbTransientMethod")->currentIndex(), 0);
    EXPECT_EQ(configChanged.count(), 0);
    // The first entry is only displayed; the unmatched number stays stored.
    EXPECT_EQ(config()->coordinateType(), 7);
}

TEST_F(ProblemWidgetTest, StartupScript)
{
    // A script of nothing but white space counts as empty, so the group starts collapsed.
    problem()->setting()->setValue(ProblemSetting::Problem_StartupScript, QString(" \n\t\n"));
    build();
    auto* group = control<CollapsableGroupBoxButton>("grpScript");
    EXPECT_TRUE(group->isCollapsed());
    EXPECT_TRUE(control<QWidget>("widStartupScript")->isHidden());

    problem()->setting()->setValue(ProblemSetting::Problem_StartupScript, QString("a_g3 = 2"));
    widget->updateControls();
    EXPECT_FALSE(group->isCollapsed());
    EXPECT_FALSE(control<QWidget>("widStartupScript")->isHidden());

    QSignalSpy panelChanged(widget.get(), &ProblemWidget::changed);
    auto* editor = control<QPlainTextEdit>("txtStartupScript");
    auto* error = control<QLabel>("lblStartupScriptError");
    // The undefined name makes the script fail when it is applied: the message appears and the
    // panel reports no change.
    editor->setPlainText("b_g3 = undefined_name_g3");
    control<QPushButton>("btnStartupScriptApply")->click();
    EXPECT_FALSE(error->isHidden());
    EXPECT_TRUE(error->text().startsWith("Error: "));
    EXPECT_EQ(panelChanged.count(), 0);

    // A good script after a failed one must also hide the old message, and only now is the change
    // signalled and the text stored.
    editor->setPlainText("b_g3 = 3");
    control<QPushButton>("btnStartupScriptApply")->click();
    EXPECT_TRUE(error->isHidden());
    EXPECT_EQ(panelChanged.count(), 1);
    EXPECT_EQ(problem()->setting()->value(ProblemSetting::Problem_StartupScript).toString(),
              "b_g3 = 3");
}

} // namespace
