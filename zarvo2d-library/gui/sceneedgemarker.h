#pragma once

#include <QGroupBox>

class FieldInfo;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class SceneEdge;

/// The part of the edge dialog for one field: the edge's boundary condition there, with the
/// button that edits it, and the mesh refinement towards the edge.
class SceneEdgeMarker : public QGroupBox
{
    Q_OBJECT

public:
    /// @param edge, fieldInfo not owned
    SceneEdgeMarker(SceneEdge* edge, FieldInfo* fieldInfo, QWidget* parent);

    /// The field's "none" boundary, then the field's boundaries in the scene's order.
    void fillComboBox();
    void load();
    /// Gives the edge the chosen boundary and the refinement (or none). Always true.
    bool save();

    QComboBox* boundaryComboBox() const { return cmbBoundary; }

public slots:
    void doBoundaryChanged(int index);
    void doBoundaryClicked();
    void doRefineTowardsEdge(int state);

private:
    FieldInfo* m_fieldInfo;
    SceneEdge* m_edge;

    QComboBox* cmbBoundary;
    QPushButton* btnBoundary;
    QCheckBox* chkRefineTowardsEdge;
    QSpinBox* txtRefineTowardsEdge;
};
