/*
 * Edits one edge through widgets that hold a working copy: load() fills them from the edge, and
 * the edge itself is written in save(). Changing a node runs nodeChanged(), which marks the pair
 * as valid or not, and changing the angle runs angleChanged(), which enables the inputs for arcs;
 * both refresh the length. save() checks the angle and the nodes again before it records the undo
 * step, sets the edge, lets each SceneEdgeMarker store its part and invalidates the scene.
 */
#include "gui/sceneedgedialog.h"

#include "gui/modaldialog.h"
#include "gui/sceneedgemarker.h"
#include "gui/valuelineedit.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenenode.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/problem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QUndoStack>
#include <cmath>
#include <memory>

namespace
{

// An arc spans less than a full circle (degrees), as in problem files; its straight pieces.
constexpr double angleLimit = 360.0;
// The spin box clamps to this range: an edge stored with 25 segments loads as 20, and save() then
// writes 20.
constexpr int segmentsMinimum = 3;
constexpr int segmentsMaximum = 20;

SceneNode* comboNode(const QComboBox* combo)
{
    // Without a current item the data is an invalid QVariant, whose pointer value is null, so the
    // callers test for null.
    return dynamic_cast<SceneNode*>(combo->currentData().value<SceneBasic*>());
}

} // namespace

SceneEdgeDialog::SceneEdgeDialog(SceneEdge* edge, QWidget* parent, bool isNew)
    : SceneBasicDialog(parent, isNew)
{
    // Set before createControls(), since createContent() hands edge() to every field's widget;
    // load() comes later because it needs the widgets and the filled node lists.
    m_object = edge;
    setWindowIcon(icon("scene-edge"));
    setWindowTitle(tr("Edge"));
    createControls();
    load();
    setMinimumSize(sizeHint());
}

SceneEdge* SceneEdgeDialog::edge() const
{
    return static_cast<SceneEdge*>(m_object);
}

QLayout* SceneEdgeDialog::createContent()
{
    auto* form = new QFormLayout();

    for (FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
        auto* marker = new SceneEdgeMarker(edge(), field, this);
        form->addRow(marker);
        m_edgeMarkers.append(marker);
    }

    txtAngle = new ValueLineEdit(this);
    txtAngle->setObjectName("txtAngle");
    txtAngle->setMinimum(0.0);
    txtAngle->setMaximumSharp(angleLimit);
    connect(txtAngle, &ValueLineEdit::evaluated, this, &SceneEdgeDialog::angleChanged);

    txtSegments = new QSpinBox(this);
    txtSegments->setObjectName("txtSegments");
    txtSegments->setMinimum(segmentsMinimum);
    txtSegments->setMaximum(segmentsMaximum);
    chkIsCurvilinear = new QCheckBox(tr("Curvilinear"), this);
    chkIsCurvilinear->setObjectName("chkIsCurvilinear");
    lblLength = new QLabel(this);
    lblLength->setObjectName("lblLength");

    cmbNodeStart = new QComboBox(this);
    cmbNodeStart->setObjectName("cmbNodeStart");
    cmbNodeEnd = new QComboBox(this);
    cmbNodeEnd->setObjectName("cmbNodeEnd");
    for (QComboBox* combo : {cmbNodeStart, cmbNodeEnd})
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &SceneEdgeDialog::nodeChanged);

    auto* parameters = new QFormLayout();
    parameters->addRow(tr("Angle (deg.):"), txtAngle);
    parameters->addRow(tr("Segments (-):"), txtSegments);
    parameters->addRow(new QLabel(), chkIsCurvilinear);
    parameters->addRow(tr("Start node:"), cmbNodeStart);
    parameters->addRow(tr("End node:"), cmbNodeEnd);
    parameters->addRow(tr("Length:"), lblLength);
    auto* box = new QGroupBox(tr("Edge parameters"));
    box->setLayout(parameters);
    form->addRow(box);

    fillComboBox();

    auto* btnSwap = new QPushButton(tr("Swap direction"));
    btnSwap->setObjectName("btnSwap");
    connect(btnSwap, &QPushButton::clicked, this, &SceneEdgeDialog::swap);
    buttonBox->addButton(btnSwap, QDialogButtonBox::ActionRole);

    return form;
}

void SceneEdgeDialog::fillComboBox()
{
    for (SceneEdgeMarker* marker : m_edgeMarkers)
        marker->fillComboBox();

    // The first item added to an empty combo box becomes current and would signal a change; both
    // lists would then stand at node 0 and the pair would be judged as an error.
    const QSignalBlocker blockStart(cmbNodeStart);
    const QSignalBlocker blockEnd(cmbNodeEnd);
    cmbNodeStart->clear();
    cmbNodeEnd->clear();
    const QList<SceneNode*> nodes = Zarvo2D::scene()->nodes->items();
    for (int j = 0; j < nodes.count(); ++j) {
        const Point point = nodes.at(j)->point();
        // Node 3 at (0.5, 1.25) reads "3 - [5.00e-01; 1.25e+00]".
        const QString text =
            QString("%1 - [%2; %3]").arg(j).arg(point.x, 0, 'e', 2).arg(point.y, 0, 'e', 2);
        // Both lists get the same nodes in the same order, so an index means the same node in
        // either; swap() and save() rely on that.
        cmbNodeStart->addItem(text, nodes.at(j)->variant());
        cmbNodeEnd->addItem(text, nodes.at(j)->variant());
    }
}

bool SceneEdgeDialog::load()
{
    {
        // Blocked so that a new start node is not judged together with the old end node;
        // nodeChanged() is called once below, when both are set.
        const QSignalBlocker blockStart(cmbNodeStart);
        const QSignalBlocker blockEnd(cmbNodeEnd);
        cmbNodeStart->setCurrentIndex(cmbNodeStart->findData(edge()->nodeStart()->variant()));
        cmbNodeEnd->setCurrentIndex(cmbNodeEnd->findData(edge()->nodeEnd()->variant()));
        txtAngle->setValue(edge()->angleValue());
        txtSegments->setValue(edge()->segments());
        chkIsCurvilinear->setChecked(edge()->isCurvilinear());
        for (SceneEdgeMarker* marker : m_edgeMarkers)
            marker->load();
        nodeChanged();
    }
    return true;
}

bool SceneEdgeDialog::isTaken(const Point& start, const Point& end) const
{
    const SceneEdge* existing = Zarvo2D::scene()->getEdge(start, end);
    if (!existing)
        return false;
    // A new edge is not in the scene yet, so whatever was found is another edge.
    if (m_isNew)
        return true;
    if (existing == edge())
        return false;
    // Two arcs may join the same nodes (the halves of a circle): the edited edge still joining
    // them is no duplicate of the other.
    const Point edgeStart = edge()->nodeStart()->point();
    const Point edgeEnd = edge()->nodeEnd()->point();
    const bool stillJoined =
        (edgeStart == start && edgeEnd == end) || (edgeStart == end && edgeEnd == start);
    // With two arcs between A and B, editing one in place passes even when the other is found.
    // Moving it to A and C, already joined by a third edge, makes stillJoined false, and the pair
    // is taken.
    return !(stillJoined && Zarvo2D::scene()->edges->items().contains(edge()));
}

void SceneEdgeDialog::nodeChanged()
{
    SceneNode* start = comboNode(cmbNodeStart);
    SceneNode* end = comboNode(cmbNodeEnd);
    if (!start || !end)
        return;

    // The pair of nodes counts as one more input of the dialog.
    setInputError(cmbNodeStart, start == end || isTaken(start->point(), end->point()));
    showLength();
}

void SceneEdgeDialog::showLength()
{
    // The angle's signal is connected before the combo boxes are created, so this may run while
    // they are still null.
    if (!cmbNodeStart || !cmbNodeEnd || !lblLength)
        return;
    SceneNode* start = comboNode(cmbNodeStart);
    SceneNode* end = comboNode(cmbNodeEnd);
    if (!start || !end)
        return;
    // The length along the arc that the typed angle makes (straight while the angle is refused).
    // The angle's own Value: the field's number() would evaluate it again and come back here.
    const Value typed = txtAngle->value();
    // NaN, infinite and out-of-range angles count as 0: 359 is used as typed, 360 gives the
    // straight length.
    const double angle = typed.isEvaluated() && std::isfinite(typed.number()) &&
                                 typed.number() >= 0.0 && typed.number() < angleLimit
                             ? typed.number()
                             : 0.0;
    const SceneEdge preview(start, end, Value(angle), txtSegments->value(),
                            chkIsCurvilinear->isChecked());
    lblLength->setText(QString("%1 m").arg(
        QString::number(preview.length(), 'g', QLocale::FloatingPointShortest)));
}

void SceneEdgeDialog::swap()
{
    const int start = cmbNodeStart->currentIndex();
    // For indexes 2 and 5 the lists pass through 5 and 5, which nodeChanged() marks as an error;
    // the second call reaches 5 and 2 and judges the pair anew.
    cmbNodeStart->setCurrentIndex(cmbNodeEnd->currentIndex());
    cmbNodeEnd->setCurrentIndex(start);
}

void SceneEdgeDialog::angleChanged()
{
    const Value angle = txtAngle->value();
    // Disabling keeps the inputs' values, and save() writes them for a straight edge too.
    const bool isArc = angle.isEvaluated() && angle.number() > 0.0;
    txtSegments->setEnabled(isArc);
    chkIsCurvilinear->setEnabled(isArc);
    showLength();
}

bool SceneEdgeDialog::save()
{
    if (!txtAngle->evaluate(/* quiet = */ false))
        return false;

    if (cmbNodeStart->currentIndex() == cmbNodeEnd->currentIndex()) {
        showMessageBox(QMessageBox::Warning, this, tr("Edge"), tr("Start and end node are same."));
        return false;
    }

    SceneNode* start = comboNode(cmbNodeStart);
    SceneNode* end = comboNode(cmbNodeEnd);
    if (!start || !end)
        return false;
    if (isTaken(start->point(), end->point())) {
        showMessageBox(QMessageBox::Warning, this, tr("Edge"), tr("Edge already exists."));
        return false;
    }

    Scene* scene = Zarvo2D::scene();
    // Pushed before the setters because the command takes the old values from the edge. It is
    // given the end points before and after, not the edge's pointer. A new edge gets no command
    // here.
    if (!m_isNew)
        scene->undoStack()->push(new SceneEdgeCommandEdit(
            edge()->nodeStart()->point(), edge()->nodeEnd()->point(), start->point(), end->point(),
            edge()->angleValue(), txtAngle->value(), edge()->segments(), txtSegments->value(),
            edge()->isCurvilinear(), chkIsCurvilinear->isChecked()));

    edge()->setNodeStart(start);
    edge()->setNodeEnd(end);
    edge()->setAngleValue(txtAngle->value());
    edge()->setSegments(txtSegments->value());
    edge()->setCurvilinear(chkIsCurvilinear->isChecked());
    // A marker's save() has no failing path, so its result is not checked.
    for (SceneEdgeMarker* marker : m_edgeMarkers)
        marker->save();

    scene->invalidate();
    return true;
}
