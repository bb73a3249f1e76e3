#pragma once

#include <QWidget>

class CollapsableGroupBoxButton;
class CouplingsWidget;
class FieldsToobar;
class LineEditDouble;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class ScriptEditor;

/// The settings of the whole problem: coordinate type, mesh generator, the physical fields (the
/// fields tool bar), the couplings, the frequency of harmonic problems, the time stepping of
/// transient problems and the start-up script.
///
/// The panel keeps no copy: updateControls() loads the controls from the problem, and each edit
/// writes every physical setting at once, with one emission of the configuration's changed()
/// (which clears the stored solution) and one of the panel's changed(). Loading writes nothing.
class ProblemWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProblemWidget(QWidget* parent = nullptr);

    /// The checkable "Properties" mode action (Ctrl+1).
    QAction* actProperties;

signals:
    /// A problem setting was changed here, in the fields tool bar or in the couplings editor.
    void changed();

public slots:
    /// Loads every control from the problem.
    void updateControls();

private slots:
    void transientChanged();
    void changedWithClear();
    void startupScriptCollapse(bool collapsed);
    void startupScriptChanged();

private:
    void createControls();
    void connectControls();
    void disconnectControls();

    FieldsToobar* fieldsToolbar;
    CouplingsWidget* couplingsWidget;

    QComboBox* cmbCoordinateType;
    QComboBox* cmbMeshType;

    QGroupBox* grpHarmonicAnalysis;
    LineEditDouble* txtFrequency;

    QGroupBox* grpTransientAnalysis;
    QComboBox* cmbTransientMethod;
    QSpinBox* txtTransientOrder;
    LineEditDouble* txtTransientTolerance;
    QLabel* lblTransientTimeTotal;
    LineEditDouble* txtTransientTimeTotal;
    QLabel* lblTransientSteps;
    QSpinBox* txtTransientSteps;
    QCheckBox* chkTransientInitialStepSize;
    LineEditDouble* txtTransientInitialStepSize;
    QLabel* lblTransientTimeStep;

    QGroupBox* grpCouplings;

    CollapsableGroupBoxButton* grpScript;
    QWidget* widStartupScript;
    ScriptEditor* txtStartupScript;
    QLabel* lblStartupScriptError;
};
