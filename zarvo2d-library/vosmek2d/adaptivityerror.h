#pragma once

/// The adaptivity error of a field as the application logs, charts and stores it (the run-time
/// record's adaptivity error, in "%"), from an error calculator's relative total error squared:
/// 100 times that number, without taking its square root. A relative error of 0.1 thus reads
/// 1 %, not 10 %; stored solution files and the "AdaptivityTolerance" setting have always read
/// it this way, so it stays, here and nowhere else.
inline double adaptivityErrorPercent(double totalRelativeErrorSquared)
{
    return 100.0 * totalRelativeErrorSquared;
}
