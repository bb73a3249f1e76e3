#pragma once

// The application's scene, emptied before and after each test, with up to two fields of the
// test plug-in ("poisson" and "second") and a text snapshot of the whole geometry.

#include "app_environment.h"
#include "plugin_data_folder.h"
#include "scene.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QStringList>
#include <QUndoStack>
#include <gtest/gtest.h>

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = Zarvo2D::scene();
        ASSERT_NE(scene, nullptr);
        scene->clear();
    }

    void TearDown() override
    {
        scene->clear();
        SceneDialogs::setObjectRunner({});
        SceneDialogs::setMarkerRunner({});
    }

    FieldInfo* addField(const QString& id)
    {
        if (id != "poisson")
            data.addPluginCopy(id);
        auto* field = new FieldInfo(id, data.path());
        Zarvo2D::problem()->addField(field);
        return field;
    }

    void setAxisymmetric()
    {
        Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Axisymmetric);
    }

    SceneNode* node(double x, double y) { return scene->addNode(new SceneNode(Point(x, y))); }
    SceneEdge* edge(SceneNode* start, SceneNode* end, double angle = 0.0)
    {
        return scene->addEdge(new SceneEdge(start, end, Value(angle), 3, true));
    }
    SceneEdge* edge(const Point& start, const Point& end, double angle = 0.0)
    {
        SceneNode* nodeStart = node(start.x, start.y);
        SceneNode* nodeEnd = node(end.x, end.y);
        return edge(nodeStart, nodeEnd, angle);
    }
    SceneLabel* label(double x, double y, double area = 0.0)
    {
        return scene->addLabel(new SceneLabel(Point(x, y), area));
    }

    static QString markersText(const QMap<QString, QString>& markers)
    {
        QStringList entries;
        for (auto it = markers.cbegin(); it != markers.cend(); ++it)
            entries << it.key() + "=" + it.value();
        return entries.join(",");
    }

    /// Every item with everything a user can set, one line each, sorted: items that come back
    /// through undo are appended, so their order is not part of the geometry.
    QStringList snapshot() const
    {
        QStringList lines;
        for (const SceneNode* n : scene->nodes->items())
            lines << "node " + n->pointValue().toString();
        for (const SceneEdge* e : scene->edges->items())
            lines << QString("edge %1 %2 %3 %4 %5 %6")
                         .arg(e->nodeStart()->pointValue().toString(),
                              e->nodeEnd()->pointValue().toString(), e->angleValue().text())
                         .arg(e->segments())
                         .arg(e->isCurvilinear())
                         .arg(markersText(e->markersKeys()));
        for (const SceneLabel* l : scene->labels->items())
            lines << QString("label %1 %2 %3")
                         .arg(l->pointValue().toString())
                         .arg(l->area())
                         .arg(markersText(l->markersKeys()));
        lines.sort();
        return lines;
    }

    PluginDataFolder data;
    Scene* scene = nullptr;
};
