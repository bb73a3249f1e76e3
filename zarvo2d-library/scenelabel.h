#pragma once

#include "scenebasic.h"
#include "scenemarker.h"
#include "util/point.h"
#include "value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUndoCommand>

class SceneLabelCommandAdd;
class SceneLabelCommandRemove;

/// A point placed inside one closed area of the geometry. It carries one material per field
/// and the largest element area the Triangle mesher may make there (m^2, 0 for none). A label
/// without any real material makes its area a hole.
class SceneLabel : public MarkedSceneBasic<SceneMaterial>
{
public:
    /// Every field of the problem starts with its "none" material.
    SceneLabel(const Point& point, double area);
    SceneLabel(const PointValue& point, double area);

    Point point() const { return m_point.point(); }
    PointValue pointValue() const { return m_point; }
    /// Replaces the position; emits nothing (callers invalidate the scene).
    void setPointValue(const PointValue& point) { m_point = point; }

    double area() const { return m_area; }
    void setArea(double area) { m_area = area; }

    double distance(const Point& point) const;
    /// Whether no field of the problem has a real material here (true without fields).
    bool isHole() const;

    /// Assigns the materials named per field id (the form of markersKeys()); a name the field
    /// lacks gives its "none" material; ids that name no field of the problem are skipped.
    void addMarkersFromStrings(const QMap<QString, QString>& markers);

    /// New commands (owned by the caller) that add or remove a label like this one.
    SceneLabelCommandAdd* getAddCommand() const;
    SceneLabelCommandRemove* getRemoveCommand() const;

    int showDialog(QWidget* parent, bool isNew = false) override;

    /// The label whose area holds the point, by the triangles of the scene's last loop analysis;
    /// null for a point outside every area. When that analysis ended in a geometry error, the
    /// label nearest to the point (null without labels).
    static SceneLabel* findClosestLabel(const Point& point);

private:
    PointValue m_point;
    double m_area;
};

/// The scene's labels in insertion order.
class SceneLabelContainer : public MarkedSceneBasicContainer<SceneMaterial, SceneLabel>
{
public:
    SceneLabelContainer() = default;
    SceneLabelContainer(const MarkedSceneBasicContainer<SceneMaterial, SceneLabel>& other)
        : MarkedSceneBasicContainer<SceneMaterial, SceneLabel>(other)
    {
    }

    /// The first label at the point (Point::operator==), or null.
    SceneLabel* get(const Point& point) const;
    /// The first label at the label's position, or null.
    SceneLabel* get(SceneLabel* label) const;

    /// The box around all labels; an empty list gives start (+max, +max) and end (-max, -max).
    RectPoint boundingBox() const;
};

/// A label's settings in the problem's fields, by field id: refinements and polynomial orders.
struct LabelFieldSettings {
    QMap<QString, int> refinements;
    QMap<QString, int> orders;
};
/// Takes the label's settings out of the problem's fields, so that no field keeps an entry for a
/// label that leaves the scene.
LabelFieldSettings takeLabelSettings(SceneLabel* label);
/// Gives the label the settings of the fields named (ids of no field are skipped).
void setLabelSettings(SceneLabel* label, const LabelFieldSettings& settings);

/// Adds a label at the position with the materials by name and the area (redo); removes the
/// label standing there (undo).
class SceneLabelCommandAdd : public QUndoCommand
{
public:
    SceneLabelCommandAdd(const PointValue& point, const QMap<QString, QString>& markers,
                         double area, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;

private:
    PointValue m_point;
    QMap<QString, QString> m_markers;
    double m_area;
};

/// The mirror image of SceneLabelCommandAdd: redo removes, undo adds.
class SceneLabelCommandRemove : public QUndoCommand
{
public:
    SceneLabelCommandRemove(const PointValue& point, const QMap<QString, QString>& markers,
                            double area, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;

private:
    PointValue m_point;
    QMap<QString, QString> m_markers;
    double m_area;
};

/// Moves the label at the old position to the new one (redo), and back (undo).
class SceneLabelCommandEdit : public QUndoCommand
{
public:
    SceneLabelCommandEdit(const PointValue& pointOld, const PointValue& pointNew,
                          QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;

private:
    PointValue m_point;
    PointValue m_pointNew;
};

/// Moves the labels at the positions moveFrom to moveTo (redo) and back (undo); all labels are
/// found before any moves.
class SceneLabelCommandMoveMulti : public QUndoCommand
{
public:
    SceneLabelCommandMoveMulti(QList<PointValue> moveFrom, QList<PointValue> moveTo,
                               QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;

private:
    QList<PointValue> m_moveFrom;
    QList<PointValue> m_moveTo;
};

/// Adds the labels described by the parallel lists or removes the labels at the positions. An
/// empty markers list gives no markers, an empty settings list no field settings.
class SceneLabelCommandAddOrRemoveMulti : public QUndoCommand
{
public:
    SceneLabelCommandAddOrRemoveMulti(QList<PointValue> points,
                                      QList<QMap<QString, QString>> markers, QList<double> areas,
                                      QUndoCommand* parent = nullptr);

    void setSettings(const QList<LabelFieldSettings>& settings) { m_settings = settings; }

protected:
    void addLabels();
    void removeLabels();

private:
    QList<PointValue> m_points;
    QList<QMap<QString, QString>> m_markers;
    QList<double> m_areas;
    QList<LabelFieldSettings> m_settings;
};

class SceneLabelCommandAddMulti : public SceneLabelCommandAddOrRemoveMulti
{
public:
    using SceneLabelCommandAddOrRemoveMulti::SceneLabelCommandAddOrRemoveMulti;
    void undo() override { removeLabels(); }
    void redo() override { addLabels(); }
};

class SceneLabelCommandRemoveMulti : public SceneLabelCommandAddOrRemoveMulti
{
public:
    using SceneLabelCommandAddOrRemoveMulti::SceneLabelCommandAddOrRemoveMulti;
    void undo() override { addLabels(); }
    void redo() override { removeLabels(); }
};
