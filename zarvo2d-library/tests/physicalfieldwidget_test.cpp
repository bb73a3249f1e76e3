// The choice of a stored solution: the time levels, adaptivity steps and solution types offered
// from the solution store, what stays chosen after a refill, the groups shown, the getters'
// empty choice and the signal of a new field; the font filler and the label-column width.
#include "app_environment.h"
#include "gui/fieldcombos.h"
#include "gui/physicalfieldwidget.h"
#include "stored_solutions.h"
#include "util/util.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

QStringList texts(const QComboBox* comboBox)
{
    QStringList result;
    for (int i = 0; i < comboBox->count(); i++)
        result.append(comboBox->itemText(i));
    return result;
}

class PhysicalFieldWidgetTest : public ::testing::Test
{
protected:
    QComboBox* combo(const char* name) { return widget.findChild<QComboBox*>(name); }
    bool groupShown(const char* name) { return !widget.findChild<QGroupBox*>(name)->isHidden(); }

    PhysicalFieldWidget widget;
};

TEST_F(PhysicalFieldWidgetTest, NothingMeshedIsTheEmptyChoice)
{
    Zarvo2D::problem()->clearFieldsAndConfig();
    widget.updateControls();
    EXPECT_EQ(combo("cmbFieldInfo")->count(), 0);
    EXPECT_EQ(widget.selectedField(), nullptr);
    EXPECT_EQ(widget.selectedTimeStep(), 0);
    EXPECT_EQ(widget.selectedAdaptivityStep(), 0);
    EXPECT_EQ(widget.selectedSolutionMode(), -1);
    EXPECT_FALSE(groupShown("grpTime"));
    EXPECT_FALSE(groupShown("grpAdaptivity"));
}

TEST_F(PhysicalFieldWidgetTest, SteadyStateWithoutAdaptivity)
{
    StoredSolutions solutions;
    solutions.add(0);
    widget.updateControls();
    EXPECT_EQ(widget.selectedField(), solutions.fields.front());
    EXPECT_EQ(texts(combo("cmbTimeStep")), QStringList({"Initial step"}));
    EXPECT_EQ(texts(combo("cmbAdaptivityStep")), QStringList({"1"}));
    EXPECT_EQ(texts(combo("cmbAdaptivitySolutionType")), QStringList({"Normal"}));
    EXPECT_FALSE(groupShown("grpTime"));
    EXPECT_FALSE(groupShown("grpAdaptivity"));
    EXPECT_EQ(widget.selectedTimeStep(), 0);
    EXPECT_EQ(widget.selectedAdaptivityStep(), 0);
    EXPECT_EQ(widget.selectedSolutionMode(), SolutionMode_Normal);
}

TEST_F(PhysicalFieldWidgetTest, TimeLevelsWithTheLastChosenFirst)
{
    StoredSolutions solutions(AnalysisType_Transient);
    solutions.defineTimeSteps(2, 0.015);
    for (int step : {0, 1, 2})
        solutions.add(step);
    widget.updateControls();

    QComboBox* steps = combo("cmbTimeStep");
    EXPECT_EQ(texts(steps), QStringList({"Initial step", "Step: 1, time: 1.50e-02 s",
                                         "Step: 2, time: 3.00e-02 s"}));
    EXPECT_EQ(steps->currentIndex(), 2);
    EXPECT_EQ(widget.selectedTimeStep(), 2);
    EXPECT_TRUE(groupShown("grpTime"));

    // A later refill (a new solve) keeps the chosen position.
    widget.selectTimeStep(1);
    EXPECT_EQ(widget.selectedTimeStep(), 1);
    widget.updateControls();
    EXPECT_EQ(steps->currentIndex(), 1);
    // An unlisted position changes nothing.
    widget.selectTimeStep(7);
    EXPECT_EQ(steps->currentIndex(), 1);
}

TEST_F(PhysicalFieldWidgetTest, AdaptivityStepsAndSolutionTypes)
{
    StoredSolutions solutions;
    for (int step : {0, 1, 2, 3})
        solutions.add(0, step);
    solutions.add(0, 3, SolutionMode_Reference);
    widget.updateControls();

    QComboBox* steps = combo("cmbAdaptivityStep");
    QComboBox* types = combo("cmbAdaptivitySolutionType");
    EXPECT_EQ(texts(steps), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(widget.selectedAdaptivityStep(), 3);
    EXPECT_TRUE(groupShown("grpAdaptivity"));
    EXPECT_EQ(texts(types), QStringList({"Normal", "Reference"}));

    widget.selectSolutionMode(SolutionMode_Reference);
    EXPECT_EQ(widget.selectedSolutionMode(), SolutionMode_Reference);
    // Only a normal solution at step 2: "Reference" is gone and the choice falls back to entry 0.
    widget.selectAdaptivityStep(1);
    EXPECT_EQ(widget.selectedAdaptivityStep(), 1);
    EXPECT_EQ(texts(types), QStringList({"Normal"}));
    EXPECT_EQ(widget.selectedSolutionMode(), SolutionMode_Normal);

    // An unlisted mode leaves no type current; the mode then reads as normal.
    widget.selectSolutionMode(SolutionMode_Reference);
    EXPECT_EQ(types->currentIndex(), -1);
    EXPECT_EQ(widget.selectedSolutionMode(), SolutionMode_Normal);
}

TEST_F(PhysicalFieldWidgetTest, FieldChangedOncePerNewField)
{
    StoredSolutions solutions(AnalysisType_SteadyState, {"alpha", "beta"});
    QSignalSpy changed(&widget, &PhysicalFieldWidget::fieldChanged);
    widget.updateControls();
    EXPECT_EQ(texts(combo("cmbFieldInfo")).count(), 2);
    EXPECT_EQ(widget.selectedField()->fieldId(), "alpha");
    EXPECT_EQ(changed.count(), 1);

    widget.selectField(solutions.fields[1]);
    EXPECT_EQ(widget.selectedField()->fieldId(), "beta");
    EXPECT_EQ(changed.count(), 2);
    // The same field again, or a refill with the same choice: nothing.
    widget.selectField(solutions.fields[1]);
    widget.updateControls();
    EXPECT_EQ(changed.count(), 2);
    // Another analysis of the same field counts as new.
    solutions.fields[1]->setAnalysisType(AnalysisType_Transient);
    solutions.mesh();
    widget.updateControls();
    EXPECT_EQ(changed.count(), 3);
}

TEST(FieldCombos, FontsAreTheDataFolderTtfFiles)
{
    QComboBox fonts;
    fillComboBoxFonts(&fonts);
    const QStringList files =
        QDir(datadir() + "/resources/fonts").entryList({"*.ttf"}, QDir::Files, QDir::Unsorted);
    ASSERT_EQ(fonts.count(), files.count());
    for (int i = 0; i < files.count(); i++) {
        EXPECT_EQ(fonts.itemText(i), QFileInfo(files[i]).baseName());
        EXPECT_EQ(fonts.itemData(i).toString(), fonts.itemText(i));
    }
    EXPECT_EQ(fonts.currentIndex(), files.isEmpty() ? -1 : 0);
}

TEST(FieldCombos, LabelColumnIsWideOffTheNarrowDesktop)
{
    // The test screen is not 1024 pixels wide.
    ASSERT_NE(QGuiApplication::primaryScreen()->virtualGeometry().width(), 1024);
    EXPECT_EQ(columnMinimumWidth(), 110);
}

} // namespace
