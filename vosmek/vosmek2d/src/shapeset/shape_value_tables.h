#pragma once

#include "quadrature/quad.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D
{

class Shapeset;

/// Values and first derivatives of the functions of one shapeset class at the points of one
/// process-wide quadrature (the standard quadrature, or the values alone at the Chebyshev points
/// of solutions, which fit their monomials to values). Each
/// function's table is computed on first use and then shared read-only by every thread and every
/// shapeset object of the class: shapesets of one class point at the same constant functions, so
/// their values at the same points are the same numbers.
///
/// Filling takes no lock: a thread that finds a table missing computes it and publishes it with a
/// compare-and-swap; a thread that loses the race drops its own copy. Tables live as long as the
/// program.
class ShapeValueTables
{
public:
    ShapeValueTables(const ShapeValueTables&) = delete;
    ShapeValueTables& operator=(const ShapeValueTables&) = delete;
    ~ShapeValueTables();

    /// @return the tables of the class of `shapeset` at the points of `quad`; null when `quad` is
    /// not a process-wide quadrature (the points of another one may change with its life).
    static ShapeValueTables* find(const Shapeset& shapeset, const Quad2D* quad);

    /// The kinds each table holds: 3 (value, d/dx, d/dy), or 1 (the value) at the Chebyshev
    /// points.
    int get_kinds() const { return kinds; }

    /// @return the table of function `index` at the points of table `table` of mode `mode`:
    /// [component][kind: value, d/dx, d/dy, the first get_kinds()][point], the table's point
    /// count as the stride; null
    /// for a constrained (negative) index or an index beyond the shapeset's tables, which callers
    /// evaluate themselves.
    /// @throws what the shapeset throws for a mode or kind it has no functions of.
    const double* values(int mode, int table, int index);

    /// The tables of one (mode, table) pair, by function index: for a caller that reads many
    /// functions of one table, looked up once instead of per function.
    class Row
    {
    public:
        Row(const Row&) = delete;
        Row& operator=(const Row&) = delete;
        ~Row();

        /// @return as ShapeValueTables::values for function `index` of this row's pair.
        /// @throws what the shapeset throws for a kind it has no functions of.
        const double* values(int index)
        {
            if (index < 0 || static_cast<std::size_t>(index) >= count)
                return nullptr;
            const double* result = entries[index].load(std::memory_order_acquire);
            return result != nullptr ? result : fill(index);
        }
        /// The point count of the table: the stride of the kinds in a function's table.
        int num_points() const { return points; }

    private:
        friend class ShapeValueTables;
        Row(const ShapeValueTables& owner, int mode, int table, std::size_t count);
        /// Computes and publishes the table of `index`, or takes the one another thread
        /// published first.
        const double* fill(int index);

        const ShapeValueTables& owner;
        int mode;
        int table;
        int points;
        /// The points as a grid, where they form one (nx 0 otherwise).
        PointGrid grid;
        std::unique_ptr<std::atomic<const double*>[]> entries;
        std::size_t count;
    };

    /// @return the row of (mode, table), created on first use; null for a table the quadrature
    /// does not have. @throws what the shapeset throws for a mode it has no functions of.
    Row* row(int mode, int table);

private:
    ShapeValueTables(const Shapeset& shapeset, const Quad2D& quad);

    /// @param grid the points of the table as a grid, or null
    const double* compute(int mode, int table, int index, const PointGrid* grid) const;

    /// A shapeset of the class, owned: the one the tables were first asked for may go away.
    std::unique_ptr<Shapeset> shapeset;
    const Quad2D& quad;
    int components;
    int kinds;
    /// By mode, by table index; rows are created on first use.
    std::vector<std::unique_ptr<std::atomic<Row*>[]>> rows;
    std::vector<int> row_counts;
};

} // namespace Vosmek::Vosmek2D
