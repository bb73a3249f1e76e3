#pragma once

#include "scenelabel.h"

#include <QDialog>
#include <QMap>

class FieldInfo;
class QComboBox;

/// Gives several labels one material per field at once. A field whose labels differ shows no
/// choice and keeps their materials unless one is chosen.
class SceneLabelSelectDialog : public QDialog
{
    Q_OBJECT

public:
    /// @param labels the labels to change (the scene's; the list owns none)
    SceneLabelSelectDialog(MarkedSceneBasicContainer<SceneMaterial, SceneLabel> labels,
                           QWidget* parent);

    /// The combo box of the field.
    QComboBox* comboBox(FieldInfo* field) const { return m_materials.value(field); }

public slots:
    void doAccept();
    void doReject();

private:
    void load();
    bool save();

    MarkedSceneBasicContainer<SceneMaterial, SceneLabel> m_labels;
    QMap<FieldInfo*, QComboBox*> m_materials;
};
