#pragma once

#include "common/ord.h"
#include "datatable.h"
#include "util/enums.h"
#include "util/point.h"

#include <QString>
#include <vector>

class Problem;

/// The text of a number that reads back as the same double (the shortest such text), e.g.
/// "0.1234567891", "1e-07", "2000"; "inf", "-inf" and "nan" for the values that have no digits.
QString numberText(double number);

/// A quantity the user types: a material property, a boundary condition, a coordinate, an angle,
/// a time function. It keeps the text as typed and the number that the text evaluates to.
///
/// The text is a plain number or a Python expression that may use "time" and the coordinates
/// ("x", "y" in planar problems, "r", "z" in axisymmetric ones, after the problem's coordinate
/// type). Plain numbers never reach Python. A value may carry a DataTable: the nonlinear dependence
/// of the property on a field quantity, used while the problem is nonlinear.
///
/// Evaluation stores the result: the evaluated flag tells whether the last evaluation succeeded,
/// and a failed evaluation keeps the previous number. Numbers become texts with numberText(), so a
/// value made from a number, and every copy of it, keeps that number exactly.
///
/// Threads: Python evaluates only outside parallel regions (inside one the evaluation fails and
/// the stored number stays); number(), numberFromTable() and derivativeFromTable() only read and
/// serve the assembly threads.
class Value
{
public:
    /// The number exactly; evaluated, no Python.
    Value(double number = 0.0);
    /// The text form of parseFromString() ("0" for an empty or blank text), evaluated.
    /// @throws ZarvoException when the table part is not a valid table text (the text is set)
    Value(const QString& text);
    /// The table, then the text form (a table part in the text replaces the given table).
    Value(const QString& text, const DataTable& table);
    /// The number with a table of the points x and values y and its settings.
    Value(double number, std::vector<double> x, std::vector<double> y,
          DataTableType type = DataTableType_PiecewiseLinear, bool splineFirstDerivatives = true,
          bool extrapolateConstant = true);
    /// The text form with a table as above.
    Value(const QString& text, std::vector<double> x, std::vector<double> y,
          DataTableType type = DataTableType_PiecewiseLinear, bool splineFirstDerivatives = true,
          bool extrapolateConstant = true);
    /// A copy evaluates its text again at the source's time and point; when that fails it keeps
    /// the source's number.
    Value(const Value& origin);
    Value& operator=(const Value& origin);
    /// Moving keeps the evaluated state as it is (no evaluation).
    Value(Value&& origin) = default;
    Value& operator=(Value&& origin) = default;

    /// New text: the dependence flags come from its tokens, then it is evaluated at the stored
    /// time and point. The table is kept.
    void setText(const QString& text);
    /// setText() with numberText(number).
    void setNumber(double number);

    /// The text, then, when there is a table, ";" and the table's text, e.g.
    /// "0;piecewise_linear,1,1$0,1;1,2".
    QString toString() const;
    /// Reads toString()'s form: the text before the first ";" and, when two more parts follow,
    /// the table; a single part after ";" is ignored. Without ";" the table is kept.
    /// @throws ZarvoException for an invalid table text, after the text has been set
    void parseFromString(const QString& str);

    QString text() const { return m_text; }
    double number() const { return m_number; }
    bool isEvaluated() const { return m_isEvaluated; }
    bool isTimeDependent() const { return m_isTimeDependent; }
    bool isCoordinateDependent() const { return m_isCoordinateDependent; }
    /// Whether the text is a plain integer or number (no Python needed).
    bool isNumber() const;

    bool hasTable() const { return !m_table.isEmpty(); }
    DataTable table() const { return m_table; }

    /// @name Evaluation that stores time or point and result
    /// @return whether the evaluation succeeded
    bool evaluateAtTime(double time);
    bool evaluateAtPoint(const Point& point);
    bool evaluateAtTimeAndPoint(double time, const Point& point);

    /// @name Evaluation on demand; nothing is stored. A failed evaluation gives the stored number.
    double numberAtPoint(const Point& point) const;
    double numberAtTime(double time) const;
    double numberAtTimeAndPoint(double time, const Point& point) const;
    /// The number at the time and the point into `number`, which keeps what it held when the
    /// evaluation fails; nothing is stored.
    /// @return whether the evaluation succeeded
    bool tryNumberAtTimeAndPoint(double time, const Point& point, double& number) const
    {
        return evaluate(time, point, number);
    }

    /// Why the text does not evaluate at the stored time and point (the evaluator's reason, as
    /// "NameError: name 't' is not defined: a value may use the variables time and x, y, ..."),
    /// or an empty text where it does; nothing is stored. Outside parallel regions only.
    QString evaluationError() const;

    /// @name Table lookups (the plug-ins' hot path: no evaluation, no Python)
    /// While the problem is linear, or without a table: the number (the derivative 0).
    double numberFromTable(double key) const;
    double derivativeFromTable(double key) const;
    /// A table lookup counts as order 1 in the integration-order arithmetic.
    Vosmek::Ord numberFromTable(Vosmek::Ord) const { return Vosmek::Ord(1); }
    Vosmek::Ord derivativeFromTable(Vosmek::Ord) const { return Vosmek::Ord(1); }

private:
    bool evaluate(double time, const Point& point, double& result) const;
    /// Evaluates the text at the stored time and point. @return whether it gave a number there;
    /// isEvaluated() also holds for an expression in the coordinates that fails there by its
    /// arithmetic alone.
    bool evaluateAndSave();
    /// Whether the engine's last error is one of arithmetic (and clears it when it is).
    bool arithmeticErrorOnly() const;
    bool evaluateExpression(const QString& expression, double time, const Point& point,
                            double& value) const;
    CoordinateType coordinateType() const;

    Problem* m_problem;
    bool m_isEvaluated = false;
    double m_number = 0.0;
    QString m_text;
    double m_time = 0.0;
    Point m_point;
    bool m_isTimeDependent = false;
    bool m_isCoordinateDependent = false;
    DataTable m_table;
};

/// The two coordinates of a node or a label as values.
class PointValue
{
public:
    PointValue(double x = 0.0, double y = 0.0);
    PointValue(const Point& point);
    PointValue(const Value& x, const Value& y);

    void setPoint(double x, double y);
    void setPoint(const Point& point);
    void setPoint(const QString& x, const QString& y);
    void setPoint(const Value& x, const Value& y);

    Value x() const { return m_x; }
    Value y() const { return m_y; }
    Point point() const { return Point(m_x.number(), m_y.number()); }
    double numberX() const { return m_x.number(); }
    double numberY() const { return m_y.number(); }

    /// "[x, y]" with the text forms of both values.
    QString toString() const;

private:
    Value m_x;
    Value m_y;
};
