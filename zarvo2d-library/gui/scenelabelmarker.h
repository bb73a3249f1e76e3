#pragma once

#include <QGroupBox>

class FieldInfo;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class SceneLabel;

/// The part of the label dialog for one field: the label's material there, with the button that
/// edits it, and the label's own refinement count and polynomial order (else the field's).
class SceneLabelMarker : public QGroupBox
{
    Q_OBJECT

public:
    /// @param label, fieldInfo not owned
    SceneLabelMarker(SceneLabel* label, FieldInfo* fieldInfo, QWidget* parent);

    /// The field's "none" material, then the field's materials in the scene's order.
    void fillComboBox();
    void load();
    /// Gives the label the chosen material, refinement and order (or the field's). Always true.
    bool save();

    QComboBox* materialComboBox() const { return cmbMaterial; }

public slots:
    void doMaterialChanged(int index);
    void doMaterialClicked();
    void doAreaRefinement(int);
    void doPolynomialOrder(int);

private:
    FieldInfo* m_fieldInfo;
    SceneLabel* m_label;

    QComboBox* cmbMaterial;
    QPushButton* btnMaterial;
    QSpinBox* txtAreaRefinement;
    QCheckBox* chkAreaRefinement;
    QSpinBox* txtPolynomialOrder;
    QCheckBox* chkPolynomialOrder;
};
