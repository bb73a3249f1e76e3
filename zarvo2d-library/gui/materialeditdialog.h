#pragma once

#include <QDialog>
#include <QList>
#include <memory>

class LineEditDouble;
class QComboBox;
class QCustomPlot;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;
class ScriptEditor;

namespace XMLMaterial
{
class property;
}

/// The material editor: the name and description of one material file and its list of
/// properties, each with its texts, a constant and a dependence on one variable given as a table
/// or a Python function, drawn in a chart. The file changes only on OK: the material is written
/// under its name into the file's folder (a temporary file renamed over the target, so a failed
/// save leaves the old file); a name that is no valid file name is refused.
///
/// GUI thread only; the modal questions go through runModalDialog().
class MaterialEditDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MaterialEditDialog(const QString& fileName, QWidget* parent = nullptr);
    ~MaterialEditDialog() override;

    /// The current file; read it after an accepted run.
    QString fileName() const { return m_fileName; }

    /// Samples of a function property in the chart.
    static constexpr int chartPoints = 500;

    /// @name For tests
    QLineEdit* nameEdit() const { return m_txtName; }
    QLineEdit* descriptionEdit() const { return m_txtDescription; }
    QListWidget* propertyList() const { return m_lstProperties; }
    QComboBox* nonlinearityCombo() const { return m_cmbNonlinearityType; }
    QPlainTextEdit* tableKeysEdit() const { return m_txtTableKeys; }
    QPlainTextEdit* tableValuesEdit() const { return m_txtTableValues; }
    QCustomPlot* chart() const { return m_chart; }
    QWidget* propertyPanel() const { return m_propertyGUI; }
    QPushButton* deleteButton() const { return m_btnDeleteProperty; }
    LineEditDouble* constantEdit() const { return m_txtPropertyConstant; }
    QLabel* functionLabel() const { return m_lblFunction; }

public slots:
    void doAccept();
    void addProperty(const QString& name = QString(), const QString& shortname = QString(),
                     const QString& unit = QString(), const QString& nonlinearityKind = QString(),
                     const QString& indepedentShortname = QString(),
                     const QString& indepedentUnit = QString());
    void addPropertyThermalConductivity();
    void addPropertySpecificHeat();
    void addPropertyDensity();
    void addPropertyMagneticPermeability();
    void deleteProperty();
    void doPropertyChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void doNonlinearDependenceChanged(int index);
    void setFunctionLabel();
    void drawChart();

private:
    void createControls();
    QWidget* createPropertyControls();
    void readMaterial();
    bool writeMaterial();
    void readProperty(const XMLMaterial::property& property);
    XMLMaterial::property writeProperty() const;
    static QString nonlinearityKindKey(int data);
    void showEmptyProperty();
    void setPanelEnabled(bool enabled);

    QString m_fileName;
    QList<XMLMaterial::property> m_properties;

    QLineEdit* m_txtName;
    QLineEdit* m_txtDescription;
    QListWidget* m_lstProperties;
    QPushButton* m_btnDeleteProperty;
    QWidget* m_propertyGUI;

    QLineEdit* m_txtPropertyName;
    QLineEdit* m_txtPropertySource;
    QLineEdit* m_txtPropertyShortname;
    QLineEdit* m_txtPropertyUnit;
    QLineEdit* m_txtPropertyIndependentVariableShortname;
    QLineEdit* m_txtPropertyIndependentVariableUnit;
    LineEditDouble* m_txtPropertyConstant;
    QComboBox* m_cmbNonlinearityType;
    QLabel* m_lblFunction;

    QStackedWidget* m_widNonlinearity;
    QGroupBox* m_widTable;
    QGroupBox* m_widFunction;
    QPlainTextEdit* m_txtTableKeys;
    QPlainTextEdit* m_txtTableValues;
    ScriptEditor* m_txtFunction;
    LineEditDouble* m_txtFunctionFrom;
    LineEditDouble* m_txtFunctionTo;
    QCustomPlot* m_chart;
};
