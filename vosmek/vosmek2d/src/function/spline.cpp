/*
 * Turns a table of points and values into one cubic per interval by solving a single dense linear
 * system, then evaluates those cubics. The calculation checks the table first and then stores the
 * coefficients together with the end points, end values and end slopes. Evaluation only reads that
 * state, so the calculation has to come first, and evaluating without coefficients throws. Inside
 * the table the interval is found by bisection; outside it the stored end data give the tangent or
 * the constant continuation.
 */
#include "function/spline.h"

#include "common/dense.h"
#include "common/exceptions.h"
#include "common/memory.h"

#include <memory>
#include <utility>

namespace Vosmek::Vosmek2D
{

namespace
{

// Neighbouring points closer than ten machine epsilons (absolute) make the system singular in
// practice; the calculation refuses them.
constexpr double point_separation_tolerance = 2.220446049250313e-15;

// Horner's form in x itself, not in the distance from the interval's left end. The rows of the
// system use the same powers of x, so both must change together.
double cubic_value(const CubicCoefficients& c, double x)
{
    return c.a + x * (c.b + x * (c.c + x * c.d));
}

double cubic_derivative(const CubicCoefficients& c, double x)
{
    return c.b + x * (2.0 * c.c + 3.0 * x * c.d);
}

/// A dense n x n matrix with its row pointers, the right-hand side and the pivots, from the
/// checked allocator.
struct DenseSystem {
    // The matrix and right-hand side have to start at zero: the row builders write only their own
    // columns, and the continuity rows never set a right-hand side.
    explicit DenseSystem(int n)
        : size(n), storage(calloc_with_check<double>(static_cast<std::size_t>(n) * n)),
          rows(malloc_with_check<double*>(n)), rhs(calloc_with_check<double>(n)),
          pivots(malloc_with_check<int>(n))
    {
        // The cast makes the offset a std::size_t product, since i * n can exceed the range of int
        // for a large table.
        for (int i = 0; i < n; ++i)
            rows[i] = storage.get() + static_cast<std::size_t>(i) * n;
    }

    double& at(int row, int col) { return rows[row][col]; }

    int size;
    std::unique_ptr<double[]> storage;
    std::unique_ptr<double*[]> rows;
    std::unique_ptr<double[]> rhs;
    std::unique_ptr<int[]> pivots;
};

} // namespace

CubicSpline::CubicSpline(std::vector<double> points, std::vector<double> values,
                         double left_condition, double right_condition, bool left_first_derivative,
                         bool right_first_derivative, bool left_linear_extrapolation,
                         bool right_linear_extrapolation)
    : Vosmek1DFunction<double>(), points(std::move(points)), values(std::move(values)),
      left_condition(left_condition), right_condition(right_condition),
      left_first_derivative(left_first_derivative), right_first_derivative(right_first_derivative),
      left_linear_extrapolation(left_linear_extrapolation),
      right_linear_extrapolation(right_linear_extrapolation)
{
    // Reads the members through this->, as the parameters of the same name have been moved from.
    // The negated comparison also rejects a NaN beside another point.
    for (std::size_t i = 1; i < this->points.size(); ++i)
        if (!(this->points[i] > this->points[i - 1]))
            throw Exceptions::Exception(
                "Points must be in ascending order when constructing a spline.");
}

CubicSpline::~CubicSpline()
{
    clear_data();
}

// The stored end values and slopes remain, but with no coefficients value and derivative throw
// before reading them.
void CubicSpline::clear_data()
{
    coefficients.clear();
    points.clear();
    values.clear();
}

bool CubicSpline::check_data() const
{
    if (points.empty() || values.empty()) {
        warn("Empty points or values vector in CubicSpline, cancelling coefficients calculation.");
        return false;
    }
    if (points.size() < 2 || values.size() < 2) {
        warn("At least two points and values required in CubicSpline, cancelling coefficients "
             "calculation.");
        return false;
    }
    if (points.size() != values.size()) {
        warn("Mismatched number of points and values in CubicSpline, cancelling coefficients "
             "calculation.");
        return false;
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        if (points[i] + point_separation_tolerance > points[i + 1]) {
            warn("Duplicated or improperly ordered points in CubicSpline detected, cancelling "
                 "coefficients calculation.");
            return false;
        }
    return true;
}

void CubicSpline::calculate_coefficients()
{
    if (!check_data())
        return;
    try {
        solve_system();
    } catch (...) {
        // Only the allocations can fail: a table that passed the checks gives a regular system.
        clear_data();
        throw;
    }
}

void CubicSpline::solve_system()
{
    const int intervals = static_cast<int>(points.size()) - 1;
    // With n intervals there are 4n unknowns and 4n rows: 2n for values, n - 1 each for first and
    // second derivative continuity, and 2 for the ends. Three points give n = 2: rows 0 to 3 hold
    // values, row 4 the slope, row 5 the second derivative, rows 6 and 7 the end conditions.
    DenseSystem system(4 * intervals);

    // Unknowns (a_i, b_i, c_i, d_i) of interval i at columns 4i .. 4i + 3.
    auto value_row = [&](int row, int interval, double x, double rhs) {
        const int col = 4 * interval;
        system.at(row, col) = 1.0;
        system.at(row, col + 1) = x;
        system.at(row, col + 2) = x * x;
        system.at(row, col + 3) = x * x * x;
        system.rhs[row] = rhs;
    };
    // Adds sign * (first derivative of interval's cubic at x) to the row.
    auto first_derivative_terms = [&](int row, int interval, double x, double sign) {
        const int col = 4 * interval;
        system.at(row, col + 1) = sign * 1.0;
        system.at(row, col + 2) = sign * 2.0 * x;
        system.at(row, col + 3) = sign * 3.0 * x * x;
    };
    auto second_derivative_terms = [&](int row, int interval, double x, double sign) {
        const int col = 4 * interval;
        system.at(row, col + 2) = sign * 2.0;
        system.at(row, col + 3) = sign * 6.0 * x;
    };

    // Both cubics meeting at an inner point are given its tabulated value, which already makes the
    // spline continuous there.
    for (int i = 0; i < intervals; ++i) {
        value_row(2 * i, i, points[i], values[i]);
        value_row(2 * i + 1, i, points[i + 1], values[i + 1]);
    }
    // Each pair of calls fills one row with the left cubic's derivative minus the right one's,
    // equated to 0. The two calls write different columns, so neither overwrites the other. A
    // single interval has no inner point and skips the loop.
    for (int j = 1; j < intervals; ++j) {
        first_derivative_terms(2 * intervals + j - 1, j - 1, points[j], 1.0);
        first_derivative_terms(2 * intervals + j - 1, j, points[j], -1.0);
        second_derivative_terms(3 * intervals + j - 2, j - 1, points[j], 1.0);
        second_derivative_terms(3 * intervals + j - 2, j, points[j], -1.0);
    }
    const int left_row = 4 * intervals - 2;
    const int right_row = 4 * intervals - 1;
    if (left_first_derivative)
        first_derivative_terms(left_row, 0, points.front(), 1.0);
    else
        second_derivative_terms(left_row, 0, points.front(), 1.0);
    system.rhs[left_row] = left_condition;
    if (right_first_derivative)
        first_derivative_terms(right_row, intervals - 1, points.back(), 1.0);
    else
        second_derivative_terms(right_row, intervals - 1, points.back(), 1.0);
    system.rhs[right_row] = right_condition;

    double parity = 0.0;
    // The factorisation overwrites the matrix and records its row exchanges in the pivots, which
    // the substitution needs; the solution then replaces the right-hand side.
    ludcmp(system.rows.get(), system.size, system.pivots.get(), &parity);
    lubksb(system.rows.get(), system.size, system.pivots.get(), system.rhs.get());

    std::vector<CubicCoefficients> solved(intervals);
    for (int i = 0; i < intervals; ++i)
        solved[i] = {system.rhs[4 * i], system.rhs[4 * i + 1], system.rhs[4 * i + 2],
                     system.rhs[4 * i + 3]};
    coefficients = std::move(solved);

    // The slopes come from the new cubics, so this must follow the assignment of the coefficients.
    left_point = points.front();
    left_value = values.front();
    left_slope = cubic_derivative(coefficients.front(), left_point);
    right_point = points.back();
    right_value = values.back();
    right_slope = cubic_derivative(coefficients.back(), right_point);
}

int CubicSpline::locate_interval(double x) const
{
    if (points.empty() || x < points.front() || x > points.back())
        return -1;
    int lo = 0;
    int hi = static_cast<int>(points.size()) - 1;
    // Keeps x at or below points[hi] and, once lo has moved, above points[lo]. For points 0, 1, 2,
    // 3 and x = 2, mid = 1 raises lo to 1, then mid = 2 lowers hi to 2, giving interval 1. A NaN
    // ends at interval 0, a valid index.
    while (lo + 1 < hi) {
        const int mid = (lo + hi) / 2;
        if (x > points[mid])
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

void CubicSpline::ensure_coefficients() const
{
    // Without coefficients there is nothing to evaluate; an answer made up here would reach the
    // assembly as a material property.
    if (coefficients.empty())
        throw Exceptions::Exception("CubicSpline evaluated before its coefficients were "
                                    "calculated (call calculate_coefficients() on a table of at "
                                    "least two distinct points).");
}

// The argument is ignored: the degree stays 3 even where the spline continues as a line or a
// constant.
Ord CubicSpline::value(Ord x) const
{
    return Ord(3);
}

Ord CubicSpline::derivative(Ord x) const
{
    return Ord(2);
}

double CubicSpline::value(double x) const
{
    ensure_coefficients();
    // The left end itself returns the tabulated value. With left point 0, value 1 and slope 2, x =
    // -0.5 gives 0 on the tangent, or 1 when held constant.
    if (x <= left_point)
        return left_linear_extrapolation ? left_value + (x - left_point) * left_slope : left_value;
    if (x > right_point)
        return right_linear_extrapolation ? right_value + (x - right_point) * right_slope
                                          : right_value;
    // Both outer ranges have been handled, so the interval is never -1 here.
    return cubic_value(coefficients[locate_interval(x)], x);
}

double CubicSpline::derivative(double x) const
{
    ensure_coefficients();
    const int interval = locate_interval(x);
    // Both end points count as inside and give the cubic's slope, so with constant continuation
    // the derivative can jump to 0 just beyond an end.
    if (interval >= 0)
        return cubic_derivative(coefficients[interval], x);
    if (x < left_point)
        return left_linear_extrapolation ? left_slope : 0.0;
    return right_linear_extrapolation ? right_slope : 0.0;
}

} // namespace Vosmek::Vosmek2D
