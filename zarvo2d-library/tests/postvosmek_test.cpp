// The post-processing state over the planar coil example: which display data each state of the
// problem gets, the choice of field and steps after meshing and solving, the automatic scalar
// range, and the failures that must neither crash nor leave meshing and solving refused.

#include "app_environment.h"
#include "postvosmek.h"
#include "scene.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

class PostVosmekTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Zarvo2D::scene()->clear();
        post = std::make_unique<PostVosmek>();
    }
    void TearDown() override
    {
        post.reset();
        Zarvo2D::scene()->clear();
    }

    static Problem* problem() { return Zarvo2D::problem(); }
    static ProblemSetting* setting() { return problem()->setting(); }

    void openCoil()
    {
        Zarvo2D::scene()->readFromFileChecked(datadir() +
                                              "/tests/problems/coil_and_iron_planar.z2d");
        ASSERT_NE(problem()->fieldInfo("magnetic"), nullptr);
    }
    void solveCoil()
    {
        openCoil();
        problem()->solve(/* silent = */ false);
        ASSERT_TRUE(problem()->isSolved());
    }

    // Which of the six data objects exist, in the order initial mesh, solution mesh, orders,
    // contour, scalar, vector.
    std::vector<bool> built() const
    {
        return {post->initialMeshLinearizer() != nullptr,
                post->solutionMeshLinearizer() != nullptr,
                post->orderizer() != nullptr,
                post->contourLinearizer() != nullptr,
                post->scalarLinearizer() != nullptr,
                post->vectorizer() != nullptr};
    }

    // Refreshes and checks the signal, the processed flag and the busy flag.
    void refresh()
    {
        QSignalSpy processed(post.get(), &PostVosmek::processed);
        post->refresh();
        EXPECT_EQ(processed.count(), 1);
        EXPECT_TRUE(post->isProcessed());
        EXPECT_FALSE(problem()->isPostprocessingRunning());
    }

    std::unique_ptr<PostVosmek> post;
};

TEST_F(PostVosmekTest, NothingMeshedNothingBuilt)
{
    EXPECT_FALSE(post->isProcessed());
    EXPECT_EQ(post->activeSolutionMode(), -1);
    refresh();
    EXPECT_EQ(built(), std::vector<bool>(6, false));
}

TEST_F(PostVosmekTest, MeshedProblemGetsTheInitialMeshOnly)
{
    openCoil();
    QSignalSpy meshed(problem(), &Problem::meshed);
    ASSERT_TRUE(problem()->mesh(/* emitMeshed = */ true));
    ASSERT_EQ(meshed.count(), 1);
    // Meshing chose the only field; the steps stay unchosen.
    EXPECT_EQ(post->activeViewField(), problem()->fieldInfo("magnetic"));
    EXPECT_EQ(post->activeTimeStep(), -999);
    refresh();
    EXPECT_EQ(built(), std::vector<bool>({true, false, false, false, false, false}));
    // The initial mesh drawn without subdivision: one triangle per element.
    EXPECT_EQ(post->initialMeshLinearizer()->get_triangle_count(),
              problem()->fieldInfo("magnetic")->initialMesh()->get_num_active_elements());
}

TEST_F(PostVosmekTest, SolvedProblemGetsTheLayersSwitchedOn)
{
    solveCoil();
    FieldInfo* magnetic = problem()->fieldInfo("magnetic");
    EXPECT_EQ(post->activeViewField(), magnetic);
    EXPECT_EQ(post->activeTimeStep(), 0);
    EXPECT_EQ(post->activeAdaptivityStep(), 0);
    EXPECT_EQ(post->activeSolutionMode(), SolutionMode_Normal);
    // The module's defaults: flux density (a vector: its magnitude) for scalar and contours.
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarVariable).toString(),
              "magnetic_flux_density_real");
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarVariableComp).toInt(),
              PhysicFieldVariableComp_Magnitude);

    refresh();
    // Defaults: initial mesh, orders and scalar view on; solution mesh, contours, vectors off.
    EXPECT_EQ(built(), std::vector<bool>({true, false, true, false, true, false}));
    // The automatic range is the scalar data's.
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarRangeMin).toDouble(),
              post->scalarLinearizer()->min_value());
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarRangeMax).toDouble(),
              post->scalarLinearizer()->max_value());
    EXPECT_GT(post->scalarLinearizer()->max_value(), 0.0);
    // One subdivision: four triangles per element.
    EXPECT_EQ(post->scalarLinearizer()->get_triangle_count(),
              4 * magnetic->initialMesh()->get_num_active_elements());

    setting()->setValue(ProblemSetting::View_ShowSolutionMeshView, true);
    setting()->setValue(ProblemSetting::View_ShowContourView, true);
    setting()->setValue(ProblemSetting::View_ShowVectorView, true);
    setting()->setValue(ProblemSetting::View_ScalarRangeAuto, false);
    setting()->setValue(ProblemSetting::View_ScalarRangeMin, 0.25);
    setting()->setValue(ProblemSetting::View_ScalarRangeMax, 0.5);
    refresh();
    EXPECT_EQ(built(), std::vector<bool>(6, true));
    // The user's range stays.
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarRangeMin).toDouble(), 0.25);
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarRangeMax).toDouble(), 0.5);
    // The contour data holds the magnitude of the same variable.
    EXPECT_DOUBLE_EQ(post->contourLinearizer()->max_value(), post->scalarLinearizer()->max_value());

    // A cleared solution drops the data and keeps the choice.
    problem()->clearSolution();
    EXPECT_FALSE(post->isProcessed());
    EXPECT_EQ(built(), std::vector<bool>(6, false));
    EXPECT_EQ(post->activeViewField(), magnetic);
}

TEST_F(PostVosmekTest, ChoiceOfFieldAndSteps)
{
    solveCoil();
    FieldInfo* magnetic = problem()->fieldInfo("magnetic");
    setting()->setValue(ProblemSetting::View_ScalarVariable, "magnetic_potential_real");
    setting()->setValue(ProblemSetting::View_ScalarVariableComp, 0);
    setting()->setValue(ProblemSetting::View_OrderComponent, 3);

    // The active field again changes nothing.
    post->setActiveViewField(magnetic);
    EXPECT_EQ(post->activeTimeStep(), 0);
    EXPECT_EQ(setting()->value(ProblemSetting::View_OrderComponent).toInt(), 3);

    // Choosing the field anew keeps a variable it has and resets the steps and the component.
    post->setActiveViewField(nullptr);
    post->setActiveViewField(magnetic);
    EXPECT_EQ(post->activeTimeStep(), -999);
    EXPECT_EQ(post->activeAdaptivityStep(), -999);
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarVariable).toString(),
              "magnetic_potential_real");
    EXPECT_EQ(setting()->value(ProblemSetting::View_OrderComponent).toInt(), 1);
    // A variable the field lacks gives way to the module's default (a vector: magnitude).
    setting()->setValue(ProblemSetting::View_ScalarVariable, "heat_temperature");
    post->setActiveViewField(nullptr);
    post->setActiveViewField(magnetic);
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarVariable).toString(),
              "magnetic_flux_density_real");
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarVariableComp).toInt(), 1);

    // Without an active field nothing is built, though the problem is solved.
    post->setActiveViewField(nullptr);
    refresh();
    EXPECT_EQ(built(), std::vector<bool>(6, false));

    // A step the store does not hold: only the initial mesh.
    post->setActiveViewField(magnetic);
    emit problem()->solved();
    post->setActiveAdaptivityStep(5);
    refresh();
    EXPECT_EQ(built(), std::vector<bool>({true, false, false, false, false, false}));
}

TEST_F(PostVosmekTest, FailuresAreLoggedAndReleaseTheBusyFlag)
{
    solveCoil();
    QSignalSpy errors(Zarvo2D::log(), &Log::errorMsg);

    // A permeability of zero after the solve makes the magnetic field infinite everywhere: the
    // data has no finite range, and the range shown is not replaced by an inverted one.
    FieldInfo* magnetic = problem()->fieldInfo("magnetic");
    for (SceneLabel* label : Zarvo2D::scene()->labels->items())
        label->marker(magnetic)->modifyValue("magnetic_permeability", Value(0.0));
    QSignalSpy warnings(Zarvo2D::log(), &Log::warningMsg);
    setting()->setValue(ProblemSetting::View_ShowVectorView, true);
    setting()->setValue(ProblemSetting::View_ScalarRangeMin, -3.0);
    setting()->setValue(ProblemSetting::View_ScalarRangeMax, 3.0);
    setting()->setValue(ProblemSetting::View_ScalarVariable, "magnetic_magnetic_field_real");
    setting()->setValue(ProblemSetting::View_ScalarVariableComp, 1);
    refresh();
    EXPECT_EQ(built(), std::vector<bool>({true, false, true, false, true, true}));
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarRangeMin).toDouble(), -3.0);
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarRangeMax).toDouble(), 3.0);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings[0][1].toString(),
              "Scalar view (magnetic_magnetic_field_real) has no finite values.");
    EXPECT_EQ(errors.count(), 0);

    // An order component the field does not have: the rebuild ends early with an error, and
    // meshing and solving are not left refused.
    errors.clear();
    setting()->setValue(ProblemSetting::View_OrderComponent, 4);
    setting()->setValue(ProblemSetting::View_ShowSolutionMeshView, true);
    refresh();
    EXPECT_EQ(errors.count(), 1);
    EXPECT_TRUE(post->initialMeshLinearizer() != nullptr);
    EXPECT_TRUE(post->solutionMeshLinearizer() == nullptr);
}

} // namespace
