/*
 * Computes shape function tables on demand and shares them across threads. A lookup goes from
 * find, which picks the object for a shapeset class and quadrature, to row, then to the entry of
 * one function, which fill computes if it is missing. Only find takes a lock; rows and entries are
 * published through atomic pointers that go from null to a final value once. Returned pointers
 * stay owned by the tables, so callers must not delete them.
 */
#include "shapeset/shape_value_tables.h"

#include "function/quad_2d_cheb.h"
#include "quadrature/quad.h"
#include "shapeset/shapeset.h"

#include <map>
#include <mutex>
#include <typeindex>
#include <utility>

namespace Vosmek::Vosmek2D
{

namespace
{

/// The quadratures that live as long as the program.
bool process_wide(const Quad2D* quad)
{
    // Compared by address: a quadrature with equal points but another identity doesn't qualify.
    return quad == &g_quad_2d_std || quad == &get_cheb_quad();
}

} // namespace

ShapeValueTables::Row::Row(const ShapeValueTables& owner, int mode, int table, std::size_t count)
    : owner(owner), mode(mode), table(table), points(owner.quad.get_num_points(table, mode)),
      entries(new std::atomic<const double*>[count]), count(count)
{
    // Points off a grid leave it empty.
    find_point_grid(owner.quad.get_points(table, mode), points, grid);
    // Relaxed stores are enough, as no other thread can see the row until ShapeValueTables::row
    // publishes it.
    for (std::size_t k = 0; k < count; k++)
        entries[k].store(nullptr, std::memory_order_relaxed);
}

ShapeValueTables::Row::~Row()
{
    for (std::size_t k = 0; k < count; k++)
        delete[] entries[k].load(std::memory_order_relaxed);
}

ShapeValueTables::ShapeValueTables(const Shapeset& shapeset, const Quad2D& quad)
    : shapeset(shapeset.clone()), quad(quad), components(shapeset.get_num_components()),
      kinds(&quad == &get_cheb_quad() ? 1 : 3)
{
    for (int mode = 0; mode < 2; mode++) {
        const int count = quad.get_num_tables(mode);
        rows.emplace_back(new std::atomic<Row*>[count]);
        for (int t = 0; t < count; t++)
            rows[mode][t].store(nullptr, std::memory_order_relaxed);
        row_counts.push_back(count);
    }
}

ShapeValueTables::~ShapeValueTables()
{
    for (int mode = 0; mode < 2; mode++)
        for (int t = 0; t < row_counts[mode]; t++)
            delete rows[mode][t].load(std::memory_order_relaxed);
}

ShapeValueTables* ShapeValueTables::find(const Shapeset& shapeset, const Quad2D* quad)
{
    if (!process_wide(quad))
        return nullptr;
    static std::mutex registry_mutex;
    static std::map<std::pair<std::type_index, const Quad2D*>, std::unique_ptr<ShapeValueTables>>
        registry;
    // Held through construction as well, so one object exists per class and quadrature. That stays
    // cheap because the constructor evaluates no shape function.
    std::lock_guard<std::mutex> lock(registry_mutex);
    auto& entry = registry[{std::type_index(typeid(shapeset)), quad}];
    if (entry == nullptr)
        entry.reset(new ShapeValueTables(shapeset, *quad));
    return entry.get();
}

const double* ShapeValueTables::values(int mode, int table, int index)
{
    if (index < 0)
        return nullptr;
    Row* found = row(mode, table);
    return found != nullptr ? found->values(index) : nullptr;
}

ShapeValueTables::Row* ShapeValueTables::row(int mode, int table)
{
    // Only the table number is checked; mode is used directly as an index and must be 0 or 1.
    if (table < 0 || table >= row_counts[mode])
        return nullptr;
    std::atomic<Row*>& row_slot = rows[mode][table];
    // Acquire pairs with the release in the exchange below, so a reader that sees the pointer also
    // sees the finished row.
    Row* row = row_slot.load(std::memory_order_acquire);
    if (row != nullptr)
        return row;
    // One entry per function of the shapeset: an index beyond them has no table.
    std::unique_ptr<Row> created(new Row(*this, mode, table, shapeset->get_max_index(mode) + 1));
    // On failure the exchange loads the winner's pointer into row, and created deletes the losing
    // copy on return; on success ownership passes to the slot.
    if (row_slot.compare_exchange_strong(row, created.get(), std::memory_order_acq_rel))
        row = created.release();
    return row;
}

const double* ShapeValueTables::Row::fill(int index)
{
    std::atomic<const double*>& slot = entries[index];
    const double* result = nullptr;
    std::unique_ptr<const double[]> computed(
        owner.compute(mode, table, index, grid.nx > 0 ? &grid : nullptr));
    // Here result must start as null, the expected value; if another thread was first, it receives
    // that thread's table instead.
    if (slot.compare_exchange_strong(result, computed.get(), std::memory_order_acq_rel))
        return computed.release();
    return result;
}

const double* ShapeValueTables::compute(int mode, int table, int index, const PointGrid* grid) const
{
    const int np = quad.get_num_points(table, mode);
    const double3* points = quad.get_points(table, mode);
    // Held by a smart pointer until the end, so an exception from the shapeset frees the
    // unfinished table and nothing is published.
    std::unique_ptr<double[]> result(new double[std::size_t(components) * kinds * np]);
    for (int c = 0; c < components; c++)
        for (int kind = 0; kind < kinds; kind++) {
            double* out = result.get() + (std::size_t(c) * kinds + kind) * np;
            if (grid != nullptr) {
                // One call fills the whole run of this kind, in place of the loop over points
                // below.
                shapeset->get_grid_values(kind, index, c, mode, *grid, out);
                continue;
            }
            for (int k = 0; k < np; k++)
                out[k] = shapeset->get_value(kind, index, points[k][0], points[k][1], c, mode);
        }
    return result.release();
}

} // namespace Vosmek::Vosmek2D
