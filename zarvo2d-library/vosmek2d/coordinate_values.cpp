#include "vosmek2d/coordinate_values.h"

#include "common/exceptions.h"
#include "util/global.h"
#include "value.h"

#include <QCoreApplication>
#include <cmath>
#include <functional>

std::size_t CoordinateValues::KeyHash::operator()(const Key& key) const
{
    const std::size_t a = std::hash<const Value*>()(key.value);
    const std::size_t b = std::hash<double>()(key.x);
    const std::size_t c = std::hash<double>()(key.y);
    return (a * 31 + b) * 31 + c;
}

void CoordinateValues::values(const Value& value, int n, const double* x, const double* y,
                              double* result) const
{
    for (int i = 0; i < n; ++i) {
        const Key key{&value, x[i], y[i]};
        const auto found = m_numbers.find(key);
        if (found != m_numbers.end()) {
            result[i] = found->second;
            continue;
        }
        if (!m_collecting)
            throw Vosmek::Exceptions::Exception(
                "Value '%s' has not been evaluated at the point (%g, %g) that the assembly reads.",
                value.text().toStdString().c_str(), x[i], y[i]);
        result[i] = 0.0;
        const std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requested.push_back(key);
    }
}

std::size_t CoordinateValues::evaluateRequested(double time)
{
    std::size_t evaluated = 0;
    std::vector<Key> requested;
    {
        const std::lock_guard<std::mutex> lock(m_requestMutex);
        requested.swap(m_requested);
    }
    for (const Key& key : requested) {
        if (m_numbers.count(key))
            continue;
        double number = 0.0;
        if (!key.value->tryNumberAtTimeAndPoint(time, Point(key.x, key.y), number))
            throw ZarvoException(QCoreApplication::translate("CoordinateValues",
                                                             "Value '%1' cannot be evaluated at "
                                                             "the point (%2, %3).")
                                     .arg(key.value->text())
                                     .arg(key.x)
                                     .arg(key.y));
        // What the assembly would make of it is a solution of NaNs.
        if (!std::isfinite(number))
            throw ZarvoException(QCoreApplication::translate("CoordinateValues",
                                                             "Value '%1' gives %2 at the point "
                                                             "(%3, %4), which is not a finite "
                                                             "number.")
                                     .arg(key.value->text())
                                     .arg(number)
                                     .arg(key.x)
                                     .arg(key.y));
        m_numbers.emplace(key, number);
        ++evaluated;
    }
    return evaluated;
}

void CoordinateValues::clear()
{
    m_numbers.clear();
    const std::lock_guard<std::mutex> lock(m_requestMutex);
    m_requested.clear();
}
