#pragma once

#include "function/vosmek_1d_function.h"

#include <vector>

namespace Vosmek::Vosmek2D
{

/// The four coefficients of a + b x + c x^2 + d x^3.
struct CubicCoefficients {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
};

/// A piecewise cubic C2 interpolant of a table of ascending points and their values, with a
/// prescribed first or second derivative at each end, continued beyond each end either as the end
/// tangent or as the end value.
///
/// Usage: construct, call calculate_coefficients once, then evaluate. Evaluation costs one
/// bisection and one cubic and allocates nothing; it may run on many threads at once.
class CubicSpline : public Vosmek1DFunction<double>
{
public:
    /// Stores the table and the end settings; computes nothing yet.
    /// @param points abscissae, strictly ascending.
    /// @param values one ordinate per point.
    /// @param left_condition, right_condition the prescribed derivative at the first and the last
    /// point.
    /// @param left_first_derivative, right_first_derivative true: the condition prescribes the
    /// first derivative; false: the second.
    /// @param left_linear_extrapolation, right_linear_extrapolation true: beyond that end the
    /// spline follows its end tangent; false: it keeps the end value.
    /// @throws Exceptions::Exception "Points must be in ascending order when constructing a
    /// spline." when a point is not greater than the one before it.
    CubicSpline(std::vector<double> points, std::vector<double> values, double left_condition,
                double right_condition, bool left_first_derivative = true,
                bool right_first_derivative = true, bool left_linear_extrapolation = true,
                bool right_linear_extrapolation = true);
    ~CubicSpline() override;

    /// Solves for the cubic of every interval and the end values and slopes. A table with no
    /// points, fewer than two, counts that differ or points closer than 2.22e-15 gets a warning
    /// (shown with verbose output) and keeps what it had.
    /// @throws Exceptions::Exception when the dense system cannot be allocated (the data is
    /// cleared first).
    void calculate_coefficients();

    /// Whether calculate_coefficients has produced the coefficients that evaluation needs.
    bool has_coefficients() const { return !coefficients.empty(); }

    /// @return 3, the degree of the pieces.
    Ord value(Ord x) const override;
    /// @return the spline's value at x (extrapolated outside the table).
    /// @throws Exceptions::Exception when the coefficients have not been calculated.
    double value(double x) const override;
    /// @return 2.
    Ord derivative(Ord x) const override;
    /// @return the spline's first derivative at x.
    /// @throws Exceptions::Exception when the coefficients have not been calculated.
    double derivative(double x) const override;

    /// Empties the coefficients, the points and the values.
    void clear_data();

    const std::vector<CubicCoefficients>& get_coefficients() const { return coefficients; }
    double get_left_slope() const { return left_slope; }
    double get_right_slope() const { return right_slope; }

private:
    /// @return the interval that contains x (an inner point belongs to the interval ending there),
    /// or -1 when x lies outside the table.
    int locate_interval(double x) const;
    /// @return whether the data pass the checks that precede a calculation (warns otherwise).
    bool check_data() const;
    void solve_system();
    void ensure_coefficients() const;

    std::vector<double> points;
    std::vector<double> values;
    double left_condition;
    double right_condition;
    bool left_first_derivative;
    bool right_first_derivative;
    bool left_linear_extrapolation;
    bool right_linear_extrapolation;
    double left_point = 0.0;
    double left_value = 0.0;
    double left_slope = 0.0;
    double right_point = 0.0;
    double right_value = 0.0;
    double right_slope = 0.0;
    std::vector<CubicCoefficients> coefficients;
};

} // namespace Vosmek::Vosmek2D
