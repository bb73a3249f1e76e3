#pragma once

#include "scenebasic.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class SceneEdge;
class SceneEdgeMarker;
class ValueLineEdit;

/// The dialog of one edge: its start and end node, the angle of its arc, the segments and the
/// curvilinear flag of an arc, its length, and per field its boundary condition and refinement.
/// An edge from a node to itself and a second edge between the same two nodes are refused;
/// changing an existing edge is one step on the scene's undo stack (the boundaries and
/// refinements are set directly).
class SceneEdgeDialog : public SceneBasicDialog
{
    Q_OBJECT

public:
    /// @param edge the edited edge (not owned); with isNew an edge not yet in the scene
    SceneEdgeDialog(SceneEdge* edge, QWidget* parent, bool isNew = false);

protected:
    QLayout* createContent() override;
    bool load() override;
    bool save() override;

private slots:
    /// Enables OK for a pair of distinct nodes that no other edge joins; shows the length.
    void nodeChanged();
    void swap();
    /// Segments and flag concern arcs only; shows the length.
    void angleChanged();

private:
    SceneEdge* edge() const;
    void fillComboBox();
    /// Whether another edge than the edited one joins the two positions (either direction).
    bool isTaken(const Point& start, const Point& end) const;
    void showLength();

    QList<SceneEdgeMarker*> m_edgeMarkers;
    ValueLineEdit* txtAngle = nullptr;
    QSpinBox* txtSegments = nullptr;
    QCheckBox* chkIsCurvilinear = nullptr;
    QLabel* lblLength = nullptr;
    QComboBox* cmbNodeStart = nullptr;
    QComboBox* cmbNodeEnd = nullptr;
};
