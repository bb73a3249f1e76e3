#pragma once

#include "util/point.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <cmath>

/// The items of a list whose points are equal as the scene compares points (Point::operator==:
/// each coordinate within 1e-10, or within 1e-5 of its size), found through a hash of cells in
/// constant time instead of a scan of the list. In t = asinh(x / 1e-5) both tolerances become at
/// most 1e-5, so equal points lie in the same or a neighbouring cell of twice that width.
/// T has point(); items are numbered in the order added.
template <typename T> class PointGrid
{
public:
    /// The first item added whose point equals the point, and its number; null and -1 when none.
    QPair<T*, int> equal(const Point& point) const
    {
        QPair<T*, int> found(nullptr, -1);
        const QPair<double, double> cell = cellOf(point);
        for (double dx = -1.0; dx <= 1.0; dx += 1.0)
            for (double dy = -1.0; dy <= 1.0; dy += 1.0)
                for (const QPair<T*, int>& entry :
                     m_cells.value({cell.first + dx, cell.second + dy}))
                    if ((found.second < 0 || entry.second < found.second) &&
                        entry.first->point() == point)
                        found = entry;
        return found;
    }
    void add(T* item) { m_cells[cellOf(item->point())].append({item, m_count++}); }

private:
    static double cellOf(double coordinate)
    {
        constexpr double absoluteOverRelative = 1e-10 / 1e-5;
        constexpr double width = 2e-5;
        return std::floor(std::asinh(coordinate / absoluteOverRelative) / width);
    }
    static QPair<double, double> cellOf(const Point& point)
    {
        return {cellOf(point.x), cellOf(point.y)};
    }

    QHash<QPair<double, double>, QList<QPair<T*, int>>> m_cells;
    int m_count = 0;
};
