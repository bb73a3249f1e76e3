#pragma once

#include "util/enums.h"

#include <QString>
#include <QWidget>

class FieldInfo;
class QComboBox;
class QGroupBox;

/// Chooses one stored solution: a field of the problem, a time step, an adaptivity step and a
/// solution type, offering only what the solution store holds. The step groups are shown only
/// when they offer a choice.
///
/// The owner calls updateControls() to fill the combos; the problem's meshed() and solved() do it
/// again. With no mesh the getters give the empty choice: null, 0, 0 and -1.
class PhysicalFieldWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PhysicalFieldWidget(QWidget* parent = nullptr);

    /// The chosen field; null when the combo names no field of the problem.
    FieldInfo* selectedField() const;
    /// The time step of the chosen time level; 0 when none is chosen.
    int selectedTimeStep() const;
    /// The chosen adaptivity step; 0 when none is chosen.
    int selectedAdaptivityStep() const;
    /// The chosen solution type; -1 when no adaptivity step is chosen, 0 when no type is.
    SolutionMode selectedSolutionMode() const;

    /// Each chooses the entry with the given data, when it is listed, and refills what follows.
    void selectField(const FieldInfo* field);
    void selectTimeStep(int timeStep);
    void selectAdaptivityStep(int adaptivityStep);
    /// No entry is current when the mode is not listed.
    void selectSolutionMode(SolutionMode solutionMode);

signals:
    /// The chosen field's id or analysis type differs from the last one.
    void fieldChanged();

public slots:
    void updateControls();
    void doFieldInfo(int index = -1);
    void doTimeStep(int index = -1);
    void doAdaptivityStep(int index = -1);

private:
    void createControls();
    void fillFields();

    QComboBox* cmbFieldInfo;
    QComboBox* cmbTimeStep;
    QComboBox* cmbAdaptivityStep;
    QComboBox* cmbAdaptivitySolutionType;
    QGroupBox* grpTime;
    QGroupBox* grpAdaptivity;

    QString m_currentFieldId;
    AnalysisType m_currentAnalysisType = AnalysisType_Undefined;
};
