#pragma once

#include "datatable.h"
#include "gui/materialpicker.h"
#include "value.h"

#include <QColor>
#include <QWidget>
#include <cfloat>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// The input of one Value: a number or a Python expression (in the time and the coordinates),
/// checked against optional bounds and an optional condition in the word "value", with the
/// outcome beside the text. Quantities that may vary in time open the time-function editor, those
/// that may depend on the solution the data-table editor, other material quantities the material
/// library. A boolean quantity is a check box instead; its state enables or disables the inputs
/// of the same dialog that name it (onlyIf, onlyIfNot).
///
/// The control reports and refuses nothing itself: its host decides from evaluate()'s result or
/// the evaluated() signal. The text is evaluated at every keystroke; the problem's start-up script
/// runs at the first evaluation of an edit (after loading, after editing finished), not per key.
class ValueLineEdit : public QWidget
{
    Q_OBJECT

public:
    /// @param hasTimeDep the quantity may be a function of time (offered in transient problems)
    /// @param hasNonlin the quantity may be a nonlinear table
    /// @param isBool a check box replaces the line edit and the buttons
    /// @param id the quantity's id, sent with enableFields()
    /// @param onlyIf id of a boolean quantity whose checked box enables this input
    /// @param onlyIfNot id of a boolean quantity whose checked box disables this input
    /// @param isSource hides the material-library button
    explicit ValueLineEdit(QWidget* parent = nullptr, bool hasTimeDep = false,
                           bool hasNonlin = false, bool isBool = false,
                           const QString& id = QString(), const QString& onlyIf = QString(),
                           const QString& onlyIfNot = QString(), bool isSource = false);

    /// Check-box mode: 1 checked, 0 not; otherwise the text as typed with the table.
    Value value() const;
    /// Check-box mode: exactly 0 unchecks, exactly 1 checks, any other number is ignored;
    /// otherwise the text and a copy of the table. Then refresh and evaluate.
    void setValue(const Value& value);
    /// Evaluates; the accepted number, or 0 when the text is refused.
    double number();
    /// The number in 'g' format with 6 significant digits as the text, then evaluate.
    void setNumber(double value);

    /// Bounds and condition act at the next evaluation.
    void setMinimum(double minimum) { m_minimum = minimum; }
    void setMinimumSharp(double minimumSharp) { m_minimumSharp = minimumSharp; }
    void setMaximum(double maximum) { m_maximum = maximum; }
    void setMaximumSharp(double maximumSharp) { m_maximumSharp = maximumSharp; }
    void setCondition(const QString& condition) { m_condition = condition; }
    /// The quantity is a ratio without a unit (a relative permittivity): a tiny number gets a
    /// warning beside the field, as an absolute value typed into it.
    void setRatio(bool isRatio) { m_isRatio = isRatio; }
    /// The quantity's display name; the check box's text in check-box mode.
    void setTitle(const QString& title);
    /// Names of the table's key (labelX) and of the quantity (labelY).
    void setLabelX(const QString& labelX) { m_labelX = labelX; }
    void setLabelY(const QString& labelY) { m_labelY = labelY; }
    /// The quantity's short name and units (HTML, as the module writes them) by which a material
    /// of the library fills this input (useMaterial).
    void setMaterialQuantity(const QString& shortname, const QStringList& units);
    /// Takes the constant (and, for a nonlinear quantity, the table) of the material's property
    /// of this quantity: the same short name in the same unit. False when it has none.
    bool useMaterial(const QList<MaterialProperty>& material);
    /// Whether a material of the library can fill this input (a property, not a source).
    bool takesMaterial() const { return !m_isBool && !m_materialShortname.isEmpty(); }

    /// Whether the last evaluation refused the text (an empty field included) while the user
    /// can edit it: a dialog keeps its OK disabled then.
    bool isRefused() const;

    QSize sizeHint() const override;

public slots:
    /// Evaluates the text (or reads the check box) and checks the bounds, then the condition;
    /// true when the number is accepted. quiet is kept for the hosts' calls; it changes nothing.
    bool evaluate(bool quiet = true);
    /// Whether the condition holds for the number; a condition the engine cannot evaluate holds
    /// and marks the input red with the engine's message as tool tip.
    bool checkCondition(double value);
    void doCheckBoxStateChanged();
    /// Enables the line edit when id is onlyIf and checked, or id is onlyIfNot and not checked.
    void doEnableFields(const QString& id, bool checked);

signals:
    void editingFinished();
    /// The accepted number changed; the text is the number, not what was typed.
    void textChanged(const QString& text);
    void evaluated(bool isError);
    void enableFields(const QString& id, bool checked);
    /// A whole material (of that name) was chosen in the library: every input of the host may
    /// take its part.
    void materialUsed(const QList<MaterialProperty>& material, const QString& name);

protected:
    void focusInEvent(QFocusEvent* event) override;

private slots:
    void doOpenValueTimeDialog();
    void doOpenDataTableDelete();
    void doOpenDataTableDialog();
    void doOpenMaterialDialog();

private:
    void createControls();
    void refreshControls();
    void setButtonsVisibility();
    void showResult(const QString& text, const QColor& color, bool visible);
    /// Why the text is no number (or a warning), under the field; an empty text hides it.
    void showError(const QString& text, const QColor& color = Qt::red);
    /// The number of the text; false when it is none, with the parser's reason in `error`.
    bool evaluateValue(const QString& text, double* number, QString* error = nullptr);
    void finishEditSession() { m_startupScriptRun = false; }
    /// Marks the text refused and says so (evaluated(true)); false.
    bool refused();

    const bool m_hasTimeDep;
    const bool m_hasNonlin;
    const bool m_isBool;
    const QString m_id;
    const QString m_onlyIf;
    const QString m_onlyIfNot;
    const bool m_isSource;

    double m_minimum = -DBL_MAX;
    double m_minimumSharp = -DBL_MAX;
    double m_maximum = DBL_MAX;
    double m_maximumSharp = DBL_MAX;
    QString m_condition;
    QString m_title;
    QString m_labelX;
    QString m_labelY;
    QString m_materialShortname;
    QStringList m_materialUnits;

    double m_number = 0.0;
    bool m_isRefused = false;
    bool m_isRatio = false;
    DataTable m_table;
    // Whether this edit has run the start-up script already.
    bool m_startupScriptRun = false;

    QLineEdit* txtValue = nullptr;
    QCheckBox* chkValue = nullptr;
    QLabel* lblResult = nullptr;
    QLabel* lblError = nullptr;
    QLabel* lblNonlinear = nullptr;
    QPushButton* btnMaterial = nullptr;
    QPushButton* btnTimeFunction = nullptr;
    QPushButton* btnTableDelete = nullptr;
    QPushButton* btnTable = nullptr;
};
