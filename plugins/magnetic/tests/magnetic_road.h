// The magnetic field solved the way the application solves a problem: a scene drawn in the
// application's scene, meshed, solved through the problem and stored in the solution store.
#pragma once

#include "app_environment.h"
#include "scene.h"
#include "scenebasic.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

/// The application's scene and problem with the magnetic module and plug-in in a temporary data
/// folder; everything is taken back at the end.
class MagneticRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(m_data.path() + "/resources/modules");
        QDir().mkpath(m_data.path() + "/libs");
        ASSERT_TRUE(QFile::copy(datadir() + "/resources/modules/magnetic.xml",
                                m_data.path() + "/resources/modules/magnetic.xml"));
        ASSERT_TRUE(QFile::link(ZARVO_MAGNETIC_TEST_PLUGIN,
                                m_data.path() + "/libs/libzarvo2d_plugin_magnetic.so"));
        problem()->setDataDir(m_data.path());
        scene()->clear();
        m_errors = QObject::connect(
            Zarvo2D::log(), &Log::errorMsg,
            [this](const QString& module, const QString& text) { errors << module + ": " + text; });
    }

    void TearDown() override
    {
        QObject::disconnect(m_errors);
        scene()->clear();
        problem()->clearFieldsAndConfig();
        problem()->setDataDir(QString());
    }

    static Problem* problem() { return Zarvo2D::problem(); }
    static Scene* scene() { return Zarvo2D::scene(); }

    FieldInfo* addField(AnalysisType analysis)
    {
        auto* field = new FieldInfo("magnetic", m_data.path());
        field->setAnalysisType(analysis);
        problem()->addField(field);
        return field;
    }

    /// The rectangle [0, length] x [0, height], edges bottom, right, top, left with the
    /// boundaries given, and one label of the material meshed with the area limit.
    void rectangle(double length, double height, const QList<SceneBoundary*>& boundaries,
                   SceneMaterial* material, double area)
    {
        const QList<Point> corners = {Point(0, 0), Point(length, 0), Point(length, height),
                                      Point(0, height)};
        QList<SceneNode*> nodes;
        for (const Point& corner : corners)
            nodes << scene()->addNode(new SceneNode(corner));
        for (int i = 0; i < 4; i++)
            scene()
                ->addEdge(new SceneEdge(nodes[i], nodes[(i + 1) % 4], Value(0.0), 3, true))
                ->addMarker(boundaries[i]);
        scene()->addLabel(new SceneLabel(Point(length / 2, height / 2), area))->addMarker(material);
    }

    SceneBoundary* boundary(FieldInfo* field, const QString& name, const QString& type,
                            const QMap<QString, Value>& values)
    {
        auto* boundary = new SceneBoundary(field, name, type, values);
        scene()->addBoundary(boundary);
        return boundary;
    }

    /// The stored potential of the time step at the point.
    double potential(FieldInfo* field, int timeStep, double x, double y)
    {
        const auto solutions =
            Zarvo2D::solutionStore()
                ->multiArray(FieldSolutionID(field, timeStep, 0, SolutionMode_Normal))
                .solutions();
        return solutions.at(0)->get_pt_value(x, y)->val[0];
    }

    QStringList errors;

private:
    QTemporaryDir m_data;
    QMetaObject::Connection m_errors;
};
