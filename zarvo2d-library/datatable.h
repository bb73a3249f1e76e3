#pragma once

#include "common/vector.h"
#include "util/enums.h"

#include <QString>
#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D
{
class CubicSpline;
}
class LinearInterpolant;
class ConstantInterpolant;

/// A nonlinear material property given as a table: non-descending points (keys) and one value at
/// each point, read back by a cubic spline, piecewise-linear interpolation or as the mean of the
/// values (DataTableType).
///
/// The interpolant is built whenever the data or a setting changes, so that value() and
/// derivative() cost one search and one polynomial. Queries may run on many threads at once; the
/// table must not change meanwhile.
///
/// Text form: "<type key>,<first derivatives 1|0>,<extrapolate constant 1|0>$<points>;<values>",
/// for example "piecewise_linear,1,1$0,1.5;1,2.25"; numbers carry six significant digits.
class DataTable
{
public:
    /// An empty piecewise-linear table, not yet validated.
    DataTable();
    /// A piecewise-linear table of the points and values.
    /// @throws ZarvoException when the counts differ or the points descend.
    DataTable(Vosmek::vector<double> points, Vosmek::vector<double> values);
    DataTable(const DataTable& origin);
    /// Copies data and settings and builds an interpolant of its own; a table whose last change
    /// failed copies as such (not valid).
    DataTable& operator=(const DataTable& origin);
    ~DataTable();

    /// @name Changing the data
    /// Each replaces both sequences and rebuilds the interpolant.
    /// @throws ZarvoException "Size doesn't match (n > m)." / "(n < m)." for n points and m values,
    /// "Points must be in ascending order (a < b)." for a point a after a larger point b. The table
    /// then keeps the new sequences but is not valid (evaluation throws) until the next successful
    /// change.
    /// The first count elements of both arrays.
    void setValues(const double* points, const double* values, int count);
    /// Serves std::vector too: the engine's vector is the standard one.
    void setValues(const Vosmek::vector<double>& points, const Vosmek::vector<double>& values);
    /// An empty, valid table.
    void clear();
    void setType(DataTableType type);
    /// Spline end conditions: zero first derivative (true) or zero second derivative (false).
    void setSplineFirstDerivatives(bool splineFirstDerivatives);
    /// Outside the points the spline keeps its end value (true) or follows its end tangent (false).
    /// The piecewise-linear table always keeps its end values.
    void setExtrapolateConstant(bool extrapolateConstant);
    /// Replaces settings, points and values from the text form. A text without "$" is data only
    /// and keeps the default settings; an unknown type key gives the cubic spline.
    /// @throws ZarvoException as setValues.
    void fromString(const QString& str);

    /// @name Queries
    /// The interpolated value at the key. An empty table gives 0; a spline of a single point gives
    /// that point's value.
    /// @throws Vosmek::Exceptions::Exception when the table is not valid.
    double value(double key) const;
    /// The derivative with respect to the key (0 where the table extrapolates a constant).
    /// @throws Vosmek::Exceptions::Exception when the table is not valid.
    double derivative(double key) const;
    /// The smallest point, or the largest double for an empty table.
    double minKey() const;
    /// The largest point, or minus the largest double for an empty table.
    double maxKey() const;

    int size() const { return m_size; }
    /// True also while the spline of the data could not be built (points not strictly ascending).
    bool isEmpty() const { return m_isEmpty; }
    Vosmek::vector<double> points() const { return m_points; }
    Vosmek::vector<double> values() const { return m_values; }
    DataTableType type() const { return m_type; }
    bool splineFirstDerivatives() const { return m_splineFirstDerivatives; }
    bool extrapolateConstant() const { return m_extrapolateConstant; }

    QString toString() const;
    /// The points, six significant digits each, joined by ",".
    QString pointsToString() const;
    /// The values, six significant digits each, joined by ",".
    QString valuesToString() const;

private:
    void checkTable();
    void validate();
    void invalidate();
    void reset();
    void dropInterpolant();
    QString settingsToString() const;
    void settingsFromString(const QString& str);

    Vosmek::vector<double> m_points;
    Vosmek::vector<double> m_values;
    bool m_valid;
    DataTableType m_type;
    bool m_splineFirstDerivatives;
    bool m_extrapolateConstant;

    // At most one is set, the one of m_type, and only while m_valid.
    std::unique_ptr<Vosmek::Vosmek2D::CubicSpline> m_spline;
    std::unique_ptr<LinearInterpolant> m_linear;
    std::unique_ptr<ConstantInterpolant> m_constant;

    int m_size;
    bool m_isEmpty;
};
