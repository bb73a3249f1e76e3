// The geometry faults that a mesh or a solve started from the main window finds, in a real X
// server (xcb under Xvfb): the dialog of the run says what is wrong and names the objects at
// fault, and once it is closed the geometry editor shows them selected, operating on their kind.
// Elsewhere the tests are skipped.

#include "gui/logdialog.h"
#include "mainwindow_user.h"

#include <QPushButton>

namespace
{

class GeometryFaults : public MainWindowUser
{
protected:
    // The coil and iron example with its text changed, opened by File › Open.
    void openVariant(const QString& name, const QList<QPair<QString, QString>>& changes)
    {
        QFile source(datadir() + "/tests/problems/coil_and_iron_planar.z2d");
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(source.readAll());
        for (const auto& change : changes) {
            ASSERT_TRUE(text.contains(change.first)) << change.first.toStdString();
            text.replace(change.first, change.second);
        }
        writeFile(name, text.toUtf8());
        openFile(name);
        ASSERT_EQ(Zarvo2D::problem()->fieldInfos().keys(), QStringList{"magnetic"});
    }

    // The run's dialog once it has stopped at an error, closed by its Close button.
    void closeFailedRun()
    {
        LogDialog* dialog = nullptr;
        QPushButton* close = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (dialog = qobject_cast<LogDialog*>(QApplication::activeModalWidget())) &&
                       (close = closeButton(dialog)) && close->isEnabled();
            },
            60000));
        QTest::qWait(200); // the rest of the run's messages
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    }
    static QPushButton* closeButton(QWidget* dialog)
    {
        for (auto* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "Close")
                return button;
        return nullptr;
    }

    // The objects the scene holds selected, by their indexes.
    static QString selected()
    {
        QStringList objects;
        const Scene* scene = Zarvo2D::scene();
        for (int i = 0; i < scene->nodes->count(); ++i)
            if (scene->nodes->at(i)->isSelected())
                objects << QString("node %1").arg(i);
        for (int i = 0; i < scene->edges->count(); ++i)
            if (scene->edges->at(i)->isSelected())
                objects << QString("edge %1").arg(i);
        for (int i = 0; i < scene->labels->count(); ++i)
            if (scene->labels->at(i)->isSelected())
                objects << QString("label %1").arg(i);
        return objects.join(", ");
    }
    QAction* editorMode(const QString& kind) const
    {
        if (kind == "label")
            return geometryView()->actOperateOnLabels;
        if (kind == "edge")
            return geometryView()->actOperateOnEdges;
        return geometryView()->actOperateOnNodes;
    }
};

// The example has three strips side by side, labels 0, 1 and 2; the middle strip is bounded by
// the edges 1 (bottom), 9 (right), 5 (top) and 8 (left), and the top and bottom edges carry no
// potential, so a middle strip left out of the mesh leaves the edges 8 and 9 without a condition.
const char* const middleLabel =
    "<label id=\"1\" x=\"0.015\" y=\"0.005\" area=\"0\" valuex=\"1.5 * a\" valuey=\"h / 2\"/>";
const char* const lastEdge = "<edge id=\"9\" start=\"2\" end=\"5\" angle=\"0\"/>";

struct Fault {
    const char* name;
    QList<QPair<QString, QString>> changes;
    QString message; // what the log and the run's dialog say
    QString selected;
    QString kind; // what the editor operates on afterwards
};

// A label without a material, an area without a label, outer edges without a boundary condition
// and two crossing edges, each meshed and solved from the window: the message names the objects
// at fault (never a boundary of a missing material, never the mesh) and says how to mend them,
// and the editor selects them.
TEST_F(GeometryFaults, MessagesNameTheObjectAtFaultAndTheEditorSelectsIt)
{
    const QList<Fault> faults = {
        {"label without a material",
         {{"<material_label id=\"1\"/>", ""}},
         "Label 1 has no material in the field 'magnetic', so its area is left out of the mesh "
         "and the edges '8, 9' around it have no boundary condition. Give the label a material, "
         "or the edges a boundary condition.",
         "label 1",
         "label"},
        {"area without a label",
         {{middleLabel, ""},
          {"<material_label id=\"1\"/>", ""},
          {"<material_label id=\"2\"/>", "<material_label id=\"1\"/>"}},
         "Some areas do not have a marker. The area bounded by the edges 1, 5, 8, 9 has no "
         "label. Add a label inside it: one with a material, or one without any material to "
         "make the area a hole.",
         "edge 1, edge 5, edge 8, edge 9",
         "edge"},
        {"edges without a boundary condition",
         {{"<boundary_edge id=\"5\"/>", ""}, {"<boundary_edge id=\"6\"/>", ""}},
         "Edges without a boundary condition in the field 'magnetic': 5, 6. They are selected in "
         "the geometry editor: press Space (Object properties) and choose a boundary condition of "
         "the field for them; New boundary condition (Alt+B) makes a new one.",
         "edge 5, edge 6",
         "edge"},
        {"crossing edges",
         {{lastEdge, QString(lastEdge) + "<edge id=\"10\" start=\"0\" end=\"5\" angle=\"0\"/>"}},
         "There are crossings in the geometry (red highlighted). Remove the crossings first. "
         "Crossing edges: 8, 10.",
         "edge 8, edge 10",
         "edge"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        markUnmodified();
        openVariant(QString(fault.name).replace(' ', '_') + ".z2d", fault.changes);
        for (QAction* run : {Zarvo2D::problem()->actionMesh(), Zarvo2D::problem()->actionSolve()}) {
            SCOPED_TRACE(run->text().toStdString());
            mode(Properties)->trigger();
            m_log.clear();
            run->trigger();
            closeFailedRun();
            EXPECT_FALSE(Zarvo2D::problem()->isMeshed());
            EXPECT_TRUE(m_log.filter(fault.message).size() == 1) << m_log.join('\n').toStdString();
            EXPECT_TRUE(m_log.filter("do not have a boundary condition").isEmpty())
                << m_log.join('\n').toStdString();
            EXPECT_TRUE(mode(Geometry)->isChecked());
            EXPECT_TRUE(editorMode(fault.kind)->isChecked());
            EXPECT_EQ(selected(), fault.selected);
        }
        screenshot(QString("fault_") + QString(fault.name).replace(' ', '_'));
    }
}

} // namespace
