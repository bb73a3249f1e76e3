/*
 * Edits a label's position, its element area and its settings in each field of the problem.
 * createContent() builds one SceneLabelMarker per field and fills its materials, which load() then
 * selects from. save() evaluates the inputs and refuses a taken position or a negative area before
 * it changes anything. It then records a move for undo, writes the label, lets the markers save
 * their parts and invalidates the scene.
 */
#include "gui/scenelabeldialog.h"

#include "gui/modaldialog.h"
#include "gui/scenelabelmarker.h"
#include "gui/valuelineedit.h"
#include "scene.h"
#include "scenelabel.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QUndoStack>

SceneLabelDialog::SceneLabelDialog(SceneLabel* label, QWidget* parent, bool isNew)
    : SceneBasicDialog(parent, isNew)
{
    // Set before the controls are built, since createContent() and load() reach the label through
    // m_object.
    m_object = label;
    setWindowIcon(icon("scene-label"));
    setWindowTitle(tr("Label"));
    createControls();
    load();
    setMinimumSize(sizeHint());
}

SceneLabel* SceneLabelDialog::label() const
{
    return static_cast<SceneLabel*>(m_object);
}

QLayout* SceneLabelDialog::createContent()
{
    auto* form = new QFormLayout();
    for (FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
        auto* marker = new SceneLabelMarker(label(), field, this);
        form->addRow(marker);
        m_labelMarkers.append(marker);
    }

    txtPointX = new ValueLineEdit(this);
    txtPointX->setObjectName("txtPointX");
    txtPointY = new ValueLineEdit(this);
    txtPointY->setObjectName("txtPointY");
    txtArea = new ValueLineEdit(this);
    txtArea->setObjectName("txtArea");
    txtArea->setMinimum(0.0);
    const ProblemConfig* config = Zarvo2D::problem()->config();
    // A radius cannot be negative.
    if (config->coordinateType() == CoordinateType_Axisymmetric)
        txtPointX->setMinimum(0.0);

    auto* coordinates = new QFormLayout();
    coordinates->addRow(config->labelX() + " (m):", txtPointX);
    coordinates->addRow(config->labelY() + " (m):", txtPointY);
    auto* coordinatesBox = new QGroupBox(tr("Coordinates"));
    coordinatesBox->setLayout(coordinates);

    chkArea = new QCheckBox(this);
    chkArea->setObjectName("chkArea");
    connect(chkArea, &QCheckBox::stateChanged, this, &SceneLabelDialog::doArea);
    auto* areaRow = new QHBoxLayout();
    areaRow->addWidget(chkArea);
    areaRow->addWidget(txtArea);
    auto* mesh = new QFormLayout();
    mesh->addRow(tr("Element area (Triangle) (m<sup>2</sup>):"), areaRow);
    auto* meshBox = new QGroupBox(tr("Mesh parameters"));
    meshBox->setLayout(mesh);

    form->addRow(coordinatesBox);
    form->addRow(meshBox);

    // The lists must be filled before load(), which finds a label's material by searching the
    // entries.
    for (SceneLabelMarker* marker : m_labelMarkers)
        marker->fillComboBox();
    return form;
}

bool SceneLabelDialog::load()
{
    txtPointX->setValue(label()->pointValue().x());
    txtPointY->setValue(label()->pointValue().y());
    txtArea->setNumber(label()->area());
    // An area of 0 means the label sets none: 0.002 ticks the box and enables the input, 0 leaves
    // both off.
    chkArea->setChecked(label()->area() > 0.0);
    // Set here as well because a new check box is already unticked, so setChecked(false) sends no
    // signal and doArea() does not run.
    txtArea->setEnabled(chkArea->isChecked());
    for (SceneLabelMarker* marker : m_labelMarkers)
        marker->load();
    return true;
}

void SceneLabelDialog::doArea(int)
{
    txtArea->setEnabled(chkArea->isChecked());
}

bool SceneLabelDialog::save()
{
    if (!txtPointX->evaluate(/* quiet = */ false) || !txtPointY->evaluate(/* quiet = */ false) ||
        !txtArea->evaluate(/* quiet = */ false))
        return false;

    const PointValue position(txtPointX->value(), txtPointY->value());
    const Point point = position.point();

    Scene* scene = Zarvo2D::scene();
    // An existing label that stays at (1, 2) finds itself there and passes, while a move to an
    // occupied (3, 4) is refused. For a new label any label at the point is a refusal, even if its
    // own point has not changed.
    if (scene->getLabel(point) && (label()->point() != point || m_isNew)) {
        showMessageBox(QMessageBox::Warning, this, "Label", "Label already exists.");
        return false;
    }

    if (txtArea->number() < 0.0) {
        showMessageBox(QMessageBox::Warning, this, "Label", "Area must be positive or zero.");
        txtArea->setFocus();
        return false;
    }

    // Pushed before the label gets its new position, because the command needs the old point. It
    // holds plain coordinates; setPointValue() below then stores the values as typed.
    if (!m_isNew && label()->point() != point)
        scene->undoStack()->push(
            new SceneLabelCommandEdit(PointValue(label()->point()), PointValue(point)));

    label()->setPointValue(position);
    // An unticked box is stored as 0, which load() reads back as unticked.
    label()->setArea(chkArea->isChecked() ? txtArea->number() : 0.0);
    for (SceneLabelMarker* marker : m_labelMarkers)
        marker->save();

    scene->invalidate();
    return true;
}
