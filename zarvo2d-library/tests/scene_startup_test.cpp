// The start-up script check: a script that runs is stored and run in the global dictionary even
// when expressions of the scene fail; each failing expression is logged; a failing script leaves
// the previous one in place.
#include "pythonengine.h"
#include "scene_fixture.h"
#include "util/log.h"
#include "vosmek2d/problem_setting.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

class StartupScript : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        setStartupScript("previous_name = 7");
    }

    static ProblemSetting* setting() { return Zarvo2D::problem()->setting(); }
    static QString startupScript()
    {
        return setting()->value(ProblemSetting::Problem_StartupScript).toString();
    }
    static void setStartupScript(const QString& script)
    {
        setting()->setValue(ProblemSetting::Problem_StartupScript, script);
        currentPythonEngine()->runScript(script);
    }
    // The number of the expression in the global dictionary; NaN when it fails.
    static double global(const QString& expression)
    {
        double value = 0.0;
        return currentPythonEngine()->runExpression(expression, &value) ? value : std::nan("");
    }

    SceneNode* nodeValue(const QString& x, const QString& y)
    {
        return scene->addNode(new SceneNode(PointValue(Value(x), Value(y))));
    }

    // The log's errors as "heading: message" lines.
    QStringList errors(const QSignalSpy& spy) const
    {
        QStringList lines;
        for (const QList<QVariant>& call : spy)
            lines << call[0].toString() + ": " + call[1].toString();
        return lines;
    }
};

TEST_F(StartupScript, EmptyScriptChangesNothing)
{
    QSignalSpy invalidated(scene, &Scene::invalidated);
    EXPECT_EQ(scene->checkStartupScript(""), QString());
    EXPECT_EQ(startupScript(), "previous_name = 7");
    EXPECT_EQ(invalidated.count(), 0);
}

TEST_F(StartupScript, ScriptThatRunsAndDefinesEverythingIsStored)
{
    nodeValue("a", "a + 1");
    node(3, 4);
    QSignalSpy invalidated(scene, &Scene::invalidated);
    QSignalSpy log(Zarvo2D::log(), &Log::errorMsg);

    EXPECT_EQ(scene->checkStartupScript("a = 2"), QString());
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(startupScript(), "a = 2");
    EXPECT_EQ(global("a"), 2.0);
    EXPECT_EQ(invalidated.count(), 1);
}

TEST_F(StartupScript, FailingExpressionsAreEachLoggedAndTheScriptIsStoredAnyway)
{
    FieldInfo* field = addField("poisson");
    nodeValue("0", "0");
    nodeValue("undefined_x", "1");
    SceneEdge* arc = edge(Point(0, 0), Point(2, 0));
    arc->setAngleValue(Value("undefined_angle"));
    scene->addLabel(new SceneLabel(PointValue(Value("b"), Value("undefined_y")), 0.0));
    auto* material = new SceneMaterial(field, "metal", {{"poisson_epsilon", Value("eps_r")}});
    scene->addMaterial(material);
    auto* boundary =
        new SceneBoundary(field, "wall", "poisson_potential", {{"poisson_potential", Value("b")}});
    scene->addBoundary(boundary);
    QSignalSpy log(Zarvo2D::log(), &Log::errorMsg);

    EXPECT_EQ(scene->checkStartupScript("b = 5"), "Undefined variable");

    const QStringList lines = errors(log);
    ASSERT_EQ(lines.count(), 4) << qPrintable(lines.join("\n"));
    EXPECT_TRUE(lines[0].startsWith("Startup: Node 1: ")) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[0].contains("undefined_x")) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].startsWith("Startup: Edge 0: ")) << qPrintable(lines[1]);
    EXPECT_TRUE(lines[2].startsWith("Startup: Label 0: ")) << qPrintable(lines[2]);
    // Markers are named by their quantity, with the value's text.
    EXPECT_EQ(lines[3], "Marker: Material poisson_epsilon: eps_r");
    // The script ran, so it is the problem's now, and its variables are global.
    EXPECT_EQ(startupScript(), "b = 5");
    EXPECT_EQ(global("b"), 5.0);
}

TEST_F(StartupScript, ScriptThatFailsKeepsThePreviousOne)
{
    nodeValue("previous_name", "0");
    QSignalSpy invalidated(scene, &Scene::invalidated);

    const QString error = scene->checkStartupScript("new_name = (");
    EXPECT_TRUE(error.contains("SyntaxError")) << qPrintable(error);
    EXPECT_EQ(startupScript(), "previous_name = 7");
    EXPECT_EQ(global("previous_name"), 7.0);
    EXPECT_TRUE(std::isnan(global("new_name")));
    EXPECT_EQ(invalidated.count(), 0);

    EXPECT_NE(scene->checkStartupScript("raise ValueError('no')"), QString());
    EXPECT_EQ(startupScript(), "previous_name = 7");
}

} // namespace
