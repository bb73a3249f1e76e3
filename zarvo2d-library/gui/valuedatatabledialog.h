#pragma once

#include "datatable.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

/// The editor of a quantity's nonlinear table: a column of keys and a column of values, the
/// interpolation type, the spline's end condition and the extrapolation, with the interpolated
/// curve and, on request, its derivative. A table can be taken from the material library.
///
/// The columns are parsed at every keystroke; Ok closes the dialog only for a valid table, whose
/// columns and settings table() then returns.
class ValueDataTableDialog : public QDialog
{
    Q_OBJECT

public:
    /// @param table the table to edit (a copy)
    /// @param labelX name of the key variable, labelY name of the quantity
    ValueDataTableDialog(DataTable table, QWidget* parent = nullptr,
                         const QString& labelX = QString(), const QString& labelY = QString());
    /// Saves the geometry and the three view check boxes.
    ~ValueDataTableDialog() override;

    /// The edited table; read it after the dialog was accepted.
    DataTable table() const { return m_table; }

private slots:
    void doAccept();
    void doReject();
    void textChanged();
    void highlightCurrentLineX();
    void highlightCurrentLineY();
    void doPlot();
    void doShowDerivativeClicked();
    void doMaterialBrowser();
    void doTypeChanged();
    void doSplineDerivativeChanged();
    void doExtrapolateChanged();

private:
    void createControls();
    void loadTable();
    /// Parses both columns; with store, a valid table replaces m_table's points and values.
    bool parseTable(bool store);

    DataTable m_table;
    QString m_labelX;
    QString m_labelY;

    QLabel* lblLabelX = nullptr;
    QLabel* lblLabelY = nullptr;
    QLabel* lblCountX = nullptr;
    QLabel* lblCountY = nullptr;
    QPlainTextEdit* txtX = nullptr;
    QPlainTextEdit* txtY = nullptr;
    QLabel* lblInfoError = nullptr;
    QCustomPlot* chartValue = nullptr;
    QCustomPlot* chartDerivative = nullptr;
    QComboBox* cmbType = nullptr;
    QGroupBox* grpSpline = nullptr;
    QRadioButton* radFirstDerivative = nullptr;
    QRadioButton* radSecondDerivative = nullptr;
    QRadioButton* radExtrapolateConstant = nullptr;
    QRadioButton* radExtrapolateLinear = nullptr;
    QCheckBox* chkMarkers = nullptr;
    QCheckBox* chkDerivative = nullptr;
    QCheckBox* chkExtrapolation = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnPlot = nullptr;
    QPushButton* btnMaterialBrowser = nullptr;
};
