#pragma once

#include "value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUndoCommand>

class Scene;

/// The scene's geometry as a script finds and leaves it: every node, edge and label with what
/// the undo commands of the scene store of them (positions, angles, segments, flags, areas and
/// marker names per field).
struct SceneGeometryState {
    struct Edge {
        Point start;
        Point end;
        Value angle;
        int segments = 0;
        bool isCurvilinear = false;
        QMap<QString, QString> markers;
    };
    struct Label {
        PointValue point;
        double area = 0.0;
        QMap<QString, QString> markers;
    };

    QList<PointValue> nodes;
    QList<Edge> edges;
    QList<Label> labels;

    /// The geometry the scene holds now.
    static SceneGeometryState of(const Scene& scene);
};

/// What one script run (a script, a console command) did to the geometry, as one step of the
/// undo stack: undo removes the objects the run made and puts back those it removed or changed,
/// redo does the run's changes again. The scene's objects are found again by their attributes,
/// as every command of the scene finds them. Pushed after the run, so the first redo does nothing.
class SceneScriptCommand : public QUndoCommand
{
public:
    SceneScriptCommand(const SceneGeometryState& before, const SceneGeometryState& after,
                       QUndoCommand* parent = nullptr);

    /// Whether the run changed nothing of the geometry.
    bool isEmpty() const { return childCount() == 0; }

    void undo() override;
    void redo() override;

private:
    bool m_done = true;
};
