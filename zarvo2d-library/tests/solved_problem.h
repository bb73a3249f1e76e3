#pragma once

// A problem file of the test data opened and solved through the problem's solve road, with the
// field's plug-in and its point values and integrals of the stored solution; the scene is cleared
// at the end.

#include "adapt/default_error_calculator.h"
#include "app_environment.h"
#include "formula_solution.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <QStringList>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

class SolvedProblem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connection = QObject::connect(
            Zarvo2D::log(), &Log::errorMsg,
            [this](const QString& module, const QString& text) { errors << module + ": " + text; });
    }
    void TearDown() override
    {
        QObject::disconnect(connection);
        Zarvo2D::problem()->clearSolution();
        Zarvo2D::scene()->clear();
    }

    /// Opens the problem file of the test data and solves it, after `change` has changed the
    /// field of the id (when given); the field of the id, or null.
    FieldInfo* solve(const QString& file, const QString& fieldId,
                     const std::function<void(FieldInfo*)>& change = nullptr)
    {
        Zarvo2D::scene()->clear();
        try {
            Zarvo2D::scene()->readFromFileChecked(QStringLiteral(ZARVO_TEST_DATA "/") + file);
        } catch (const ZarvoException& e) {
            ADD_FAILURE() << file.toStdString() << ": " << e.toString().toStdString();
            return nullptr;
        }
        if (change && Zarvo2D::problem()->fieldInfo(fieldId))
            change(Zarvo2D::problem()->fieldInfo(fieldId));
        Zarvo2D::problem()->solve(/* silent = */ false);
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        EXPECT_TRUE(Zarvo2D::problem()->isSolved());
        field = Zarvo2D::problem()->fieldInfo(fieldId);
        plugin = field ? field->plugin() : nullptr;
        return field;
    }

    void selectLabels(std::initializer_list<int> labels)
    {
        for (SceneLabel* label : Zarvo2D::scene()->labels->items())
            label->setSelected(false);
        for (int k : labels)
            Zarvo2D::scene()->labels->at(k)->setSelected(true);
    }
    void selectEdges(std::initializer_list<int> edges)
    {
        for (SceneEdge* edge : Zarvo2D::scene()->edges->items())
            edge->setSelected(false);
        for (int k : edges)
            Zarvo2D::scene()->edges->at(k)->setSelected(true);
    }
    QMap<QString, double> volumeIntegrals(int adaptivityStep = 0)
    {
        return std::unique_ptr<IntegralValue>(
                   plugin->volumeIntegral(field, 0, adaptivityStep, SolutionMode_Normal))
            ->values();
    }
    QMap<QString, double> surfaceIntegrals()
    {
        return std::unique_ptr<IntegralValue>(
                   plugin->surfaceIntegral(field, 0, 0, SolutionMode_Normal))
            ->values();
    }
    QMap<QString, LocalPointValue> pointValues(double x, double y)
    {
        return std::unique_ptr<LocalValue>(
                   plugin->localValue(field, 0, 0, SolutionMode_Normal, Point(x, y)))
            ->values();
    }
    Vosmek::Vosmek2D::MeshFunctionSharedPtr<double> solution(int adaptivityStep = 0)
    {
        return Zarvo2D::solutionStore()
            ->multiArray(FieldSolutionID(field, 0, adaptivityStep, SolutionMode_Normal))
            .solutions()
            .at(0);
    }
    int dofs(int adaptivityStep = 0)
    {
        return Zarvo2D::solutionStore()
            ->multiArray(FieldSolutionID(field, 0, adaptivityStep, SolutionMode_Normal))
            .spaces()
            .at(0)
            ->get_num_dofs();
    }

    /// The last adaptivity step of the solve.
    int lastAdaptivityStep() const
    {
        return Zarvo2D::solutionStore()->lastAdaptiveStep(field, SolutionMode_Normal, 0);
    }
    /// The error the solve estimated for the solution of an adaptivity step, as it stored it.
    double estimatedError(int adaptivityStep) const
    {
        return Zarvo2D::solutionStore()
            ->multiSolutionRunTimeDetail(
                FieldSolutionID(field, 0, adaptivityStep, SolutionMode_Normal))
            .adaptivityError();
    }
    /// 100 times the relative H1 error of the solution of an adaptivity step against the closed
    /// forms of its components (value and gradient at (x, y)): the measure of the estimate with
    /// the exact solution for the reference.
    using Formula = Vosmek::Vosmek2D::Testing::GradientFormula<12>;
    double trueErrorPercent(int adaptivityStep, const std::vector<Formula::Fn>& exact) const
    {
        using namespace Vosmek::Vosmek2D;
        const MultiArray<double> stored = Zarvo2D::solutionStore()->multiArray(
            FieldSolutionID(field, 0, adaptivityStep, SolutionMode_Normal));
        std::vector<MeshFunctionSharedPtr<double>> formulas;
        for (std::size_t k = 0; k < exact.size(); k++)
            formulas.push_back(
                std::make_shared<Formula>(stored.spaces().at(k)->get_mesh(), exact[k]));
        DefaultErrorCalculator<double, NormH1> calculator(ErrorRelativeToComponentNorm,
                                                          static_cast<int>(exact.size()));
        calculator.calculate_errors(stored.solutions(), formulas, false);
        return 100.0 * std::sqrt(calculator.get_total_error_squared());
    }

    FieldInfo* field = nullptr;
    PluginInterface* plugin = nullptr;
    QMetaObject::Connection connection;
    QStringList errors;
};
