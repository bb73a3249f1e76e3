/*
 * Keeps a function and its reference map on the same element and quadrature, and estimates
 * extremes by sampling. Changes of element and quadrature are passed on to the map at once,
 * whereas the sub-element transformation reaches it through update_refmap, which get_refmap calls
 * by default. The defaults of copy, multiply and add throw, so a derived class has to override
 * those it supports.
 */
#include "function/mesh_function.h"

#include "common/exceptions.h"
#include "mesh/refmap.h"
#include "views/linearizer_point_set.h"

#include <cfloat>
#include <iostream>

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
MeshFunction<Scalar>::MeshFunction() : mode(0), refmap(std::make_unique<RefMap>())
{
}

template <typename Scalar>
MeshFunction<Scalar>::MeshFunction(MeshSharedPtr mesh)
    : mode(0), mesh(std::move(mesh)), refmap(std::make_unique<RefMap>())
{
}

template <typename Scalar> MeshFunction<Scalar>::~MeshFunction() = default;

template <typename Scalar> void MeshFunction<Scalar>::copy(const MeshFunctionSharedPtr<Scalar>& f)
{
    // Forwards to the raw-pointer overload, so a class overriding that one serves both; an empty f
    // arrives there as null.
    copy(f.get());
}

template <typename Scalar> void MeshFunction<Scalar>::copy(const MeshFunction<Scalar>*)
{
    throw Exceptions::Exception("This instance is in fact not a Solution instance in copy().");
}

template <typename Scalar> void MeshFunction<Scalar>::multiply(Scalar)
{
    throw Exceptions::MethodNotOverridenException("MeshFunction<Scalar>::multiply");
}

template <typename Scalar>
void MeshFunction<Scalar>::add(const MeshFunctionSharedPtr<Scalar>&,
                               const std::shared_ptr<Space<Scalar>>&)
{
    throw Exceptions::MethodNotOverridenException("MeshFunction<Scalar>::add");
}

template <typename Scalar> void MeshFunction<Scalar>::init() {}

template <typename Scalar> void MeshFunction<Scalar>::reinit()
{
    this->free();
    init();
}

template <typename Scalar> void MeshFunction<Scalar>::set_active_element(Element* e)
{
    // Tested before any state changes, so a rejected element leaves the previous selection in
    // place.
    if (e != nullptr && !e->active)
        throw Exceptions::Exception("Cannot select inactive element. Wrong mesh?");
    Function<Scalar>::set_active_element(e);
    // With null, mode and the reference map keep the values of the last element.
    if (e == nullptr)
        return;
    mode = e->is_triangle() ? 0 : 1;
    refmap->set_active_element(e);
}

template <typename Scalar> void MeshFunction<Scalar>::set_quad_2d(const Quad2D* quad)
{
    if (quad == nullptr)
        throw Exceptions::NullException(1);
    Function<Scalar>::set_quad_2d(quad);
    refmap->set_quad_2d(quad);
}

template <typename Scalar> RefMap* MeshFunction<Scalar>::get_refmap(bool update)
{
    if (update)
        update_refmap();
    return refmap.get();
}

template <typename Scalar> void MeshFunction<Scalar>::update_refmap()
{
    refmap->force_transform(this->subelement_index, this->current);
}

template <typename Scalar> void MeshFunction<Scalar>::set_refmap(std::unique_ptr<RefMap> rm)
{
    refmap = std::move(rm);
}

template <typename Scalar> bool MeshFunction<Scalar>::isOkay() const
{
    try {
        if (!mesh)
            throw Exceptions::Exception("this == nullptr in Mesh::get_max_element_id().");
        const int max_id = mesh->get_max_element_id();
        if (max_id < 0)
            throw Exceptions::Exception("Internal exception.");
        // An empty mesh has no last element to query, so it is reported as unusable without a
        // message.
        if (max_id == 0)
            return false;
        // The result is dropped; what counts is whether the query throws.
        mesh->get_element(max_id - 1);
        return true;
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        return false;
    }
}

namespace
{

/// The table (component, kind) that a single value-kind bit names; false when it names none.
bool decode_item(int item, int& component, int& kind)
{
    // Component 1 bits lie six places higher, so the shift brings them onto the component 0 masks:
    // V2D_DX_1 = 0x80 becomes 0x2, kind 1. Second-derivative bits such as V2D_DXX_0 = 0x8 fall
    // outside 0x7 and give false.
    component = item >= V2D_VAL_1 ? 1 : 0;
    const int bits = (component == 1 ? item >> 6 : item) & 0x7;
    if (bits == 0)
        return false;
    kind = bits & V2D_VAL_0 ? 0 : (bits & V2D_DX_0 ? 1 : 2);
    return true;
}

double real_part(double v)
{
    return v;
}

} // namespace

template <typename Scalar> double MeshFunction<Scalar>::approx_extreme(int item, bool maximum)
{
    this->check();
    int component = 0, kind = 0;
    // Rejected before the quadrature is switched, so this path has nothing to restore.
    if (!decode_item(item, component, kind))
        throw Exceptions::ValueException("item", item, V2D_DY_1);

    const Quad2D* remembered = this->get_quad_2d();
    set_quad_2d(&Views::linearizer_point_set);

    // Starts at the opposite end so that samples can replace it; without active elements this
    // start value itself is returned, -DBL_MAX for a maximum.
    double extreme = maximum ? -DBL_MAX : DBL_MAX;
    try {
        const int max_id = mesh->get_max_element_id();
        for (int id = 0; id < max_id; ++id) {
            Element* e = mesh->get_element_fast(id);
            // Ids can belong to unused or refined elements, and set_active_element would throw for
            // an inactive one.
            if (e == nullptr || !e->used || !e->active)
                continue;
            set_active_element(e);
            // The tables must be filled before get_values, which hands them out without a validity
            // check.
            this->set_quad_order(1, item);
            const Scalar* table = this->get_values(component, kind);
            // At order 1 the first points of the set are the midpoints of the element's edges.
            const int midpoints = e->is_triangle() ? 3 : 4;
            for (int i = 0; i < midpoints; ++i) {
                const double v = real_part(table[i]);
                extreme = maximum ? std::max(extreme, v) : std::min(extreme, v);
            }
        }
    } catch (...) {
        // Null means that no quadrature was selected before, and set_quad_2d would throw on it.
        if (remembered != nullptr)
            set_quad_2d(remembered);
        throw;
    }
    if (remembered != nullptr)
        set_quad_2d(remembered);
    // Needed in its own right when no quadrature was remembered: no later set_quad_2d call has
    // then discarded the sampled tables.
    this->invalidate_values();
    return extreme;
}

template <typename Scalar> double MeshFunction<Scalar>::get_approx_max_value(int item)
{
    return approx_extreme(item, true);
}

template <typename Scalar> double MeshFunction<Scalar>::get_approx_min_value(int item)
{
    return approx_extreme(item, false);
}

template class MeshFunction<double>;

} // namespace Vosmek::Vosmek2D
