#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QTabWidget;
class SceneViewPreprocessor;
class ValueLineEdit;

/// Moves, rotates or scales the selected nodes, edges and labels of the scene, or copies them
/// so transformed; the scene does the work as one undoable step. Shown without a modal loop; the
/// entries keep their values between showings.
class SceneTransformDialog : public QDialog
{
    Q_OBJECT

public:
    /// @param sceneView the geometry view refreshed after a transformation (may be null)
    SceneTransformDialog(SceneViewPreprocessor* sceneView, QWidget* parent = nullptr);
    ~SceneTransformDialog() override;

    /// Names the coordinates after the problem's axes and shows the dialog.
    void showDialog();

private slots:
    void doClose();
    void doTransform();
    void doCopyChecked(bool checked);

private:
    SceneViewPreprocessor* m_sceneView;

    QTabWidget* m_tabs;
    QWidget* m_translate;
    QWidget* m_rotate;
    QWidget* m_scale;
    QList<QLabel*> m_firstLabels;
    QList<QLabel*> m_secondLabels;

    ValueLineEdit* m_translateX;
    ValueLineEdit* m_translateY;
    ValueLineEdit* m_rotateBasePointX;
    ValueLineEdit* m_rotateBasePointY;
    ValueLineEdit* m_rotateAngle;
    ValueLineEdit* m_scaleBasePointX;
    ValueLineEdit* m_scaleBasePointY;
    ValueLineEdit* m_scaleFactor;

    QCheckBox* m_copy;
    QCheckBox* m_withMarkers;

    void createControls();
};
