#pragma once

// A problem that looks solved to the result tools without any solve: the field "chart" of the
// chart test plug-in (V = x + 10 * time step, E = (1, 0) at every point) with a solution (which
// the plug-in ignores) stored under each time step asked for. Everything is cleared at the end of
// the test.

#include "../../vosmek/vosmek2d/tests/formula_solution.h"
#include "../../vosmek/vosmek2d/tests/mesh_builder.h"
#include "function/solution.h"
#include "plugin_data_folder.h"
#include "scene_fixture.h"
#include "solver/ogprojection.h"
#include "space/space_h1.h"
#include "store_block.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <vector>

class ChartProblemTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        data.addModule("chart", QStringLiteral(ZARVO_TEST_DATA "/plugin/chart.xml"));
        ASSERT_TRUE(QFile::copy(ZARVO_TEST_CHART_PLUGIN,
                                data.librariesFolder() + "/libzarvo2d_plugin_chart.so"));
        // The geometry the previews and pictures show.
        edge(Point(0, 0), Point(1, 0));
        edge(Point(1, 0), Point(1, 1));
        edge(Point(1, 1), Point(0, 1));
        edge(Point(0, 1), Point(0, 0));
    }
    void TearDown() override
    {
        Zarvo2D::solutionStore()->clearAll();
        SceneTest::TearDown();
    }

    /// The field "chart", steady state or transient with steps of 0.5 s up to 1.5 s.
    FieldInfo* chartField(bool transient)
    {
        field = new FieldInfo("chart", data.path());
        Zarvo2D::problem()->addField(field);
        if (transient) {
            field->setAnalysisType(AnalysisType_Transient);
            Zarvo2D::problem()->config()->setValue(ProblemConfig::TimeTotal, 1.5);
            for (int step = 0; step < 3; step++)
                Zarvo2D::problem()->defineActualTimeStepLength(0.5);
        }
        return field;
    }

    /// Stores a solution of the field at each time step, adaptivity step 0.
    void storeSteps(const std::vector<int>& timeSteps)
    {
        using namespace Vosmek::Vosmek2D;
        StoreBlock block{{{field}}};
        const MeshSharedPtr mesh = Testing::unit_square_2x2(/* triangles = */ true);
        const auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
        MeshFunctionSharedPtr<double> solution = std::make_shared<Solution<double>>();
        OGProjection<double>::project_global(
            space,
            std::make_shared<Testing::GradientFormula<1>>(
                mesh, [](double, double, double& v, double& dx, double& dy) { v = dx = dy = 0; }),
            solution);
        MultiArray<double> array;
        array.append(space, solution);
        for (int step : timeSteps)
            Zarvo2D::solutionStore()->addSolution(
                FieldSolutionID(field, step, 0, SolutionMode_Normal).blockSolutionID(&block), array,
                SolutionStore::SolutionRunTimeDetails());
    }

    FieldInfo* field = nullptr;
};
