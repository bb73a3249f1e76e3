#pragma once

// A problem file of the test data opened and solved through the problem's solve road, with the
// field's plug-in and its point values and integrals of the stored solution; the scene is cleared
// at the end.

#include "app_environment.h"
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
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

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

    /// Opens the problem file of the test data and solves it; the field of the id, or null.
    FieldInfo* solve(const QString& file, const QString& fieldId)
    {
        Zarvo2D::scene()->clear();
        try {
            Zarvo2D::scene()->readFromFileChecked(QStringLiteral(ZARVO_TEST_DATA "/") + file);
        } catch (const ZarvoException& e) {
            ADD_FAILURE() << file.toStdString() << ": " << e.toString().toStdString();
            return nullptr;
        }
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

    FieldInfo* field = nullptr;
    PluginInterface* plugin = nullptr;
    QMetaObject::Connection connection;
    QStringList errors;
};
