#include "gui/valuelineedit.h"

#include "codrel/pythonengine_zarvo.h"
#include "gui/chart_functions.h"
#include "gui/materialpicker.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "value.h"
#include "vosmek2d/problem.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace
{

// From this magnitude on a number is far outside what any quantity of a field holds (coordinates
// in metres, fluxes, sources, tolerances): it is taken with a warning.
constexpr double implausibleMagnitude = 1e15;
// Below this magnitude a relative quantity (a relative permittivity or permeability) is most
// likely an absolute value typed into it (8.85e-12 F/m, 1.26e-6 H/m).
constexpr double implausibleRatio = 1e-4;
// The colour of a warning beside the field (a refusal is red).
const QColor warningColor(176, 96, 0);

// Below this magnitude a condition's result counts as 0 (false).
constexpr double conditionZeroTolerance = 1e-10;

// Whether a text reaches Python when it is evaluated (plain numbers do not).
bool isPlainNumber(const QString& text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// A number as a Python operand: every digit it needs, in parentheses so that a negative number
// keeps its sign under any operator of the condition ("value**2" with -2 is 4).
QString conditionOperand(double number)
{
    if (!std::isfinite(number))
        return QString("float('%1')").arg(numberText(number));
    return QString("(%1)").arg(numberText(number));
}

void setTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, role, color);
    widget->setPalette(palette);
}

// What the parser says of a text that is no number, in one line: "NameError: name 'a' is not
// defined". A failure the parser did not explain (a text, not a number) says so.
QString parserMessage(const QString& error)
{
    QStringList lines = error.split('\n');
    QString type = lines.takeFirst();
    type.remove(QRegularExpression("^Line -?\\d+: "));
    const QRegularExpressionMatch name = QRegularExpression("^<class '([^']+)'>$").match(type);
    if (!name.hasMatch())
        return ValueLineEdit::tr("not a number");
    const QString detail = lines.join(' ').simplified();
    return detail.isEmpty() ? name.captured(1) : name.captured(1) + ": " + detail;
}

QPushButton* createIconButton(const QString& iconName, QWidget* parent)
{
    auto* button = new QPushButton(icon(iconName), QString(), parent);
    button->setMaximumSize(button->sizeHint());
    return button;
}

} // namespace

ValueLineEdit::ValueLineEdit(QWidget* parent, bool hasTimeDep, bool hasNonlin, bool isBool,
                             const QString& id, const QString& onlyIf, const QString& onlyIfNot,
                             bool isSource)
    : QWidget(parent), m_hasTimeDep(hasTimeDep), m_hasNonlin(hasNonlin), m_isBool(isBool), m_id(id),
      m_onlyIf(onlyIf), m_onlyIfNot(onlyIfNot), m_isSource(isSource)
{
    createControls();
    refreshControls();
    evaluate(true);
}

void ValueLineEdit::createControls()
{
    // The field's row, and under it why a text is no number.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(1);
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(layout);
    lblError = new QLabel(this);
    lblError->setObjectName("lblError");
    lblError->setTextFormat(Qt::PlainText);
    // The reason wraps within the field's width and asks for no width of its own, so that the
    // dialog never widens as the user types and its buttons stay under the mouse; its lines get
    // their height (the size policy keeps the label's height for width).
    QSizePolicy wrapping(QSizePolicy::Ignored, QSizePolicy::Minimum);
    wrapping.setHeightForWidth(true);
    lblError->setSizePolicy(wrapping);
    lblError->setWordWrap(true);
    setTextColor(lblError, QPalette::WindowText, Qt::red);
    lblError->hide();
    rows->addWidget(lblError);

    if (m_isBool) {
        chkValue = new QCheckBox(m_title, this);
        chkValue->setObjectName("chkValue");
        connect(chkValue, &QCheckBox::stateChanged, this, [this] { evaluate(); });
        connect(chkValue, &QCheckBox::stateChanged, this, &ValueLineEdit::doCheckBoxStateChanged);
        layout->addWidget(chkValue, 1);
    } else {
        txtValue = new QLineEdit("0", this);
        txtValue->setObjectName("txtValue");
        txtValue->setToolTip(tr("This textedit allows using variables."));
        txtValue->setMinimumWidth(12 * txtValue->fontMetrics().averageCharWidth());
        connect(txtValue, &QLineEdit::textChanged, this, [this] { evaluate(); });
        connect(txtValue, &QLineEdit::editingFinished, this, [this] {
            finishEditSession();
            emit editingFinished();
        });
        layout->addWidget(txtValue, 1);
    }

    lblResult = new QLabel(this);
    lblResult->setObjectName("lblResult");
    if (!m_isBool) {
        // The field's verdict ("error", a bound, the number) keeps its room beside the field
        // whether shown or not, so that the dialog never widens when the user types a text
        // that is no number; a longer verdict is cut there (the reason under the field is whole).
        const QFontMetrics metrics = lblResult->fontMetrics();
        int room = 0;
        for (const QString& widest : {tr("error"), QString("-8.88e-888"), QString(">= -8.88e+88")})
            room = std::max(room, metrics.horizontalAdvance(widest));
        lblResult->setFixedWidth(room + metrics.averageCharWidth());
        lblResult->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QSizePolicy kept = lblResult->sizePolicy();
        kept.setRetainSizeWhenHidden(true);
        lblResult->setSizePolicy(kept);
    }
    lblNonlinear = new QLabel(this);
    lblNonlinear->setObjectName("lblNonlinear");
    layout->addWidget(lblNonlinear, 1);
    layout->addWidget(lblResult, 0, Qt::AlignRight);

    if (m_isBool)
        return;

    btnMaterial = createIconButton("three-dots", this);
    btnMaterial->setObjectName("btnMaterial");
    btnTimeFunction = createIconButton("three-dots", this);
    btnTimeFunction->setObjectName("btnTimeFunction");
    btnTableDelete = createIconButton("remove-item", this);
    btnTableDelete->setObjectName("btnTableDelete");
    btnTable = createIconButton("three-dots", this);
    btnTable->setObjectName("btnTable");
    for (QPushButton* button : {btnMaterial, btnTimeFunction, btnTableDelete, btnTable})
        layout->addWidget(button, 0, Qt::AlignRight);

    connect(btnMaterial, &QPushButton::clicked, this, &ValueLineEdit::doOpenMaterialDialog);
    connect(btnTableDelete, &QPushButton::clicked, this, &ValueLineEdit::doOpenDataTableDelete);
    connect(btnTable, &QPushButton::clicked, this, &ValueLineEdit::doOpenDataTableDialog);
    connect(btnTimeFunction, &QPushButton::clicked, this, &ValueLineEdit::doOpenValueTimeDialog);
}

Value ValueLineEdit::value() const
{
    if (m_isBool)
        return Value(chkValue->isChecked() ? 1.0 : 0.0);
    return Value(txtValue->text(), m_table);
}

void ValueLineEdit::setValue(const Value& value)
{
    finishEditSession();
    if (m_isBool) {
        if (value.number() == 0.0)
            chkValue->setChecked(false);
        else if (value.number() == 1.0)
            chkValue->setChecked(true);
    } else {
        m_table = value.table();
        txtValue->setText(value.text());
    }
    refreshControls();
    evaluate(true);
}

double ValueLineEdit::number()
{
    return evaluate(true) ? m_number : 0.0;
}

void ValueLineEdit::setNumber(double value)
{
    if (txtValue)
        txtValue->setText(QString::number(value, 'g', 6));
    evaluate(true);
}

void ValueLineEdit::setTitle(const QString& title)
{
    m_title = title;
    if (chkValue)
        chkValue->setText(title);
}

QSize ValueLineEdit::sizeHint() const
{
    return QSize(100, 10);
}

void ValueLineEdit::focusInEvent(QFocusEvent* event)
{
    if (txtValue)
        txtValue->setFocus(event->reason());
    QWidget::focusInEvent(event);
}

void ValueLineEdit::refreshControls()
{
    if (m_isBool)
        return;

    txtValue->setVisible(false);
    lblResult->setVisible(false);
    lblNonlinear->setVisible(false);
    btnTableDelete->setVisible(false);
    btnTable->setVisible(false);

    const bool tableInUse = m_hasNonlin && !m_table.isEmpty();
    if (!tableInUse) {
        txtValue->setVisible(true);
        lblResult->setVisible(true);
    } else {
        lblNonlinear->setText(!m_labelX.isEmpty() && !m_labelY.isEmpty()
                                  ? tr("nonlinear %1(%2)").arg(m_labelY, m_labelX)
                                  : tr("nonlinear"));
        lblNonlinear->setVisible(true);
        btnTableDelete->setVisible(true);
    }
    btnTable->setVisible(m_hasNonlin);
    setButtonsVisibility();
}

void ValueLineEdit::setButtonsVisibility()
{
    const Problem* problem = Zarvo2D::problem();
    btnTimeFunction->setVisible(m_hasTimeDep && problem && problem->isTransient());
    btnMaterial->setVisible(!m_isSource && !m_hasNonlin);
}

void ValueLineEdit::showResult(const QString& text, const QColor& color, bool visible)
{
    lblResult->setText(
        m_isBool ? text
                 : lblResult->fontMetrics().elidedText(text, Qt::ElideRight, lblResult->width()));
    lblResult->setToolTip(text);
    setTextColor(lblResult, QPalette::WindowText, color);
    lblResult->setVisible(visible);
}

void ValueLineEdit::showError(const QString& text, const QColor& color)
{
    setTextColor(lblError, QPalette::WindowText, color);
    // The reason is shown whole (the list of what a value may use is long); only a text beyond
    // any reason's length, such as a pasted page, is cut, and the tool tip holds all of it.
    const QFontMetrics metrics = lblError->fontMetrics();
    lblError->setText(metrics.elidedText(text, Qt::ElideRight, 1000 * metrics.averageCharWidth()));
    lblError->setToolTip(text);
    const bool shown = !text.isEmpty();
    lblError->setVisible(shown);
    if (!shown) {
        lblError->setMinimumHeight(0);
        return;
    }
    // Every line of the reason gets its height: the label asks for the height of its lines at
    // the width the field's row gives it, and the window grows in height to show them, even a
    // dialog that keeps its first size; never in width.
    QWidget* top = window();
    for (int pass = 0; pass < 2; ++pass) {
        if (top != this && top->layout())
            top->layout()->activate();
        const int width = lblError->width() > 1 ? lblError->width() : this->width();
        lblError->setMinimumHeight(lblError->heightForWidth(width));
        if (top == this || !top->layout())
            return;
        // The label's new height reaches the window's layout only through the layouts between
        // them, which learn of it later, from posted events: they are told now, so that the
        // window's minimum height is that of every line.
        for (QWidget* widget = this; widget && widget != top; widget = widget->parentWidget()) {
            if (widget->layout())
                widget->layout()->invalidate();
            widget->updateGeometry();
        }
        top->layout()->activate();
        const int wanted = top->minimumSizeHint().height();
        if (wanted > top->height()) {
            top->setMaximumHeight(std::max(top->maximumHeight(), wanted));
            top->resize(top->width(), wanted);
        }
    }
}

bool ValueLineEdit::evaluateValue(const QString& text, double* number, QString* error)
{
    // The first evaluation of an edit that reaches Python runs the start-up script; later
    // keystrokes of the same edit reuse what it defined.
    std::optional<PythonEngineZarvo::StartupScriptSkip> skip;
    if (m_startupScriptRun)
        skip.emplace();
    else if (!isPlainNumber(text))
        m_startupScriptRun = true;

    const Value value(text, m_table);
    *number = value.number();
    if (!value.isEvaluated() && error) {
        PythonEngine* engine = currentPythonEngine();
        *error = engine && !isPlainNumber(text) ? parserMessage(engine->parseError().error())
                                                : tr("not a number");
    }
    return value.isEvaluated();
}

bool ValueLineEdit::evaluate(bool quiet)
{
    Q_UNUSED(quiet)
    showError(QString());

    m_isRefused = false;
    if (m_isBool) {
        m_number = chkValue->isChecked() ? 1.0 : 0.0;
        emit evaluated(false);
        return true;
    }

    if (m_hasNonlin && !m_table.isEmpty()) {
        emit evaluated(false);
        return true;
    }

    setButtonsVisibility();

    // An empty field gives no number: it is not 0.
    if (txtValue->text().trimmed().isEmpty()) {
        showResult(tr("error"), Qt::red, true);
        showError(tr("a number is needed (an empty field is not 0)"));
        return refused();
    }

    double number = 0.0;
    QString error;
    if (!evaluateValue(txtValue->text(), &number, &error)) {
        showResult(tr("error"), Qt::red, true);
        showError(error);
        setFocus(Qt::OtherFocusReason);
        return refused();
    }

    // A number that is not finite (nan, inf, 1e400) is no coordinate, length or value.
    if (!std::isfinite(number)) {
        showResult(tr("error"), Qt::red, true);
        showError(tr("not a finite number"));
        return refused();
    }
    QString refusal;
    QString reason;
    QColor refusalColor = Qt::blue;
    if (number <= m_minimumSharp) {
        refusal = QString("<= %1").arg(m_minimumSharp);
        reason = tr("must be greater than %1").arg(m_minimumSharp);
    } else if (number >= m_maximumSharp) {
        refusal = QString(">= %1").arg(m_maximumSharp);
        reason = tr("must be less than %1").arg(m_maximumSharp);
    } else if (number < m_minimum) {
        refusal = QString("< %1").arg(m_minimum);
        reason = tr("must be at least %1").arg(m_minimum);
    } else if (number > m_maximum) {
        refusal = QString("> %1").arg(m_maximum);
        reason = tr("must be at most %1").arg(m_maximum);
    } else if (!checkCondition(number)) {
        refusal = QString("%1").arg(m_condition);
        reason = tr("must satisfy %1").arg(m_condition);
        refusalColor = Qt::red;
    }
    if (!refusal.isEmpty()) {
        showResult(refusal, refusalColor, true);
        showError(reason);
        return refused();
    }

    // Taken, but beside the field a warning of a number no quantity of a field holds (1e308 W/m2,
    // a coordinate of 1e20 m), or of a ratio so small that an absolute value seems typed in.
    if (std::abs(number) >= implausibleMagnitude)
        showError(tr("far outside the plausible range: check the number"), warningColor);
    else if (m_isRatio && number != 0.0 && std::abs(number) < implausibleRatio)
        showError(tr("implausibly small for a relative value: is it an absolute one?"),
                  warningColor);

    // A NaN never equals itself, so it always counts as a change.
    const bool changed = !(number == m_number);
    m_number = number;
    const Config* config = Zarvo2D::configComputer();
    showResult(QString("%1").arg(m_number, 0, 'g', 3),
               QGuiApplication::palette().color(QPalette::WindowText),
               config && config->value(Config::Config_ShowResults).toBool());

    emit evaluated(false);
    if (changed)
        emit textChanged(QString("%1").arg(m_number));
    return true;
}

bool ValueLineEdit::refused()
{
    m_isRefused = true;
    emit evaluated(true);
    return false;
}

bool ValueLineEdit::isRefused() const
{
    return m_isRefused && txtValue && txtValue->isEnabled();
}

bool ValueLineEdit::checkCondition(double value)
{
    if (m_condition.isEmpty())
        return true;

    PythonEngineZarvo* engine = currentPythonEngineZarvo();
    if (!engine)
        return true;

    QString expression = m_condition;
    expression.replace("value", conditionOperand(value));

    std::optional<PythonEngineZarvo::StartupScriptSkip> skip;
    if (m_startupScriptRun)
        skip.emplace();
    m_startupScriptRun = true;

    double result = 0.0;
    const bool signalsWereBlocked = engine->blockSignals(true);
    const bool successfulRun = engine->runExpression(expression, &result, QString());
    const QString error = successfulRun ? QString() : engine->parseError().error();
    engine->blockSignals(signalsWereBlocked);

    if (successfulRun)
        return !(std::abs(result) < conditionZeroTolerance);

    if (txtValue) {
        setTextColor(txtValue, QPalette::Text, Qt::red);
        txtValue->setToolTip(tr("Condition couldn't be evaluated:\n%1").arg(error));
    }
    return true;
}

void ValueLineEdit::doCheckBoxStateChanged()
{
    emit enableFields(m_id, chkValue->isChecked());
}

void ValueLineEdit::doEnableFields(const QString& id, bool checked)
{
    if (!txtValue)
        return;
    if (id == m_onlyIf)
        txtValue->setEnabled(checked);
    if (id == m_onlyIfNot)
        txtValue->setEnabled(!checked);
}

void ValueLineEdit::doOpenValueTimeDialog()
{
    Value value(txtValue->text());
    if (charts().editTimeFunction(value)) {
        txtValue->setText(value.text());
        evaluate(true);
    }
}

void ValueLineEdit::doOpenDataTableDialog()
{
    charts().editDataTable(m_table, this, m_labelX, m_labelY);
    refreshControls();
    evaluate(true);
}

void ValueLineEdit::doOpenDataTableDelete()
{
    m_table.clear();
    refreshControls();
    evaluate(true);
}

void ValueLineEdit::doOpenMaterialDialog()
{
    MaterialPick pick;
    pick.offerMaterial = !m_materialShortname.isEmpty();
    if (!pickMaterial(this, &pick))
        return;
    if (!pick.material.isEmpty()) {
        useMaterial(pick.material);
        emit materialUsed(pick.material, pick.materialName);
        return;
    }
    txtValue->setText(QString::number(pick.constant, 'g', 6));
    evaluate(true);
    refreshControls();
    evaluate(true);
}

void ValueLineEdit::setMaterialQuantity(const QString& shortname, const QStringList& units)
{
    m_materialShortname = shortname;
    m_materialUnits = units;
}

bool ValueLineEdit::useMaterial(const QList<MaterialProperty>& material)
{
    if (m_isBool || m_materialShortname.isEmpty())
        return false;
    // A quantity without a unit is a pure number, whichever way the files write it.
    const auto unitOf = [](const QString& unit) {
        const QString trimmed = unit.trimmed();
        return trimmed.isEmpty() ? QString("-") : trimmed;
    };
    QStringList units;
    for (const QString& unit : m_materialUnits)
        if (!unit.trimmed().isEmpty())
            units.append(unit.trimmed());
    if (units.isEmpty())
        units.append(unitOf(QString()));
    for (const MaterialProperty& property : material) {
        if (property.shortname.trimmed() != m_materialShortname.trimmed() ||
            !units.contains(unitOf(property.unit)))
            continue;
        if (m_hasNonlin && !property.x.isEmpty()) {
            const std::vector<double> keys(property.x.cbegin(), property.x.cend());
            const std::vector<double> values(property.y.cbegin(), property.y.cend());
            m_table.setValues(keys.data(), values.data(),
                              static_cast<int>(std::min(keys.size(), values.size())));
        } else if (!property.hasConstant) {
            continue;
        } else {
            m_table.clear();
        }
        if (property.hasConstant)
            txtValue->setText(QString::number(property.constant, 'g', 6));
        refreshControls();
        evaluate(true);
        return true;
    }
    return false;
}
