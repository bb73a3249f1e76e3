/*
 * Implements labels, the points that give areas of the geometry their materials, together with the
 * undo commands that add, remove and move them. The commands store positions, material names and
 * areas rather than label pointers, because a label is built anew when its removal is undone; each
 * redo or undo therefore looks its label up by position. The work is done by a few helper
 * functions, which the mirrored commands call in opposite order and which end by invalidating the
 * scene. Refinements and polynomial orders live in the fields, keyed by label pointer, so they are
 * taken out before a label is removed and can be given to its successor.
 */
#include "scenelabel.h"

#include "common/exceptions.h"
#include "loopsinfo.h"
#include "scene.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <limits>

namespace
{

// Whether the point lies in the triangle, edges included: the three side tests agree.
bool inTriangle(const Point& p, const LoopsInfo::Triangle& triangle)
{
    const Point& q1 = triangle.a;
    const Point& q2 = triangle.b;
    const Point& q3 = triangle.c;
    // Each test is the sign of a cross product for one side, so the triangle may wind either way.
    // For a (0,0), b (1,0), c (0,1), the point (0.2, 0.2) gives 0.2, 0.6 and 0.2: all agree,
    // inside. The point (1, 1) gives 1, -1 and 1: outside.
    const bool s1 = (p.x - q2.x) * (q1.y - q2.y) - (p.y - q2.y) * (q1.x - q2.x) < 0.0;
    const bool s2 = (p.x - q3.x) * (q2.y - q3.y) - (p.y - q3.y) * (q2.x - q3.x) < 0.0;
    const bool s3 = (p.x - q1.x) * (q3.y - q1.y) - (p.y - q1.y) * (q3.x - q1.x) < 0.0;
    return s1 == s2 && s2 == s3;
}

void addLabel(const PointValue& point, const QMap<QString, QString>& markers, double area)
{
    Scene* scene = Zarvo2D::scene();
    auto* label = new SceneLabel(point, area);
    // The constructor has already set the "none" materials, so a field missing from the map still
    // ends up with a marker.
    label->addMarkersFromStrings(markers);
    scene->addLabel(label);
    scene->invalidate();
}

void removeLabel(const PointValue& point)
{
    Scene* scene = Zarvo2D::scene();
    if (SceneLabel* label = scene->getLabel(point.point())) {
        // Must come before the removal: the fields' entries are keyed by this pointer, which
        // stands for no label of the scene afterwards.
        takeLabelSettings(label);
        scene->labels->remove(label);
    }
    scene->invalidate();
}

void moveLabel(const PointValue& from, const PointValue& to)
{
    Scene* scene = Zarvo2D::scene();
    if (SceneLabel* label = scene->getLabel(from.point())) {
        // The label object itself stays, so its materials, its area and the field settings keyed
        // by its pointer survive the move.
        label->setPointValue(to);
        scene->invalidate();
    }
}

} // namespace

SceneLabel::SceneLabel(const Point& point, double area) : SceneLabel(PointValue(point), area) {}

SceneLabel::SceneLabel(const PointValue& point, double area) : m_point(point), m_area(area)
{
    // Without a problem the label simply starts with no markers.
    if (const Problem* problem = Zarvo2D::problem())
        for (const FieldInfo* field : problem->fieldInfos())
            addMarker(SceneMaterialContainer::noneMarker(field));
}

double SceneLabel::distance(const Point& point) const
{
    return (this->point() - point).magnitude();
}

bool SceneLabel::isHole() const
{
    // One real material in one field is enough to make the area solid. hasMarker() comes first so
    // that isNone() is not called on a missing marker.
    for (const FieldInfo* field : Zarvo2D::problem()->fieldInfos())
        if (hasMarker(field) && !m_markers.value(field)->isNone())
            return false;
    return true;
}

void SceneLabel::addMarkersFromStrings(const QMap<QString, QString>& markers)
{
    Scene* scene = Zarvo2D::scene();
    for (auto it = markers.cbegin(); it != markers.cend(); ++it) {
        const FieldInfo* field = Zarvo2D::problem()->fieldInfo(it.key());
        if (!field)
            continue;
        // The lookup is narrowed to the field first, so equal material names in two fields are not
        // mixed up.
        SceneMaterial* material = scene ? scene->materials->filter(field).get(it.value()) : nullptr;
        addMarker(material ? material : SceneMaterialContainer::noneMarker(field));
    }
}

SceneLabelCommandAdd* SceneLabel::getAddCommand() const
{
    // The materials go in by name, so the command does not depend on marker pointers staying the
    // same.
    return new SceneLabelCommandAdd(m_point, markersKeys(), m_area);
}

SceneLabelCommandRemove* SceneLabel::getRemoveCommand() const
{
    return new SceneLabelCommandRemove(m_point, markersKeys(), m_area);
}

int SceneLabel::showDialog(QWidget* parent, bool isNew)
{
    return SceneDialogs::runObject(this, parent, isNew);
}

SceneLabel* SceneLabel::findClosestLabel(const Point& point)
{
    Scene* scene = Zarvo2D::scene();
    if (!scene)
        return nullptr;

    const LoopsInfo* loops = scene->loopsInfo();
    const QMap<SceneLabel*, QList<LoopsInfo::Triangle>> triangles = loops->polygonTriangles();
    // Containment decides here, not distance: a label far from the point wins if one of its
    // triangles holds it.
    for (auto it = triangles.cbegin(); it != triangles.cend(); ++it)
        for (const LoopsInfo::Triangle& triangle : it.value())
            if (inTriangle(point, triangle))
                return it.key();

    // A sound analysis without a hit means the point is outside the areas, so no nearest label is
    // offered.
    if (!loops->isError())
        return nullptr;

    // The areas cannot be trusted: the nearest label.
    SceneLabel* closest = nullptr;
    double best = std::numeric_limits<double>::max();
    for (SceneLabel* label : scene->labels->items()) {
        const double distance = label->distance(point);
        // The strict comparison keeps the earlier label on a tie: distances 3, 1, 1 give the
        // second label.
        if (distance < best) {
            best = distance;
            closest = label;
        }
    }
    return closest;
}

SceneLabel* SceneLabelContainer::get(const Point& point) const
{
    for (SceneLabel* label : m_data)
        if (label->point() == point)
            return label;
    return nullptr;
}

SceneLabel* SceneLabelContainer::get(SceneLabel* label) const
{
    // Compares positions, not pointers, so a label outside the container can yield a different
    // object that stands at the same place.
    return get(label->point());
}

RectPoint SceneLabelContainer::boundingBox() const
{
    const double max = std::numeric_limits<double>::max();
    // Starts inverted so that the first label sets all four limits. Labels at (1, 5) and (3, 2)
    // give start (1, 2) and end (3, 5).
    RectPoint box(Point(max, max), Point(-max, -max));
    for (const SceneLabel* label : m_data) {
        const Point p = label->point();
        box.start = Point(std::min(box.start.x, p.x), std::min(box.start.y, p.y));
        box.end = Point(std::max(box.end.x, p.x), std::max(box.end.y, p.y));
    }
    return box;
}

SceneLabelCommandAdd::SceneLabelCommandAdd(const PointValue& point,
                                           const QMap<QString, QString>& markers, double area,
                                           QUndoCommand* parent)
    : QUndoCommand(parent), m_point(point), m_markers(markers), m_area(area)
{
}

void SceneLabelCommandAdd::undo()
{
    removeLabel(m_point);
}

void SceneLabelCommandAdd::redo()
{
    addLabel(m_point, m_markers, m_area);
}

SceneLabelCommandRemove::SceneLabelCommandRemove(const PointValue& point,
                                                 const QMap<QString, QString>& markers, double area,
                                                 QUndoCommand* parent)
    : QUndoCommand(parent), m_point(point), m_markers(markers), m_area(area)
{
}

void SceneLabelCommandRemove::undo()
{
    addLabel(m_point, m_markers, m_area);
}

void SceneLabelCommandRemove::redo()
{
    removeLabel(m_point);
}

SceneLabelCommandEdit::SceneLabelCommandEdit(const PointValue& pointOld, const PointValue& pointNew,
                                             QUndoCommand* parent)
    : QUndoCommand(parent), m_point(pointOld), m_pointNew(pointNew)
{
}

void SceneLabelCommandEdit::undo()
{
    moveLabel(m_pointNew, m_point);
}

void SceneLabelCommandEdit::redo()
{
    moveLabel(m_point, m_pointNew);
}

LabelFieldSettings takeLabelSettings(SceneLabel* label)
{
    LabelFieldSettings settings;
    for (FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
        const QMap<SceneLabel*, int> refinements = field->labelsRefinement();
        // value() would return 0 for an absent label as well. Testing contains() leaves such a
        // field out, so that setLabelSettings() does not create an entry that was not there
        // before.
        if (refinements.contains(label))
            settings.refinements.insert(field->fieldId(), refinements.value(label));
        const QMap<SceneLabel*, int> orders = field->labelsPolynomialOrder();
        if (orders.contains(label))
            settings.orders.insert(field->fieldId(), orders.value(label));
        field->removeLabelRefinement(label);
        field->removeLabelPolynomialOrder(label);
    }
    return settings;
}

void setLabelSettings(SceneLabel* label, const LabelFieldSettings& settings)
{
    const Problem* problem = Zarvo2D::problem();
    for (auto it = settings.refinements.cbegin(); it != settings.refinements.cend(); ++it)
        if (FieldInfo* field = problem->fieldInfo(it.key()))
            field->setLabelRefinement(label, it.value());
    for (auto it = settings.orders.cbegin(); it != settings.orders.cend(); ++it)
        if (FieldInfo* field = problem->fieldInfo(it.key()))
            field->setLabelPolynomialOrder(label, it.value());
}

SceneLabelCommandMoveMulti::SceneLabelCommandMoveMulti(QList<PointValue> moveFrom,
                                                       QList<PointValue> moveTo,
                                                       QUndoCommand* parent)
    : QUndoCommand(parent), m_moveFrom(std::move(moveFrom)), m_moveTo(std::move(moveTo))
{
}

namespace
{

void moveLabels(const QList<PointValue>& moveFrom, const QList<PointValue>& moveTo)
{
    VOSMEK_ASSERT(moveFrom.size() == moveTo.size());
    Scene* scene = Zarvo2D::scene();
    QList<SceneLabel*> labels;
    // Finding all labels first matters when targets overlap sources. Shifting labels at (0,0) and
    // (1,0) by one to the right, a lookup after the first move could find the moved label again at
    // (1,0) and push it on to (2,0). A position without a label stays in the list as null, which
    // keeps the indexes in step with moveTo.
    for (const PointValue& point : moveFrom)
        labels.append(scene->getLabel(point.point()));
    for (int i = 0; i < labels.count(); ++i)
        if (labels[i])
            labels[i]->setPointValue(moveTo[i]);
    scene->invalidate();
}

} // namespace

void SceneLabelCommandMoveMulti::undo()
{
    moveLabels(m_moveTo, m_moveFrom);
}

void SceneLabelCommandMoveMulti::redo()
{
    moveLabels(m_moveFrom, m_moveTo);
}

SceneLabelCommandAddOrRemoveMulti::SceneLabelCommandAddOrRemoveMulti(
    QList<PointValue> points, QList<QMap<QString, QString>> markers, QList<double> areas,
    QUndoCommand* parent)
    : QUndoCommand(parent), m_points(std::move(points)), m_markers(std::move(markers)),
      m_areas(std::move(areas))
{
}

void SceneLabelCommandAddOrRemoveMulti::addLabels()
{
    Scene* scene = Zarvo2D::scene();
    // Brackets the loop so that the whole batch ends in the single invalidate() below, made after
    // the switch is released.
    scene->stopInvalidating(true);
    for (int i = 0; i < m_points.count(); ++i) {
        // value(i) gives an area of 0, meaning no limit, when the areas list is shorter than the
        // points. The markers list is indexed directly, so unless empty it needs an entry per
        // point.
        auto* label = new SceneLabel(m_points[i], m_areas.value(i));
        if (!m_markers.isEmpty())
            label->addMarkersFromStrings(m_markers[i]);
        // Continue with the returned pointer, since the settings must be keyed by the label that
        // the scene reports back.
        label = scene->addLabel(label);
        if (i < m_settings.count())
            setLabelSettings(label, m_settings[i]);
    }
    scene->stopInvalidating(false);
    scene->invalidate();
}

void SceneLabelCommandAddOrRemoveMulti::removeLabels()
{
    Scene* scene = Zarvo2D::scene();
    scene->stopInvalidating(true);
    for (const PointValue& point : m_points) {
        if (SceneLabel* label = scene->getLabel(point.point())) {
            // The result is not kept: addLabels() restores what setSettings() stored, so those
            // settings have to be collected before the labels are removed.
            takeLabelSettings(label);
            scene->labels->remove(label);
        }
    }
    scene->stopInvalidating(false);
    scene->invalidate();
}
