/*
 * Turns a typed text into a number and keeps both, together with a stored time and point for
 * evaluating it. Setting a text scans its tokens for the variables it uses, then evaluates it:
 * plain numbers are converted directly, other expressions go to the Python engine. The evaluateAt
 * methods store their arguments and the result, while the const numberAt methods work on locals
 * and fall back to the stored number. Table lookups bypass the text and read the stored number or
 * the table. PointValue pairs two such values as coordinates.
 */
#include "value.h"

#include "parser/lex.h"
#include "pythonengine.h"
#include "util/global.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <omp.h>

QString numberText(double number)
{
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

// ------------------------------------------------------------------------------------------------

Value::Value(double number)
    : m_problem(Zarvo2D::problem()), m_isEvaluated(true), m_number(number),
      m_text(numberText(number))
{
}

// A text of white space alone is as empty as the empty one: both stand for 0.
Value::Value(const QString& text) : m_problem(Zarvo2D::problem())
{
    parseFromString(text.trimmed().isEmpty() ? "0" : text);
}

Value::Value(const QString& text, const DataTable& table)
    : m_problem(Zarvo2D::problem()), m_table(table)
{
    parseFromString(text.trimmed().isEmpty() ? "0" : text);
}

Value::Value(double number, std::vector<double> x, std::vector<double> y, DataTableType type,
             bool splineFirstDerivatives, bool extrapolateConstant)
    : Value(number)
{
    m_table.setValues(x, y);
    m_table.setType(type);
    m_table.setSplineFirstDerivatives(splineFirstDerivatives);
    m_table.setExtrapolateConstant(extrapolateConstant);
}

Value::Value(const QString& text, std::vector<double> x, std::vector<double> y, DataTableType type,
             bool splineFirstDerivatives, bool extrapolateConstant)
    : Value(text)
{
    // The delegated constructor has already parsed the text, so these settings go over a table
    // that the text itself carried.
    m_table.setValues(x, y);
    m_table.setType(type);
    m_table.setSplineFirstDerivatives(splineFirstDerivatives);
    m_table.setExtrapolateConstant(extrapolateConstant);
}

Value::Value(const Value& origin) : m_problem(origin.m_problem)
{
    *this = origin;
}

Value& Value::operator=(const Value& origin)
{
    m_problem = origin.m_problem;
    m_text = origin.m_text;
    m_time = origin.m_time;
    m_point = origin.m_point;
    m_isTimeDependent = origin.m_isTimeDependent;
    m_isCoordinateDependent = origin.m_isCoordinateDependent;
    m_table = origin.m_table;
    // The source's number stays when the text cannot be evaluated here (for example inside a
    // parallel region), so a copy never loses it.
    m_number = origin.m_number;
    // The evaluated flag is not copied but set by this call: an expression copied inside a
    // parallel region keeps the number, yet reports isEvaluated() as false.
    evaluateAndSave();
    return *this;
}

void Value::setText(const QString& text)
{
    m_isEvaluated = false;
    m_text = text;
    m_isTimeDependent = false;
    m_isCoordinateDependent = false;

    LexicalAnalyser lexer;
    try {
        lexer.setExpression(text);
    } catch (const ParserException&) {
        // The tokens before the offending character still tell the dependences; Python reports
        // the error when it evaluates.
    }

    // The flags follow the coordinate type of this moment, whereas evaluation asks for it anew;
    // after a change of type they stay as they are until the next setText().
    const bool axisymmetric = coordinateType() == CoordinateType_Axisymmetric;
    for (const Token& token : lexer.tokens()) {
        if (token.type != TokenType_Variable)
            continue;
        if (token.text == "time")
            m_isTimeDependent = true;
        else if (axisymmetric ? (token.text == "r" || token.text == "z")
                              : (token.text == "x" || token.text == "y"))
            m_isCoordinateDependent = true;
    }

    // Must come after the scan, because evaluateAndSave() reads the coordinate flag to judge a
    // failure.
    evaluateAndSave();
}

void Value::setNumber(double number)
{
    setText(numberText(number));
}

QString Value::toString() const
{
    if (m_table.isEmpty())
        return m_text;
    return m_text + ";" + m_table.toString();
}

void Value::parseFromString(const QString& str)
{
    if (!str.contains(";")) {
        setText(str);
        return;
    }

    // The table's own text contains a ";", so "0;piecewise_linear,1,1$0,1;1,2" splits into three
    // parts and the last two are joined again for the table.
    const QStringList parts = str.split(";");
    setText(parts.at(0));
    if (parts.size() > 2)
        m_table.fromString(parts.at(1) + ";" + parts.at(2));
}

bool Value::isNumber() const
{
    bool ok = false;
    m_text.toInt(&ok);
    if (!ok)
        m_text.toDouble(&ok);
    return ok;
}

bool Value::evaluateAtTime(double time)
{
    // The time stays stored: evaluateAtTime(2) followed by evaluateAtPoint(p) evaluates at time 2
    // and p.
    m_time = time;
    return evaluateAndSave();
}

bool Value::evaluateAtPoint(const Point& point)
{
    m_point = point;
    return evaluateAndSave();
}

bool Value::evaluateAtTimeAndPoint(double time, const Point& point)
{
    m_time = time;
    m_point = point;
    return evaluateAndSave();
}

double Value::numberAtPoint(const Point& point) const
{
    double result = m_number;
    // The time is 0 here, not the stored m_time; numberAtTimeAndPoint() takes both.
    evaluate(0.0, point, result);
    return result;
}

double Value::numberAtTime(double time) const
{
    double result = m_number;
    evaluate(time, Point(), result);
    return result;
}

double Value::numberAtTimeAndPoint(double time, const Point& point) const
{
    double result = m_number;
    evaluate(time, point, result);
    return result;
}

double Value::numberFromTable(double key) const
{
    if (!m_problem || !m_problem->isNonlinear() || m_table.isEmpty())
        return m_number;
    return m_table.value(key);
}

double Value::derivativeFromTable(double key) const
{
    if (!m_problem || !m_problem->isNonlinear() || m_table.isEmpty())
        return 0.0;
    return m_table.derivative(key);
}

bool Value::evaluate(double time, const Point& point, double& result) const
{
    // A local receives the number, so the caller's result changes only on success; the numberAt
    // methods rely on this for their fallback.
    double number = 0.0;
    if (!evaluateExpression(m_text, time, point, number))
        return false;
    result = number;
    return true;
}

QString Value::evaluationError() const
{
    PythonEngine* engine = currentPythonEngine();
    // An empty text from here means that nothing was evaluated, not that the expression holds.
    if (!engine || omp_in_parallel())
        return QString();
    // An error the engine still holds from elsewhere is not this value's.
    engine->parseError();
    double number = 0.0;
    if (evaluate(m_time, m_point, number))
        return QString();
    // "<class 'NameError'>\nname 't' ..." as "NameError: name 't' ...".
    QString error = engine->parseError().error().trimmed();
    // The optional group drops a module prefix, so "<class 'a.b.SomeError'>" becomes "SomeError:
    // "; a text of another shape passes unchanged.
    static const QRegularExpression type("^<class '(?:[A-Za-z_.]*\\.)?([A-Za-z_]+)'>\\s*");
    error.replace(type, "\\1: ");
    return error.simplified();
}

bool Value::evaluateAndSave()
{
    m_isEvaluated = false;
    double number = 0.0;
    const bool evaluated = evaluateExpression(m_text, m_time, m_point, number);
    if (evaluated)
        m_number = number;
    // An expression in the coordinates that fails by its arithmetic at this point (0.002 / r on
    // the axis) may hold wherever it is used: the solve evaluates it at each point it reads.
    m_isEvaluated = evaluated || (m_isCoordinateDependent && arithmeticErrorOnly());
    // Can differ from the flag: 0.002 / r at r = 0 returns false, as there is no number, while
    // isEvaluated() is true.
    return evaluated;
}

bool Value::arithmeticErrorOnly() const
{
    PythonEngine* engine = currentPythonEngine();
    // Without an engine or in a parallel region the expression was never run, so an error the
    // engine holds would not belong to it.
    return engine && !omp_in_parallel() && engine->takeArithmeticError();
}

bool Value::evaluateExpression(const QString& expression, double time, const Point& point,
                               double& value) const
{
    bool ok = false;
    // Integers beyond the range of int, such as 5000000000, fail here and are read as a double
    // below.
    const int integer = expression.toInt(&ok);
    if (ok) {
        value = integer;
        return true;
    }
    const double number = expression.toDouble(&ok);
    if (ok) {
        value = number;
        return true;
    }

    // Assembly threads read stored numbers only; the interpreter is not theirs.
    PythonEngine* engine = currentPythonEngine();
    if (!engine || omp_in_parallel())
        return false;

    // The time and both coordinates are always known to the expression, in its own namespace:
    // nothing of a running script's names is read or touched.
    const bool axisymmetric = coordinateType() == CoordinateType_Axisymmetric;
    // The point's x and y members carry r and z in axisymmetric problems: Point(0.1, 0.2) gives r
    // = 0.1 and z = 0.2.
    const QList<QPair<QString, double>> variables = {
        {"time", time}, {axisymmetric ? "r" : "x", point.x}, {axisymmetric ? "z" : "y", point.y}};
    return engine->evaluateValue(expression, variables, &value);
}

CoordinateType Value::coordinateType() const
{
    // Without a problem the coordinates are named x and y.
    return m_problem ? m_problem->config()->coordinateType() : CoordinateType_Planar;
}

// ------------------------------------------------------------------------------------------------

PointValue::PointValue(double x, double y) : m_x(x), m_y(y) {}

PointValue::PointValue(const Point& point) : m_x(point.x), m_y(point.y) {}

PointValue::PointValue(const Value& x, const Value& y) : m_x(x), m_y(y) {}

void PointValue::setPoint(double x, double y)
{
    // Replaces the text and number only; a table in either coordinate stays, unlike in the
    // overload that assigns whole values.
    m_x.setNumber(x);
    m_y.setNumber(y);
}

void PointValue::setPoint(const Point& point)
{
    setPoint(point.x, point.y);
}

void PointValue::setPoint(const QString& x, const QString& y)
{
    // The whole string is taken as the expression: no table part is split off at ";" and a blank
    // text does not become "0", as parsing in Value's constructor would do.
    m_x.setText(x);
    m_y.setText(y);
}

void PointValue::setPoint(const Value& x, const Value& y)
{
    m_x = x;
    m_y = y;
}

QString PointValue::toString() const
{
    // One arg() call fills both places in a single pass, so a "%2" inside the first text, as in
    // "time %2", is left alone.
    return QString("[%1, %2]").arg(m_x.toString(), m_y.toString());
}
