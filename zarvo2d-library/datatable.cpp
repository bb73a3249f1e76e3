#include "datatable.h"

#include "common/exceptions.h"
#include "function/spline.h"
#include "util/global.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <limits>

/// Piecewise-linear interpolation; outside the points the end values, or the end intervals
/// continued. The slopes are computed once.
class LinearInterpolant
{
public:
    LinearInterpolant(const Vosmek::vector<double>& points, const Vosmek::vector<double>& values,
                      bool extrapolateConstant)
        : m_points(points), m_values(values), m_count(int(points.size())),
          m_extrapolateConstant(extrapolateConstant)
    {
        for (int i = 0; i + 1 < m_count; ++i) {
            const double width = m_points[i + 1] - m_points[i];
            // Equal neighbouring points: the search picks this interval only for a key at that
            // point, where the table reads the interval's left value.
            m_slopes.push_back(width == 0.0 ? 0.0 : (m_values[i + 1] - m_values[i]) / width);
        }
    }

    double value(double key) const
    {
        if (m_count == 0)
            return 0.0;
        if (m_count == 1)
            return m_values.front();
        if (key < m_points.front())
            return m_extrapolateConstant
                       ? m_values.front()
                       : m_values.front() + (key - m_points.front()) * m_slopes.front();
        if (key > m_points.back())
            return m_extrapolateConstant
                       ? m_values.back()
                       : m_values.back() + (key - m_points.back()) * m_slopes.back();
        const int i = findIndex(key);
        return (key - m_points[i]) * m_slopes[i] + m_values[i];
    }

    double derivative(double key) const
    {
        if (m_count < 2)
            return 0.0;
        if (key < m_points.front())
            return m_extrapolateConstant ? 0.0 : m_slopes.front();
        if (key > m_points.back())
            return m_extrapolateConstant ? 0.0 : m_slopes.back();
        return m_slopes[findIndex(key)];
    }

private:
    /// The interval [i, i+1] whose right end is the first point not below the key (interval 0
    /// for keys at the first point); a key at an inner point takes the interval to its left.
    int findIndex(double key) const
    {
        int right = m_count - 1;
        VOSMEK_ASSERT(right >= 0);
        if (right <= 1)
            return 0;
        int left = 0;
        while (left + 1 < right) {
            const int mid = (left + right) / 2;
            if (key > m_points[mid])
                left = mid;
            else
                right = mid;
        }
        return left;
    }

    Vosmek::vector<double> m_points;
    Vosmek::vector<double> m_values;
    Vosmek::vector<double> m_slopes;
    int m_count;
    bool m_extrapolateConstant;
};

/// The mean of the values, whatever the key.
class ConstantInterpolant
{
public:
    explicit ConstantInterpolant(const Vosmek::vector<double>& values)
    {
        double sum = 0.0;
        for (double v : values)
            sum += v;
        // No values: 0 rather than 0/0 (an empty table is not evaluated by its users anyway).
        m_mean = values.empty() ? 0.0 : sum / double(values.size());
    }

    double value() const { return m_mean; }

private:
    double m_mean;
};

namespace
{

constexpr DataTableType defaultType = DataTableType_PiecewiseLinear;
constexpr bool defaultSplineFirstDerivatives = true;
constexpr bool defaultExtrapolateConstant = true;

/// The slope of the data at its first point (last with atEnd): that of the polynomial through
/// the (at most four) points at that end. A cubic in the table, a line included, is therefore
/// the spline itself.
double endSlope(const Vosmek::vector<double>& x, const Vosmek::vector<double>& y, bool atEnd)
{
    constexpr std::size_t most = 4;
    const std::size_t n = std::min(x.size(), most);
    if (n < 2)
        return 0.0;
    const auto at = [&](std::size_t k) { return atEnd ? x.size() - 1 - k : k; };
    const double x0 = x[at(0)];
    // The derivative of the Lagrange polynomial at x0, term by term.
    double slope = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        double weight = 0.0;
        if (j == 0) {
            for (std::size_t m = 1; m < n; ++m)
                weight += 1.0 / (x0 - x[at(m)]);
        } else {
            weight = 1.0;
            for (std::size_t m = 0; m < n; ++m)
                if (m != j)
                    weight /= x[at(j)] - x[at(m)];
            for (std::size_t m = 1; m < n; ++m)
                if (m != j)
                    weight *= x0 - x[at(m)];
        }
        slope += weight * y[at(j)];
    }
    return slope;
}

// The shortest text of each number that reads back to the same double: a table written to a
// file and read again is the same table.
QString numbersToString(const Vosmek::vector<double>& numbers)
{
    QStringList items;
    for (double x : numbers)
        items.append(QString::number(x, 'g', QLocale::FloatingPointShortest));
    return items.join(",");
}

// An empty text holds no numbers (the empty list's text); in a list, an item that is not a number
// reads as 0.
Vosmek::vector<double> numbersFromString(const QString& str)
{
    Vosmek::vector<double> numbers;
    if (str.isEmpty())
        return numbers;
    for (const QString& item : str.split(",", Qt::KeepEmptyParts))
        numbers.push_back(item.toDouble());
    return numbers;
}

// The texts of this file, in the translation context "DataTable".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(DataTable)
};

} // namespace

DataTable::DataTable()
    : m_valid(false), m_type(defaultType), m_splineFirstDerivatives(defaultSplineFirstDerivatives),
      m_extrapolateConstant(defaultExtrapolateConstant), m_size(0), m_isEmpty(true)
{
}

DataTable::DataTable(Vosmek::vector<double> points, Vosmek::vector<double> values) : DataTable()
{
    m_points = std::move(points);
    m_values = std::move(values);
    checkTable();
    validate();
}

DataTable::DataTable(const DataTable& origin) : DataTable()
{
    *this = origin;
}

DataTable& DataTable::operator=(const DataTable& origin)
{
    if (this == &origin)
        return *this;

    m_points = origin.m_points;
    m_values = origin.m_values;
    m_type = origin.m_type;
    m_splineFirstDerivatives = origin.m_splineFirstDerivatives;
    m_extrapolateConstant = origin.m_extrapolateConstant;
    m_size = origin.m_size;
    m_isEmpty = origin.m_isEmpty;

    dropInterpolant();
    // A source that failed its check may hold mismatched counts: building an interpolant of it
    // would fail an internal check, so the copy stays as invalid as its source.
    if (origin.m_valid)
        validate();
    return *this;
}

DataTable::~DataTable() = default;

void DataTable::setValues(const double* points, const double* values, int count)
{
    VOSMEK_ASSERT(count >= 0);
    VOSMEK_ASSERT(count == 0 || (points && values));
    invalidate();
    m_points.assign(points, points + count);
    m_values.assign(values, values + count);
    checkTable();
    validate();
}

void DataTable::setValues(const Vosmek::vector<double>& points,
                          const Vosmek::vector<double>& values)
{
    invalidate();
    m_points = points;
    m_values = values;
    checkTable();
    validate();
}

void DataTable::clear()
{
    setValues(Vosmek::vector<double>(), Vosmek::vector<double>());
}

void DataTable::setType(DataTableType type)
{
    invalidate();
    m_type = type;
    validate();
}

void DataTable::setSplineFirstDerivatives(bool splineFirstDerivatives)
{
    invalidate();
    m_splineFirstDerivatives = splineFirstDerivatives;
    validate();
}

void DataTable::setExtrapolateConstant(bool extrapolateConstant)
{
    invalidate();
    m_extrapolateConstant = extrapolateConstant;
    validate();
}

void DataTable::checkTable()
{
    const int n = int(m_points.size());
    const int m = int(m_values.size());
    if (m < n)
        throw ZarvoException(Text::tr("Size doesn't match (%1 > %2).").arg(n).arg(m));
    if (n < m)
        throw ZarvoException(Text::tr("Size doesn't match (%1 < %2).").arg(n).arg(m));
    for (int i = 1; i < n; ++i)
        if (m_points[i - 1] > m_points[i])
            throw ZarvoException(Text::tr("Points must be in ascending order (%1 < %2).")
                                     .arg(m_points[i], 0, 'g', 6)
                                     .arg(m_points[i - 1], 0, 'g', 6));

    m_size = n;
    m_isEmpty = (n == 0);
}

void DataTable::validate()
{
    if (m_valid)
        return;

    VOSMEK_ASSERT(!m_linear);
    VOSMEK_ASSERT(!m_spline);
    VOSMEK_ASSERT(!m_constant);
    VOSMEK_ASSERT(m_points.size() == m_values.size());

    // Empty while the interpolant is built, and still empty should the spline refuse the data.
    m_size = 0;
    m_isEmpty = true;

    switch (m_type) {
    case DataTableType_PiecewiseLinear:
        m_linear = std::make_unique<LinearInterpolant>(m_points, m_values, m_extrapolateConstant);
        break;
    case DataTableType_CubicSpline:
        try {
            // First derivatives at both ends taken from the data (zero slopes would bend a
            // linear table at its ends), or zero second derivatives (a natural spline); outside,
            // the end value or the end tangent.
            const bool strictlyAscending =
                std::adjacent_find(m_points.begin(), m_points.end(), std::greater_equal<>()) ==
                m_points.end();
            const bool slopes = m_splineFirstDerivatives && strictlyAscending;
            auto spline = std::make_unique<Vosmek::Vosmek2D::CubicSpline>(
                m_points, m_values,
                /* left condition = */ slopes ? endSlope(m_points, m_values, false) : 0.0,
                /* right condition = */ slopes ? endSlope(m_points, m_values, true) : 0.0,
                m_splineFirstDerivatives, m_splineFirstDerivatives, !m_extrapolateConstant,
                !m_extrapolateConstant);
            spline->calculate_coefficients();
            m_spline = std::move(spline);
        } catch (const Vosmek::Exceptions::Exception&) {
            qDebug() << "Exception thrown from Vosmek::Vosmek2D::CubicSpline has been ignored. "
                        "DataTable not validated!";
            return;
        }
        break;
    case DataTableType_Constant:
        m_constant = std::make_unique<ConstantInterpolant>(m_values);
        break;
    default:
        VOSMEK_ASSERT(0);
    }

    m_valid = true;
    m_size = int(m_points.size());
    m_isEmpty = (m_size == 0);
}

void DataTable::dropInterpolant()
{
    m_spline.reset();
    m_linear.reset();
    m_constant.reset();
    m_valid = false;
}

void DataTable::invalidate()
{
    dropInterpolant();
    m_size = int(m_points.size());
    m_isEmpty = m_points.empty();
}

void DataTable::reset()
{
    dropInterpolant();
    m_type = defaultType;
    m_splineFirstDerivatives = defaultSplineFirstDerivatives;
    m_extrapolateConstant = defaultExtrapolateConstant;
    m_size = 0;
    m_isEmpty = true;
}

double DataTable::value(double key) const
{
    VOSMEK_ASSERT(m_valid);
    switch (m_type) {
    case DataTableType_PiecewiseLinear:
        return m_linear->value(key);
    case DataTableType_CubicSpline:
        // Fewer than two points give the spline no coefficients.
        if (!m_spline->has_coefficients())
            return m_values.empty() ? 0.0 : m_values.front();
        return m_spline->value(key);
    case DataTableType_Constant:
        return m_constant->value();
    default:
        VOSMEK_ASSERT(0);
    }
    return 0.0;
}

double DataTable::derivative(double key) const
{
    VOSMEK_ASSERT(m_valid);
    switch (m_type) {
    case DataTableType_PiecewiseLinear:
        return m_linear->derivative(key);
    case DataTableType_CubicSpline:
        if (!m_spline->has_coefficients())
            return 0.0;
        return m_spline->derivative(key);
    case DataTableType_Constant:
        return 0.0;
    default:
        VOSMEK_ASSERT(0);
    }
    return 0.0;
}

double DataTable::minKey() const
{
    double result = std::numeric_limits<double>::max();
    for (double x : m_points)
        if (x < result)
            result = x;
    return result;
}

double DataTable::maxKey() const
{
    double result = -std::numeric_limits<double>::max();
    for (double x : m_points)
        if (x > result)
            result = x;
    return result;
}

QString DataTable::toString() const
{
    return settingsToString() + "$" + pointsToString() + ";" + valuesToString();
}

QString DataTable::pointsToString() const
{
    return numbersToString(m_points);
}

QString DataTable::valuesToString() const
{
    return numbersToString(m_values);
}

QString DataTable::settingsToString() const
{
    return QString("%1,%2,%3")
        .arg(dataTableTypeToStringKey(m_type))
        .arg(m_splineFirstDerivatives ? "1" : "0")
        .arg(m_extrapolateConstant ? "1" : "0");
}

void DataTable::settingsFromString(const QString& str)
{
    const QStringList items = str.split(",", Qt::KeepEmptyParts);
    if (items.count() > 0)
        m_type = dataTableTypeFromStringKey(items[0]);
    if (items.count() > 1)
        m_splineFirstDerivatives = (items[1].toInt() != 0);
    if (items.count() > 2)
        m_extrapolateConstant = (items[2].toInt() != 0);
}

void DataTable::fromString(const QString& str)
{
    reset();
    invalidate();
    m_points.clear();
    m_values.clear();

    QString data = str;
    if (str.contains("$")) {
        const QStringList parts = str.split("$", Qt::KeepEmptyParts);
        settingsFromString(parts[0]);
        data = parts[1];
    }

    // Without ";" there are no values: the size check reports the mismatch.
    const QStringList parts = data.split(";", Qt::KeepEmptyParts);
    m_points = numbersFromString(parts[0]);
    if (parts.count() > 1)
        m_values = numbersFromString(parts[1]);

    checkTable();
    validate();
}
