// The field editor over the magnetic and heat fields: every setting kept through the dialog and
// written from its controls, which controls each choice enables, the transient options of a
// problem with a transient and a steady field, Cancel, and deleting the field.
#include "app_environment.h"
#include "fielddialog.h"
#include "fieldwidget.h"
#include "gui/lineeditdouble.h"
#include "gui/modaldialog.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Drives the field editor by the object names of its child widgets and then reads the FieldInfo
// back to see what was written. The fields live in the one problem that Zarvo2D::problem()
// returns, so it is emptied before and after each test. Two replaceable runners stand in for the
// user: one answers modal dialogs and message boxes, the other the question asked before a field
// is deleted. Tests that must show that nothing changed compare two snapshots from settings(), one
// taken before the dialog and one after it.
class FieldDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { problem()->clearFieldsAndConfig(); }
    void TearDown() override
    {
        // The runner is static and outlives the test that installed it. The one in the deletion
        // test writes to a local string by reference, so it must not stay installed.
        FieldDialog::setQuestionRunner(nullptr);
        problem()->clearFieldsAndConfig();
    }

    static Problem* problem() { return Zarvo2D::problem(); }

    // The analysis is set before the field joins the problem. The returned pointer stays usable
    // for the whole test, even after the editor has removed the field from the problem.
    static FieldInfo* addField(const QString& id, AnalysisType analysis)
    {
        auto* field = new FieldInfo(id);
        field->setAnalysisType(analysis);
        problem()->addField(field);
        return field;
    }

    // Looks a child up by type and object name. EXPECT is used because a fatal assertion needs a
    // function that returns void; a missing widget is reported by its name and null is still
    // returned.
    template <typename T> static T* control(QWidget& widget, const char* name)
    {
        T* found = widget.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Selects by the data of the item, not by its text or position, so reordering or translating
    // the items does not matter. findData() gives -1 for a value that is not offered, and setting
    // that index would silently clear the selection. The ASSERT leaves only this helper; the
    // calling test runs on.
    static void choose(QWidget& widget, const char* combo, const QVariant& data)
    {
        auto* box = control<QComboBox>(widget, combo);
        ASSERT_NE(box->findData(data), -1) << combo;
        box->setCurrentIndex(box->findData(data));
    }
    // isEnabled() is also false when a parent of the widget is disabled, so a control counts as
    // disabled whether it or the group around it was switched off.
    static bool enabled(QWidget& widget, const char* name)
    {
        return control<QWidget>(widget, name)->isEnabled();
    }

    // Every setting the editor writes, as numbers or text.
    static QMap<QString, QString> settings(const FieldInfo* field)
    {
        QMap<QString, QString> result;
        // Walks the enum as consecutive integers, so a setting added between these two ends is
        // covered without a change here, while one added outside them is not.
        for (int type = FieldInfo::NonlinearResidualNorm; type <= FieldInfo::LinearSolverIterIters;
             type++)
            result.insert(field->typeToStringKey(FieldInfo::Type(type)),
                          field->value(FieldInfo::Type(type)).toString());
        // These four have accessors of their own and are not reached by the loop. Their names must
        // differ from the keys of the loop, since insert() replaces the value of an equal key.
        result.insert("analysis", QString::number(field->analysisType()));
        result.insert("linearity", QString::number(field->linearityType()));
        result.insert("adaptivity", QString::number(field->adaptivityType()));
        result.insert("solver", QString::number(field->matrixSolver()));
        return result;
    }
};

TEST_F(FieldDialogTest, OkKeepsEverySettingAndWritesTheControls)
{
    FieldInfo* field = addField("magnetic", AnalysisType_Harmonic);
    // Picard has to be offered for the harmonic analysis; otherwise the combo box would have no
    // item for the stored linearity and could not hand it back unchanged.
    ASSERT_TRUE(
        field->availableLinearityTypes(AnalysisType_Harmonic).contains(LinearityType_Picard));
    // Values unlike the defaults, each one a control can show exactly.
    field->setLinearityType(LinearityType_Picard);
    field->setAdaptivityType(AdaptivityType_P);
    field->setMatrixSolver(Vosmek::SolverParalutionAMG);
    // The C++ type inside each QVariant matters: the loop below converts by it, and the type check
    // after the dialog compares against it. That is why enum values are cast to int.
    const std::pair<FieldInfo::Type, QVariant> stored[] = {
        {FieldInfo::NonlinearResidualNorm, 0.002},
        {FieldInfo::NonlinearRelativeChangeOfSolutions, 0.5},
        {FieldInfo::NonlinearDampingType, int(DampingType_Fixed)},
        {FieldInfo::NonlinearDampingCoeff, 0.55},
        {FieldInfo::NewtonReuseJacobian, false},
        {FieldInfo::NewtonJacobianReuseRatio, 0.7},
        {FieldInfo::NonlinearDampingFactorDecreaseRatio, 1.4},
        {FieldInfo::NewtonMaxStepsReuseJacobian, 33},
        {FieldInfo::NonlinearStepsToIncreaseDampingFactor, 4},
        {FieldInfo::PicardAndersonAcceleration, true},
        {FieldInfo::PicardAndersonBeta, 0.35},
        {FieldInfo::PicardAndersonNumberOfLastVectors, 5},
        {FieldInfo::SpaceNumberOfRefinements, 3},
        {FieldInfo::SpacePolynomialOrder, 7},
        {FieldInfo::AdaptivitySteps, 42},
        {FieldInfo::AdaptivityTolerance, 0.25},
        {FieldInfo::AdaptivityTransientBackSteps, 9},
        {FieldInfo::AdaptivityTransientRedoneEach, 11},
        {FieldInfo::AdaptivityStoppingCriterion, int(AdaptivityStoppingCriterionType_Levels)},
        {FieldInfo::AdaptivityThreshold, 0.45},
        {FieldInfo::AdaptivityErrorCalculator, QString("energy")},
        {FieldInfo::AdaptivityUseAniso, false},
        {FieldInfo::AdaptivityFinerReference, true},
        {FieldInfo::AdaptivityOrderIncrease, 3},
        {FieldInfo::AdaptivitySpaceRefinement, false},
        {FieldInfo::TransientTimeSkip, 0.125},
        {FieldInfo::TransientInitialCondition, -2.5},
        {FieldInfo::LinearSolverIterMethod, int(Vosmek::Solvers::CR)},
        {FieldInfo::LinearSolverIterPreconditioner, int(Vosmek::Preconditioners::SaddlePoint)},
        {FieldInfo::LinearSolverIterToleranceAbsolute, 1e-9},
        {FieldInfo::LinearSolverIterIters, 777}};
    // The type of the stored value picks the conversion: 0.002 goes in as a double, 33 as an int
    // and false as a bool.
    for (const auto& [type, value] : stored)
        if (value.type() == QVariant::Double)
            field->setValue(type, value.toDouble(), false);
        else if (value.type() == QVariant::Int)
            field->setValue(type, value.toInt(), false);
        else if (value.type() == QVariant::Bool)
            field->setValue(type, value.toBool(), false);
    // Taken from the field and not from the table, so the comparison is between what the field
    // held before and after the dialog.
    const QMap<QString, QString> before = settings(field);

    // Through the dialog unchanged: everything stays.
    setModalDialogRunner([](QDialog* dialog) {
        // Returns the dialog's own result after the click and not a fixed Accepted, so an OK that
        // the dialog refuses would fail the expectation on runModalDialog().
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return dialog->result();
    });
    {
        // The inner scope destroys the dialog before the field is read, so the comparison also
        // covers whatever closing it does.
        FieldDialog dialog(field);
        EXPECT_EQ(runModalDialog(&dialog), QDialog::Accepted);
    }
    EXPECT_EQ(settings(field), before);
    // settings() compares text, in which an int 5 and a double 5.0 are both "5". A control that
    // wrote back the wrong type would pass there, so the types are compared separately.
    for (const auto& [type, value] : stored)
        EXPECT_EQ(field->value(type).type(), value.type())
            << field->typeToStringKey(type).toStdString();

    // Edited controls reach the field, disabled ones too.
    {
        FieldDialog dialog(field);
        // Chosen first on purpose: the linear choice disables the Picard controls, and the
        // Anderson beta is then set while its input is disabled. The direct solver below does the
        // same to the iterative tolerance.
        choose(dialog, "cmbLinearityType", int(LinearityType_Linear));
        control<QSpinBox>(dialog, "txtPolynomialOrder")->setValue(4);
        // Unchecking has a different effect here than for the nonlinear residual: that one is
        // stored as 0, while this tolerance stays at the 0.25 set above.
        control<QCheckBox>(dialog, "chkAdaptivityTolerance")->setChecked(false);
        control<LineEditDouble>(dialog, "txtPicardAndersonBeta")->setValue(0.9);
        choose(dialog, "cmbLinearSolver", int(Vosmek::SolverUMFPACK));
        control<LineEditDouble>(dialog, "txtIterLinearSolverToleranceAbsolute")->setValue(1e-12);
        // Confirms that the input really was disabled, so that finding 0.9 in the field afterwards
        // shows a disabled control being written.
        EXPECT_FALSE(enabled(dialog, "txtPicardAndersonBeta"));
        EXPECT_EQ(runModalDialog(&dialog), QDialog::Accepted);
    }
    // TearDown() of this fixture resets only the question runner, so a test that installs a modal
    // runner removes it itself.
    setModalDialogRunner(nullptr);
    EXPECT_EQ(field->linearityType(), LinearityType_Linear);
    EXPECT_EQ(field->value(FieldInfo::SpacePolynomialOrder).toInt(), 4);
    // 0 is no tolerance a field takes: unchecked, the field keeps its own.
    EXPECT_EQ(field->value(FieldInfo::AdaptivityTolerance).toDouble(), 0.25);
    EXPECT_EQ(field->value(FieldInfo::PicardAndersonBeta).toDouble(), 0.9);
    EXPECT_EQ(field->matrixSolver(), Vosmek::SolverUMFPACK);
    EXPECT_EQ(field->value(FieldInfo::LinearSolverIterToleranceAbsolute).toDouble(), 1e-12);
}

// A tolerance of 0 ran every adaptivity step while the error grew: OK with a number outside the
// range of its setting shows that range and keeps the dialog open, and the field as it was.
TEST_F(FieldDialogTest, ANumberOutsideItsRangeKeepsTheDialogOpenWithTheRange)
{
    FieldInfo* field = addField("magnetic", AnalysisType_SteadyState);
    field->setAdaptivityType(AdaptivityType_HP);
    const QMap<QString, QString> before = settings(field);
    QStringList shown;
    // The field dialog is never run in this test, its OK button is clicked directly. What reaches
    // the runner is therefore opened by that click, and the text of a message box is kept for
    // comparison.
    setModalDialogRunner([&shown](QDialog* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            shown << box->text();
        return int(QDialog::Rejected);
    });
    // The expected text is compared only when OK was enabled and could be clicked; the other
    // expectations hold for both ways of refusing the number.
    struct Case {
        const char* control;
        double value;
        const char* shown;
    };
    for (const Case& c :
         {Case{"txtAdaptivityTolerance", 0.0,
               "Setting 'AdaptivityTolerance' is 0; allowed: greater than 0."},
          Case{"txtAdaptivityTolerance", -1.0,
               "Setting 'AdaptivityTolerance' is -1; allowed: greater than 0."},
          Case{"txtNonlinearDampingFactor", 0.0,
               "Setting 'NonlinearDampingCoeff' is 0; allowed: greater than 0 and at most 1."},
          Case{"txtIterLinearSolverToleranceAbsolute", 0.0,
               "Setting 'LinearSolverIterToleranceAbsolute' is 0; allowed: greater than 0."}}) {
        SCOPED_TRACE(c.control);
        // The comparison below wants exactly one message, so texts from the previous case have to
        // go.
        shown.clear();
        // A new dialog for each case loads the untouched field again, so a bad number from one
        // case cannot be the reason the next one is refused.
        FieldDialog dialog(field);
        // The tolerance counts only while its box is checked. Unchecked, the field keeps its own
        // number, and the 0 or -1 typed here would never be judged.
        control<QCheckBox>(dialog, "chkAdaptivityTolerance")->setChecked(true);
        control<LineEditDouble>(dialog, c.control)->setValue(c.value);
        // A number the inputs' own check refuses keeps OK disabled; one they let through is
        // refused by OK with the setting's range.
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        if (ok->isEnabled()) {
            ok->click();
            EXPECT_EQ(shown, QStringList{c.shown});
        }
        // A dialog that has not finished has the result 0, which equals Rejected, so this holds
        // while the dialog is still open.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(settings(field), before);
    }
    setModalDialogRunner(nullptr);
}

TEST_F(FieldDialogTest, CancelLeavesTheFieldAsItWas)
{
    FieldInfo* field = addField("magnetic", AnalysisType_SteadyState);
    const QMap<QString, QString> before = settings(field);
    // Connected before the dialog is built, so a change signalled while the controls are loaded
    // would count too. A count of 0 shows more than equal snapshots do: the field was not changed
    // and then put back.
    QSignalSpy changed(field, &FieldInfo::changed);
    FieldDialog dialog(field);
    choose(dialog, "cmbAnalysisType", int(AnalysisType_Harmonic));
    choose(dialog, "cmbAdaptivityType", int(AdaptivityType_HP));
    control<QSpinBox>(dialog, "txtNumberOfRefinements")->setValue(5);
    control<QCheckBox>(dialog, "chkNonlinearResidual")->setChecked(true);
    // Called directly on a dialog that was never run, so no modal runner is needed here.
    dialog.reject();
    EXPECT_EQ(settings(field), before);
    EXPECT_EQ(changed.count(), 0);
}

// One row of the enabling table. The choices are ints because the combo boxes are searched by int
// data. The name becomes part of the test name, so it must be unique and made of letters and
// digits. The last member pairs control names with their expected state; controls not listed are
// not checked.
struct EnablingCase {
    const char* name;
    int linearity;
    int damping;
    bool reuseJacobian;
    bool anderson;
    int solver;
    std::vector<std::pair<const char*, bool>> enabled;
};

// Joins the fixture with the parameter interface that TEST_P needs, so the table rows can use
// choose(), control() and enabled().
class FieldWidgetEnabling : public FieldDialogTest,
                            public ::testing::WithParamInterface<EnablingCase>
{
};

TEST_P(FieldWidgetEnabling, ControlsFollowTheChoices)
{
    const EnablingCase& c = GetParam();
    FieldInfo* field = addField("magnetic", AnalysisType_SteadyState);
    FieldWidget widget(field);
    // All choices of the row are applied, even those whose control an earlier choice has disabled:
    // setting a widget from code works regardless. A row can therefore tick the Jacobian reuse
    // under a linear solver and still expect its controls to be off.
    choose(widget, "cmbLinearityType", c.linearity);
    choose(widget, "cmbNonlinearDampingType", c.damping);
    control<QCheckBox>(widget, "chkNewtonReuseJacobian")->setChecked(c.reuseJacobian);
    control<QCheckBox>(widget, "chkPicardAndersonAcceleration")->setChecked(c.anderson);
    // Ticked for all rows, so the state of the residual input depends on the linearity alone: off
    // in the linear row, on in the Newton row.
    control<QCheckBox>(widget, "chkNonlinearResidual")->setChecked(true);
    choose(widget, "cmbLinearSolver", c.solver);
    // EXPECT lets the loop go on after a mismatch, so one run names each wrong control of the row.
    for (const auto& [name, expected] : c.enabled)
        EXPECT_EQ(enabled(widget, name), expected) << name;
}

// The order matters: the fixed damping row addresses the entries by index, with the factor at 0,
// the decrease ratio at 1 and the steps at 2.
const char* const damping[] = {"txtNonlinearDampingFactor", "txtNonlinearDampingDecreaseRatio",
                               "txtNonlinearDampingStepsForFactorIncrease"};
const char* const iterative[] = {"cmbIterLinearSolverMethod", "cmbIterLinearSolverPreconditioner",
                                 "txtIterLinearSolverToleranceAbsolute",
                                 "txtIterLinearSolverIters"};

// Taking the array by reference with its size lets the length choose the overload, three names
// here and four below. A list that grows without a matching overload fails to compile instead of
// being checked in part.
std::vector<std::pair<const char*, bool>> all(const char* const (&names)[3], bool value)
{
    return {{names[0], value}, {names[1], value}, {names[2], value}};
}
std::vector<std::pair<const char*, bool>> all(const char* const (&names)[4], bool value)
{
    return {{names[0], value}, {names[1], value}, {names[2], value}, {names[3], value}};
}
// The first list is taken by value because it is extended and returned; the second is only read.
std::vector<std::pair<const char*, bool>> join(std::vector<std::pair<const char*, bool>> a,
                                               const std::vector<std::pair<const char*, bool>>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Rows tick options that should have no effect, to show that the linearity decides. The Newton row
// turns Anderson acceleration on and still expects the Picard controls off; the first Picard row
// turns Jacobian reuse on and expects its box off. The last four rows vary only the solver:
// UMFPACK and the external solver switch the four iterative controls off, both Paralution solvers
// switch them on. The lambda at the end makes names such as
// Table/FieldWidgetEnabling.ControlsFollowTheChoices/NoDamping.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldWidgetEnabling,
    ::testing::Values(
        EnablingCase{"LinearDisablesTheSolverTab", LinearityType_Linear, DampingType_Automatic,
                     true, true, Vosmek::SolverMUMPS,
                     join(all(damping, false), {{"chkNonlinearResidual", false},
                                                {"txtNonlinearResidual", false},
                                                {"chkNonlinearRelativeChangeOfSolutions", false},
                                                {"cmbNonlinearDampingType", false},
                                                {"chkNewtonReuseJacobian", false},
                                                {"txtNewtonMaximumStepsWithReusedJacobian", false},
                                                {"chkPicardAndersonAcceleration", false},
                                                {"txtPicardAndersonBeta", false}})},
        EnablingCase{"NewtonAutomaticDamping", LinearityType_Newton, DampingType_Automatic, true,
                     true, Vosmek::SolverUMFPACK,
                     join(all(damping, true),
                          {{"txtNonlinearResidual", true},
                           {"chkNewtonReuseJacobian", true},
                           {"txtNewtonMaximumStepsWithReusedJacobian", true},
                           {"txtNewtonSufficientImprovementFactorForJacobianReuse", true},
                           {"chkPicardAndersonAcceleration", false},
                           {"txtPicardAndersonBeta", false}})},
        EnablingCase{"FixedDampingOnlyTheFactor",
                     LinearityType_Newton,
                     DampingType_Fixed,
                     false,
                     false,
                     Vosmek::SolverExternal,
                     {{damping[0], true},
                      {damping[1], false},
                      {damping[2], false},
                      {"txtNewtonMaximumStepsWithReusedJacobian", false}}},
        EnablingCase{"NoDamping", LinearityType_Newton, DampingType_Off, true, false,
                     Vosmek::SolverMUMPS, all(damping, false)},
        EnablingCase{"PicardWithAnderson",
                     LinearityType_Picard,
                     DampingType_Automatic,
                     true,
                     true,
                     Vosmek::SolverMUMPS,
                     {{"chkPicardAndersonAcceleration", true},
                      {"txtPicardAndersonBeta", true},
                      {"txtPicardAndersonNumberOfLastVectors", true},
                      {"chkNewtonReuseJacobian", false}}},
        EnablingCase{"PicardWithoutAnderson",
                     LinearityType_Picard,
                     DampingType_Automatic,
                     true,
                     false,
                     Vosmek::SolverMUMPS,
                     {{"chkPicardAndersonAcceleration", true},
                      {"txtPicardAndersonBeta", false},
                      {"txtPicardAndersonNumberOfLastVectors", false}}},
        EnablingCase{"DirectSolvers", LinearityType_Linear, 0, true, false, Vosmek::SolverUMFPACK,
                     all(iterative, false)},
        EnablingCase{"OutOfCoreMumps", LinearityType_Linear, 0, true, false, Vosmek::SolverExternal,
                     all(iterative, false)},
        EnablingCase{"IterativeSolver", LinearityType_Linear, 0, true, false,
                     Vosmek::SolverParalutionIterative, all(iterative, true)},
        EnablingCase{"AlgebraicMultigrid", LinearityType_Linear, 0, true, false,
                     Vosmek::SolverParalutionAMG, all(iterative, true)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldDialogTest, TransientOptionsOfATransientAndASteadyField)
{
    FieldInfo* single = addField("magnetic", AnalysisType_SteadyState);
    {
        FieldWidget widget(single);
        // With one field in the problem there is no second one to be coupled in time, so the time
        // skip stays off for either analysis.
        EXPECT_FALSE(enabled(widget, "txtTransientTimeSkip"));
        choose(widget, "cmbAnalysisType", int(AnalysisType_Transient));
        EXPECT_FALSE(enabled(widget, "txtTransientTimeSkip"));
    }

    // The choice in the widget above was never saved and the field is still steady, so the
    // analysis is now set on the field itself.
    single->setAnalysisType(AnalysisType_Transient);
    FieldInfo* steady = addField("heat", AnalysisType_SteadyState);
    // Both fields get the same adaptivity, so the differences between the two editors below come
    // from the analysis and not from this setting.
    steady->setAdaptivityType(AdaptivityType_H);
    single->setAdaptivityType(AdaptivityType_H);
    // The editors are built only after both fields are in place, since what they enable depends on
    // the whole problem: the steady field now gets its time skip because another field is
    // transient.
    FieldWidget transientEditor(single);
    FieldWidget steadyEditor(steady);
    EXPECT_TRUE(enabled(transientEditor, "txtTransientInitialCondition"));
    EXPECT_FALSE(enabled(transientEditor, "txtTransientTimeSkip"));
    EXPECT_FALSE(enabled(steadyEditor, "txtTransientInitialCondition"));
    EXPECT_TRUE(enabled(steadyEditor, "txtTransientTimeSkip"));
    EXPECT_TRUE(enabled(steadyEditor, "txtAdaptivityBackSteps"));
    EXPECT_TRUE(enabled(steadyEditor, "txtAdaptivityRedoneEach"));
    EXPECT_FALSE(enabled(transientEditor, "txtAdaptivityBackSteps"));
    EXPECT_FALSE(enabled(transientEditor, "txtAdaptivityRedoneEach"));
    // Without adaptivity the back steps are off.
    choose(steadyEditor, "cmbAdaptivityType", int(AdaptivityType_None));
    EXPECT_FALSE(enabled(steadyEditor, "txtAdaptivityBackSteps"));
    EXPECT_FALSE(enabled(steadyEditor, "txtAdaptivitySteps"));
}

TEST_F(FieldDialogTest, CriteriaLoadedAndUnusedAsZero)
{
    FieldInfo* field = addField("magnetic", AnalysisType_SteadyState);
    // Under a linear field the residual input would be disabled anyway, and the check after
    // unticking its box would prove nothing.
    field->setLinearityType(LinearityType_Newton);
    field->setValue(FieldInfo::NonlinearResidualNorm, 0.003);
    {
        FieldWidget widget(field);
        EXPECT_TRUE(control<QCheckBox>(widget, "chkNonlinearResidual")->isChecked());
        // Compared as text, to show that so small a number appears in exponent form and is not
        // rounded to 0.
        EXPECT_EQ(control<LineEditDouble>(widget, "txtIterLinearSolverToleranceAbsolute")->text(),
                  "1e-16");
        control<QCheckBox>(widget, "chkNonlinearResidual")->setChecked(false);
        EXPECT_FALSE(enabled(widget, "txtNonlinearResidual"));
        // Unticking only disables the input. The number stays in it until the widget is gone, so
        // ticking the box again would bring 0.003 back.
        EXPECT_EQ(control<LineEditDouble>(widget, "txtNonlinearResidual")->value(), 0.003);
        // Writes the controls without a dialog. The unticked criterion is stored as 0, and a new
        // widget reads that 0 as an unticked box; the earlier 0.003 is lost at this point.
        widget.save();
    }
    EXPECT_EQ(field->value(FieldInfo::NonlinearResidualNorm).toDouble(), 0.0);
    FieldWidget reopened(field);
    EXPECT_FALSE(control<QCheckBox>(reopened, "chkNonlinearResidual")->isChecked());
    EXPECT_EQ(control<LineEditDouble>(reopened, "txtNonlinearResidual")->value(), 0.0);
}

TEST_F(FieldDialogTest, AnalysisWithoutTheLinearityFallsBackToTheFirst)
{
    // Magnetic: find an analysis whose linearities lack the steady-state Newton.
    FieldInfo* field = addField("magnetic", AnalysisType_SteadyState);
    field->setLinearityType(LinearityType_Newton);
    FieldWidget widget(field);
    // Fetched once and used through the whole loop: changing the analysis refills this combo box
    // but does not replace it.
    auto* linearity = control<QComboBox>(widget, "cmbLinearityType");
    EXPECT_EQ(linearity->currentData().toInt(), LinearityType_Newton);
    // Guards against an empty success. If each analysis offered Newton, the loop would only ever
    // test that the choice is kept.
    bool fellBack = false;
    for (AnalysisType analysis : field->analyses().keys()) {
        // Each round starts again from steady state with Newton. Without this, a fallback from the
        // previous round would carry over and the next analysis would not be entered with Newton
        // selected.
        choose(widget, "cmbAnalysisType", int(AnalysisType_SteadyState));
        choose(widget, "cmbLinearityType", int(LinearityType_Newton));
        const QList<LinearityType> offered = field->availableLinearityTypes(analysis);
        choose(widget, "cmbAnalysisType", int(analysis));
        ASSERT_EQ(linearity->count(), offered.count());
        const bool kept = offered.contains(LinearityType_Newton);
        fellBack = fellBack || !kept;
        // Newton stays selected if the new analysis offers it; otherwise the first offered
        // linearity is selected. With linear and Picard on offer, in that order, the expected item
        // would be linear.
        EXPECT_EQ(linearity->currentData().toInt(),
                  kept ? int(LinearityType_Newton) : int(offered.first()))
            << analysis;
    }
    EXPECT_TRUE(fellBack) << "no analysis of the module lacks Newton's method";
}

TEST_F(FieldDialogTest, DeletingTheFieldAcceptsWithoutSaving)
{
    // This field never joins the problem, so there is nothing to delete and the button is off. The
    // unique_ptr keeps ownership for that reason.
    auto fresh = std::make_unique<FieldInfo>("heat");
    EXPECT_FALSE(FieldDialog(fresh.get()).findChild<QPushButton*>("btnDeleteField")->isEnabled());

    FieldInfo* field = addField("magnetic", AnalysisType_SteadyState);
    FieldDialog dialog(field);
    auto* remove = dialog.findChild<QPushButton*>("btnDeleteField");
    ASSERT_TRUE(remove->isEnabled());
    // An edit that is never saved. If deleting also wrote the controls, the order read at the end
    // would be 9 and not the default 2.
    control<QSpinBox>(dialog, "txtPolynomialOrder")->setValue(9);

    QString question;
    // The answer 1 declines: the field stays in the problem and the dialog stays open with the
    // result 0. The answer 0, given further down, confirms the deletion.
    FieldDialog::setQuestionRunner([&](QWidget*, const QString& title, const QString& text) {
        question = title + ": " + text;
        return 1;
    });
    remove->click();
    EXPECT_EQ(question, "Delete: Physical field 'Magnetic field' will be pernamently deleted. Are "
                        "you sure?");
    EXPECT_TRUE(problem()->hasField("magnetic"));
    EXPECT_EQ(dialog.result(), 0);

    FieldDialog::setQuestionRunner([](QWidget*, const QString&, const QString&) { return 0; });
    remove->click();
    EXPECT_FALSE(problem()->hasField("magnetic"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Removing the field from the problem does not destroy it, so it can still be read here. The
    // problem no longer holds it, which leaves the test to delete it.
    EXPECT_EQ(field->value(FieldInfo::SpacePolynomialOrder).toInt(), 2);
    delete field;
}

} // namespace
