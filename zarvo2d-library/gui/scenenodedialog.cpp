/*
 * Edits the position of one node and shows the distance and polar angle that follow from it.
 * load() fills the two inputs, and the derived labels are recalculated whenever an input finishes
 * editing. save() evaluates both inputs, refuses an occupied position, records the move of an
 * existing node on the undo stack and writes the entered values into the node.
 */
#include "gui/scenenodedialog.h"

#include "gui/modaldialog.h"
#include "gui/valuelineedit.h"
#include "scene.h"
#include "scenenode.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QUndoStack>
#include <cmath>

namespace
{

// Below this distance from the origin the angle is meaningless.
constexpr double originTolerance = 1e-10;

} // namespace

SceneNodeDialog::SceneNodeDialog(SceneNode* node, QWidget* parent, bool isNew)
    : SceneBasicDialog(parent, isNew)
{
    // Set before load(), which reads the node through node().
    m_object = node;
    setWindowIcon(icon("scene-node"));
    setWindowTitle(tr("Node"));
    createControls();
    load();
    setMinimumSize(sizeHint());
}

SceneNode* SceneNodeDialog::node() const
{
    return static_cast<SceneNode*>(m_object);
}

QLayout* SceneNodeDialog::createContent()
{
    txtPointX = new ValueLineEdit(this);
    txtPointX->setObjectName("txtPointX");
    txtPointY = new ValueLineEdit(this);
    txtPointY->setObjectName("txtPointY");
    for (ValueLineEdit* edit : {txtPointX, txtPointY})
        connect(edit, &ValueLineEdit::editingFinished, this, &SceneNodeDialog::doEditingFinished);

    lblDistance = new QLabel(this);
    lblDistance->setObjectName("lblDistance");
    lblAngle = new QLabel(this);
    lblAngle->setObjectName("lblAngle");

    const ProblemConfig* config = Zarvo2D::problem()->config();
    // A radius cannot be negative.
    if (config->coordinateType() == CoordinateType_Axisymmetric)
        txtPointX->setMinimum(0.0);

    auto* form = new QFormLayout();
    form->addRow(config->labelX() + " (m):", txtPointX);
    form->addRow(config->labelY() + " (m):", txtPointY);
    form->addRow(tr("Distance:"), lblDistance);
    form->addRow(tr("Angle:"), lblAngle);
    return form;
}

bool SceneNodeDialog::load()
{
    txtPointX->setValue(node()->pointValue().x());
    txtPointY->setValue(node()->pointValue().y());
    // The labels otherwise change only when an input reports the end of editing, so they are
    // filled here once.
    doEditingFinished();
    return true;
}

void SceneNodeDialog::doEditingFinished()
{
    const double x = txtPointX->number();
    const double y = txtPointY->number();
    const double distance = std::sqrt(x * x + y * y);
    // atan2 takes the quadrant from both signs, giving degrees from -180 to 180: (0, 2) shows 2 m
    // and 90, (-1, -1) shows -135.
    const double angle = distance > originTolerance ? std::atan2(y, x) / M_PI * 180.0 : 0.0;
    lblDistance->setText(
        QString("%1 m").arg(QString::number(distance, 'g', QLocale::FloatingPointShortest)));
    lblAngle->setText(
        QString("%1 deg.").arg(QString::number(angle, 'g', QLocale::FloatingPointShortest)));
}

bool SceneNodeDialog::save()
{
    // If X fails, Y is not evaluated, and the node is left untouched.
    if (!txtPointX->evaluate(/* quiet = */ false) || !txtPointY->evaluate(/* quiet = */ false))
        return false;

    const PointValue position(txtPointX->value(), txtPointY->value());
    const Point point(txtPointX->number(), txtPointY->number());

    Scene* scene = Zarvo2D::scene();
    if (scene->getNode(point)) {
        // An existing node finds itself when it has not moved, which is allowed. A new node is
        // refused at any occupied point.
        if (node()->point() != point || m_isNew) {
            showMessageBox(QMessageBox::Warning, this, tr("Node"), tr("Node already exists."));
            return false;
        }
    }

    // The command takes the old position from the node, so it must be built before setPointValue()
    // below overwrites it.
    if (!m_isNew && node()->point() != point)
        scene->undoStack()->push(
            new SceneNodeCommandEdit(PointValue(node()->point()), PointValue(point)));

    // The undo command was built from plain numbers and push() has already run it; this stores the
    // values as entered, and it also serves new and unmoved nodes.
    node()->setPointValue(position);
    return true;
}
