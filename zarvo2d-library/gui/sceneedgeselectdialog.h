#pragma once

#include "sceneedge.h"

#include <QDialog>
#include <QMap>

class FieldInfo;
class QComboBox;

/// Gives several edges one boundary condition per field at once. A field whose edges differ
/// shows no choice and keeps their boundaries unless one is chosen.
class SceneEdgeSelectDialog : public QDialog
{
    Q_OBJECT

public:
    /// @param edges the edges to change (the scene's; the list owns none)
    SceneEdgeSelectDialog(MarkedSceneBasicContainer<SceneBoundary, SceneEdge> edges,
                          QWidget* parent);

    /// The combo box of the field.
    QComboBox* comboBox(FieldInfo* field) const { return m_boundaries.value(field); }

public slots:
    void doAccept();
    void doReject();

private:
    void load();
    bool save();

    MarkedSceneBasicContainer<SceneBoundary, SceneEdge> m_edges;
    QMap<FieldInfo*, QComboBox*> m_boundaries;
};
