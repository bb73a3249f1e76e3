#pragma once

#include <QWidget>

class FieldInfo;
class LineEditDouble;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

/// Edits every setting of one physical field: analysis, linearity with the Newton and Picard
/// settings, matrix and iterative solver, mesh refinement and polynomial order, space adaptivity
/// and the transient options, with an image of the field's equation.
///
/// The controls are copied from the field by load() and written back by save(); nothing reaches
/// the field before save(). Controls that do not apply to the choices made are disabled, yet
/// save() writes them too. A criterion with the value 0 is unused: a check box beside its number.
class FieldWidget : public QWidget
{
    Q_OBJECT

public:
    /// Builds the controls and loads them from the field (not owned).
    explicit FieldWidget(FieldInfo* fieldInfo, QWidget* parent = nullptr);

    /// Copies every setting of the field into the controls.
    void load();
    /// Why a number of the controls cannot be the field's (the settings' range, as the problem
    /// file's reader and the scripts check it: a tolerance of 0, say); empty when all can.
    QString refusal() const;
    /// Writes every control back into the field; false, changing nothing, when refusal() is not
    /// empty. An unchecked tolerance keeps the field's own: 0 is no tolerance a field takes.
    bool save();

    FieldInfo* fieldInfo() const { return m_fieldInfo; }

private slots:
    void doAnalysisTypeChanged(int index);
    void doAdaptivityChanged(int index);
    void doLinearityTypeChanged(int index);
    void doLinearSolverChanged(int index);
    void doNonlinearDampingChanged(int index);
    void doPicardAndersonChanged(int index);
    void doNewtonReuseJacobian(bool checked);
    void doShowEquation();
    void doAdaptivityTolerance(int state);
    void doNonlinearResidual(int state);
    void doNonlinearRelativeChangeOfSolutions(int state);

private:
    void createContent();
    QWidget* createSolverWidget();
    QWidget* createAdaptivityWidget();
    QWidget* createTransientAnalysisWidget();
    QWidget* createLinearSolverWidget();
    void fillComboBox();

    /// The value of the linearity combo's current entry (0 linear).
    int currentLinearity() const;

    FieldInfo* m_fieldInfo;

    QLabel* equationImage;

    // General
    QComboBox* cmbAnalysisType;
    QComboBox* cmbLinearityType;
    QComboBox* cmbLinearSolver;

    // Mesh parameters
    QSpinBox* txtNumberOfRefinements;
    QSpinBox* txtPolynomialOrder;
    QComboBox* cmbAdaptivityType;

    // Nonlinear solver
    QCheckBox* chkNonlinearRelativeChangeOfSolutions;
    LineEditDouble* txtNonlinearRelativeChangeOfSolutions;
    QCheckBox* chkNonlinearResidual;
    LineEditDouble* txtNonlinearResidual;
    QComboBox* cmbNonlinearDampingType;
    LineEditDouble* txtNonlinearDampingFactor;
    LineEditDouble* txtNonlinearDampingDecreaseRatio;
    QSpinBox* txtNonlinearDampingStepsForFactorIncrease;
    QCheckBox* chkNewtonReuseJacobian;
    LineEditDouble* txtNewtonSufficientImprovementFactorForJacobianReuse;
    QSpinBox* txtNewtonMaximumStepsWithReusedJacobian;
    QCheckBox* chkPicardAndersonAcceleration;
    LineEditDouble* txtPicardAndersonBeta;
    QSpinBox* txtPicardAndersonNumberOfLastVectors;

    // Space adaptivity
    QSpinBox* txtAdaptivitySteps;
    QCheckBox* chkAdaptivityTolerance;
    LineEditDouble* txtAdaptivityTolerance;
    QComboBox* cmbAdaptivityStoppingCriterionType;
    LineEditDouble* txtAdaptivityThreshold;
    QSpinBox* txtAdaptivityOrderIncrease;
    QComboBox* cmbAdaptivityErrorCalculator;
    QCheckBox* chkAdaptivitySpaceRefinement;
    QCheckBox* chkAdaptivityUseAniso;
    QCheckBox* chkAdaptivityFinerReference;
    QSpinBox* txtAdaptivityBackSteps;
    QSpinBox* txtAdaptivityRedoneEach;

    // Transient analysis
    LineEditDouble* txtTransientInitialCondition;
    LineEditDouble* txtTransientTimeSkip;

    // Iterative solver
    QComboBox* cmbIterLinearSolverMethod;
    QComboBox* cmbIterLinearSolverPreconditioner;
    LineEditDouble* txtIterLinearSolverToleranceAbsolute;
    QSpinBox* txtIterLinearSolverIters;
};
