/*
 * Evaluates a filter by collecting one input per source and handing them to the derived class's
 * filter_values. The constructor settles the items and the number of components, and precalculate
 * relies on both to choose the tables. A point query takes the same final step with n = 1.
 */
#include "function/simple_filter.h"

#include "common/exceptions.h"
#include "mesh/element.h"
#include "weakform/func.h"

namespace Vosmek::Vosmek2D
{

namespace
{

constexpr int component_0_kinds = V2D_VAL_0 | V2D_DX_0 | V2D_DY_0;
constexpr int component_1_kinds = V2D_VAL_1 | V2D_DX_1 | V2D_DY_1;
constexpr int derivative_kinds = V2D_DX_0 | V2D_DY_0 | V2D_DX_1 | V2D_DY_1;

} // namespace

template <typename Scalar>
SimpleFilter<Scalar>::SimpleFilter(const std::vector<MeshFunctionSharedPtr<Scalar>>& solutions,
                                   const std::vector<int>& items)
    : Filter<Scalar>(solutions), items{}
{
    if (!items.empty() && items.size() != solutions.size())
        throw Exceptions::Exception(
            "Attempt to create an instance of SimpleFilter with different supplied number of "
            "MeshFunctions than the number of types of data used from them.");
    for (int i = 0; i < this->source_count; ++i)
        this->items[i] = items.empty() ? V2D_VAL_0 | V2D_VAL_1 : items[i];

    // A two-component source with the default item 65 matches both masks and gives two components;
    // with V2D_VAL_1 for every source the filter has one.
    bool vector_source = false;
    bool both_components = false;
    for (int i = 0; i < this->source_count; ++i) {
        if (this->sources[i]->get_num_components() > 1)
            vector_source = true;
        if ((this->items[i] & component_0_kinds) && (this->items[i] & component_1_kinds))
            both_components = true;
    }
    this->num_components = vector_source && both_components ? 2 : 1;
    // A one-component source has no second table: 65 is reduced to 1, while V2D_VAL_1 alone
    // becomes 0 and makes precalculate throw.
    for (int i = 0; i < this->source_count; ++i)
        if (this->sources[i]->get_num_components() == 1)
            this->items[i] &= component_0_kinds;
}

template <typename Scalar> SimpleFilter<Scalar>::~SimpleFilter() = default;

template <typename Scalar> void SimpleFilter<Scalar>::precalculate(int order, int mask)
{
    if (mask & derivative_kinds)
        throw Exceptions::Exception("SimpleFilter not defined for derivatives.");
    const int np = this->get_quad_2d()->get_num_points(order, this->mode);

    // Fills every source first, since get_values below does not check validity.
    for (int i = 0; i < this->source_count; ++i)
        this->sources[i]->set_quad_order(order, items[i]);

    std::vector<const Scalar*> tables(this->source_count);
    for (int c = 0; c < this->num_components; ++c) {
        for (int i = 0; i < this->source_count; ++i) {
            int item = items[i];
            int component = 0;
            // Item 65 ends here as component 1 and 65 >> 6 = 1, kind 0; in a two-component filter,
            // c then replaces that component.
            if (item >= V2D_VAL_1) {
                component = 1;
                item >>= 6;
            }
            int kind = -1;
            // The lowest set bit decides when an item names several kinds.
            for (int k = 0; k < 3 && kind < 0; ++k)
                if (item & (1 << k))
                    kind = k;
            if (kind < 0)
                throw Exceptions::Exception("Value of 'item%d' is incorrect in filter definition.",
                                            i + 1);
            tables[i] =
                this->sources[i]->get_values(this->num_components == 1 ? component : c, kind);
        }
        filter_values(np, tables, this->values[c][0]);
    }
    // Comes last, so that an exception above does not leave the tables marked valid.
    Function<Scalar>::precalculate(order, mask);
}

template <typename Scalar>
std::unique_ptr<Func<Scalar>> SimpleFilter<Scalar>::get_pt_value(double x, double y, bool use_grid,
                                                                 Element* e)
{
    // Sized up front and never grown, so the addresses stored in pointers stay valid.
    std::vector<Scalar> point_values(this->source_count);
    std::vector<const Scalar*> pointers(this->source_count);
    for (int i = 0; i < this->source_count; ++i) {
        std::unique_ptr<Func<Scalar>> value = this->sources[i]->get_pt_value(x, y, use_grid, e);
        if (value == nullptr)
            return nullptr;
        // Copied because the source's record is destroyed at the end of each pass, before
        // filter_values runs.
        point_values[i] = value->val[0];
        pointers[i] = &point_values[i];
    }
    auto result = std::make_unique<Func<Scalar>>(1, 1);
    filter_values(1, pointers, result->val);
    return result;
}

template class SimpleFilter<double>;

} // namespace Vosmek::Vosmek2D
