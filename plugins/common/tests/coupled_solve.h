#pragma once

// A coupled problem of the test data opened, its target field's linearity set, and solved in one
// run through the problem's solve road; values of the stored solutions at points, and a field's
// scalar view as the post-processing shows it.

#include "postvosmek.h"
#include "solved_problem.h"
#include "vosmek2d/problem_setting.h"
#include "weakform/func.h"

#include <array>
#include <memory>
#include <vector>

class CoupledSolve : public SolvedProblem
{
protected:
    /// Opens the problem file of the test data, which must couple source into target, gives the
    /// target field the linearity and solves; the target field, or null.
    FieldInfo* solveWith(const QString& file, const QString& source, const QString& target,
                         LinearityType linearity)
    {
        Zarvo2D::scene()->clear();
        Zarvo2D::scene()->readFromFileChecked(QStringLiteral(ZARVO_TEST_DATA "/") + file);
        Problem* problem = Zarvo2D::problem();
        EXPECT_TRUE(problem->hasCoupling(source, target));
        FieldInfo* field = problem->fieldInfo(target);
        if (!field)
            return nullptr;
        field->setLinearityType(linearity);
        problem->solve(/* silent = */ false);
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        EXPECT_TRUE(problem->isSolved());
        return problem->isSolved() ? field : nullptr;
    }

    /// The value and derivatives of a component of the field's solution (last time step) at the
    /// point.
    static std::unique_ptr<Vosmek::Vosmek2D::Func<double>> at(FieldInfo* field, double x, double y,
                                                              int component = 0)
    {
        const FieldSolutionID id =
            Zarvo2D::solutionStore()->lastTimeAndAdaptiveSolution(field, SolutionMode_Normal);
        const auto solution = Zarvo2D::solutionStore()->multiArray(id).solutions().at(component);
        return std::unique_ptr<Vosmek::Vosmek2D::Func<double>>(solution->get_pt_value(x, y));
    }

    /// The scalar view of the field's scalar variable at a stored time step (the last one for -1)
    /// as the post-processing state draws it, undeformed: (x, y, value) at every vertex of its
    /// linearizer.
    static std::vector<std::array<double, 3>> scalarView(FieldInfo* field, const QString& variable,
                                                         int timeStep = -1)
    {
        PostVosmek post;
        post.setActiveViewField(field);
        SolutionStore* store = Zarvo2D::solutionStore();
        const int step = timeStep >= 0 ? timeStep : store->lastTimeStep(field, SolutionMode_Normal);
        post.setActiveTimeStep(step);
        post.setActiveAdaptivityStep(store->lastAdaptiveStep(field, SolutionMode_Normal, step));
        post.setActiveSolutionMode(SolutionMode_Normal);
        ProblemSetting* setting = Zarvo2D::problem()->setting();
        setting->setValue(ProblemSetting::View_ShowScalarView, true);
        setting->setValue(ProblemSetting::View_ScalarVariable, variable);
        setting->setValue(ProblemSetting::View_ScalarVariableComp, PhysicFieldVariableComp_Scalar);
        setting->setValue(ProblemSetting::View_DeformScalar, false);
        post.refresh();
        std::vector<std::array<double, 3>> vertices;
        if (!post.scalarLinearizer())
            return vertices;
        for (auto it = post.scalarLinearizer()->vertices_begin(); !it.at_end; it.advance()) {
            const auto& v = it.item();
            vertices.push_back({v[0], v[1], v[2]});
        }
        return vertices;
    }
};
