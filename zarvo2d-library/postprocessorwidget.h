#pragma once

#include <QWidget>

class CollapsableGroupBoxButton;
class LineEditDouble;
class PhysicalFieldWidget;
class PostVosmek;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedLayout;
class SceneViewMesh;
class SceneViewPost2D;
class SceneViewPost3D;
class SceneViewPreprocessor;

/// The panel beside the mesh, post 2-D and post 3-D views: which stored solution is shown (the
/// field selector), which layers are drawn, the variables of the scalar, contour and vector
/// layers and the display settings of each layer.
///
/// The panel keeps no settings of its own: the controls are loaded from the problem's "View_"
/// settings and stored back only by Apply, which also hands the chosen field and steps to the
/// post-processing state and emits apply(). Which groups are shown follows the active view.
class PostprocessorWidget : public QWidget
{
    Q_OBJECT

public:
    /// The state and the views are not owned; the geometry view is only kept.
    PostprocessorWidget(PostVosmek* postVosmek, SceneViewPreprocessor* sceneGeometry,
                        SceneViewMesh* sceneMesh, SceneViewPost2D* scenePost2D,
                        SceneViewPost3D* scenePost3D, QWidget* parent = nullptr);

signals:
    void apply();

public slots:
    void doApply();
    void updateControls();
    void refresh();
    void doField();
    void doCalculationFinished();
    void doScalarFieldVariable(int index);
    void doScalarFieldRangeAuto(int state);
    void doPostprocessorGroupClicked(QAbstractButton* button);
    void doScalarFieldRangeMinChanged();
    void doScalarFieldRangeMaxChanged();
    void doPaletteFilter(int state);
    void doScalarFieldDefault();
    void doContoursVectorsDefault();
    void doOrderDefault();
    void doScalarFieldLog(int state);
    void doScalarFieldExpandCollapse(bool collapsed);
    void doContourFieldExpandCollapse(bool collapsed);
    void doVectorFieldExpandCollapse(bool collapsed);
    void doSolidExpandCollapse(bool collapsed);
    void doPost3DExpandCollapse(bool collapsed);

private:
    void createControls();
    QGroupBox* createMeshGroup();
    QGroupBox* createPost2DGroup();
    QGroupBox* createPost3DGroup();
    CollapsableGroupBoxButton* createScalarFieldGroup();
    CollapsableGroupBoxButton* createContourFieldGroup();
    CollapsableGroupBoxButton* createVectorFieldGroup();
    CollapsableGroupBoxButton* createSolidGroup();
    CollapsableGroupBoxButton* createPost3DSettingsGroup();

    QGroupBox* createOrderGroup();
    QWidget* createScalarFieldContent();
    QWidget* createContourFieldContent();
    QWidget* createVectorFieldContent();
    QWidget* createSolidContent();
    QWidget* createPost3DContent();

    void loadBasic();
    void saveBasic();
    void loadAdvanced();
    void saveAdvanced();

    PostVosmek* m_postVosmek;
    SceneViewPreprocessor* m_sceneGeometry;
    SceneViewMesh* m_sceneMesh;
    SceneViewPost2D* m_scenePost2D;
    SceneViewPost3D* m_scenePost3D;

    PhysicalFieldWidget* fieldWidget;
    QPushButton* btnApply;
    QStackedLayout* layoutSelection;

    // Mesh
    QGroupBox* grpMesh;
    QCheckBox* chkShowInitialMeshView;
    QCheckBox* chkShowSolutionMeshView;
    QCheckBox* chkShowOrderView;
    QSpinBox* txtOrderComponent;

    // Post 2D
    QGroupBox* grpPost2D;
    QCheckBox* chkShowPost2DScalarView;
    QCheckBox* chkShowPost2DContourView;
    QCheckBox* chkShowPost2DVectorView;

    // Post 3D
    QGroupBox* grpPost3D;
    QButtonGroup* butPost3DGroup;
    QRadioButton* radPost3DNone;
    QRadioButton* radPost3DScalarField3D;
    QRadioButton* radPost3DScalarField3DSolid;
    QRadioButton* radPost3DModel;

    // Polynomial order
    QGroupBox* grpOrder;
    QComboBox* cmbOrderPaletteOrder;
    QCheckBox* chkShowOrderColorbar;
    QCheckBox* chkOrderLabel;

    // Scalar field
    CollapsableGroupBoxButton* grpScalarField;
    QWidget* widScalarField;
    QComboBox* cmbPostScalarFieldVariable;
    QComboBox* cmbPostScalarFieldVariableComp;
    QCheckBox* chkScalarFieldRangeAuto;
    LineEditDouble* txtScalarFieldRangeMin;
    LineEditDouble* txtScalarFieldRangeMax;
    QLabel* lblScalarFieldRangeMinError;
    QLabel* lblScalarFieldRangeMaxError;
    QComboBox* cmbPalette;
    QCheckBox* chkPaletteFilter;
    QSpinBox* txtPaletteSteps;
    LineEditDouble* txtScalarFieldRangeBase;
    QCheckBox* chkScalarFieldRangeLog;
    QSpinBox* txtScalarDecimalPlace;
    QCheckBox* chkShowScalarColorBar;
    QCheckBox* chkDeformScalar;

    // Contour field
    CollapsableGroupBoxButton* grpContourField;
    QWidget* widContourField;
    QComboBox* cmbPost2DContourVariable;
    QSpinBox* txtContoursCount;
    QDoubleSpinBox* txtContourWidth;
    QCheckBox* chkDeformContour;

    // Vector field
    CollapsableGroupBoxButton* grpVectorField;
    QWidget* widVectorField;
    QComboBox* cmbPost2DVectorFieldVariable;
    QCheckBox* chkVectorProportional;
    QCheckBox* chkVectorColor;
    QSpinBox* txtVectorCount;
    QDoubleSpinBox* txtVectorScale;
    QComboBox* cmbVectorType;
    QComboBox* cmbVectorCenter;
    QCheckBox* chkDeformVector;

    // Solid view
    CollapsableGroupBoxButton* grpSolid;
    QWidget* widSolid;
    QListWidget* lstSolidMaterials;

    // 3-D settings
    CollapsableGroupBoxButton* grpPost3DSettings;
    QWidget* widPost3D;
    QCheckBox* chkView3DLighting;
    QDoubleSpinBox* txtView3DAngle;
    QCheckBox* chkView3DBackground;
    QDoubleSpinBox* txtView3DHeight;
    QCheckBox* chkView3DBoundingBox;
    QCheckBox* chkView3DSolidGeometry;
};
