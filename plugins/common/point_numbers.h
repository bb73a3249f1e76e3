#pragma once

#include "vosmek2d/coordinate_values.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FieldInfo;
class Marker;
class Value;

namespace Kit
{

/// A value's number at one point of a post-processing pass (its one number where it is no
/// expression in the coordinates).
using NumberAtPoint = std::function<double(const Value&)>;

/// The numbers, at the points where the post-processing of a field reads them, of the field's
/// material values typed in the coordinates: its integrals and views run on several threads,
/// which never run Python, so they read the numbers that the thread that asks for them evaluated
/// between a dry pass and the pass that counts (readingPoints). Copies share the numbers (the
/// clones of a view filter, one per drawing thread).
class PointNumbers
{
public:
    /// Reads at points where a value of a material of the field's labels is read at each point
    /// (readsPoints: an expression in the coordinates).
    explicit PointNumbers(const FieldInfo& field);

    /// Whether some value is read at the points.
    bool readsPoints() const { return m_numbers != nullptr; }
    /// The numbers to evaluate between the passes; null where no value is read at the points.
    CoordinateValues* numbers() const { return m_numbers.get(); }

    /// The value's numbers at the n points (x, y) into result: read from the numbers where the
    /// value is read at points, else its one number; 0 for no value.
    /// @throws Vosmek::Exceptions::Exception as CoordinateValues::values
    void at(const Value* value, int n, const double* x, const double* y, double* result) const;
    /// The value's number at one point, as at().
    double at(const Value& value, double x, double y) const;
    /// at() at one point as a function of the value.
    NumberAtPoint atPoint(double x, double y) const;

private:
    std::shared_ptr<CoordinateValues> m_numbers;
};

/// The time at which a field's values are read for a stored step: that of the step in a
/// transient field, 0 otherwise.
double timeOfStep(const FieldInfo& field, int timeStep);

/// calculate(areas) of a volume or edge calculator whose integrand reads `numbers`, in two passes
/// where it reads values at the points (readingPoints), the numbers evaluated at the time.
/// @return count values allocated with malloc, as calculate's
/// @throws what calculate throws; ZarvoException for a value that cannot be evaluated at a point
template <class Calculator>
double* calculateReadingPoints(Calculator& calculator, const PointNumbers& numbers,
                               const std::vector<std::string>& areas, double time)
{
    using Result = std::unique_ptr<double, decltype(&std::free)>;
    return readingPoints({numbers.numbers()}, time,
                         [&]() { return Result(calculator.calculate(areas), &std::free); })
        .release();
}

} // namespace Kit
