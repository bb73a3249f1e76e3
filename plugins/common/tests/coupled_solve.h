#pragma once

// A coupled problem of the test data opened, its target field's linearity set, and solved in one
// run through the problem's solve road; values of the stored solutions at points.

#include "solved_problem.h"
#include "weakform/func.h"

#include <memory>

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
};
