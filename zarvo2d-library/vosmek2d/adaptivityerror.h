#pragma once

#include <algorithm>
#include <cmath>

/// The adaptivity error of a field as the application logs, charts, stores (the run-time record's
/// adaptivity error) and compares with "AdaptivityTolerance": the relative error in percent,
/// 100 ||e|| / ||u||, from an error calculator's relative total error squared ||e||^2 / ||u||^2.
/// A relative error of 0.1 reads 10 %.
inline double adaptivityErrorPercent(double totalRelativeErrorSquared)
{
    return 100.0 * std::sqrt(std::max(totalRelativeErrorSquared, 0.0));
}
