/*
 * Holds the state shared by functions evaluated on an element: tables of values and derivatives, a
 * flag saying whether they are current, the order and up to four quadratures. Changing the
 * element, the sub-element or the quadrature clears the flag. set_quad_order then has precalculate
 * fill the tables, and the getters assert the flag before handing out pointers into them.
 */
#include "function/function.h"

#include "common/exceptions.h"
#include "mesh/element.h"

namespace Vosmek::Vosmek2D
{

// No quadrature is registered and the tables are not valid yet, so set_quad_2d and set_quad_order
// have to run before values are read.
template <typename Scalar>
Function<Scalar>::Function()
    : values{}, values_valid(false), order(-1),
      num_components(0), quads{nullptr, nullptr, nullptr, nullptr}, current_quad(0)
{
}

template <typename Scalar> Function<Scalar>::~Function() = default;

template <typename Scalar> void Function<Scalar>::set_transform(const SubElementIndex& idx)
{
    // The tables belong to the points of the previous sub-element, so each override that moves the
    // function drops them after the base class has moved.
    Transformable::set_transform(idx);
    values_valid = false;
}

template <typename Scalar> void Function<Scalar>::push_transform(int son)
{
    Transformable::push_transform(son);
    values_valid = false;
}

template <typename Scalar> void Function<Scalar>::pop_transform()
{
    Transformable::pop_transform();
    values_valid = false;
}

template <typename Scalar> void Function<Scalar>::set_active_element(Element* e)
{
    Transformable::set_active_element(e);
    values_valid = false;
}

template <typename Scalar> void Function<Scalar>::reset_transform()
{
    Transformable::reset_transform();
    values_valid = false;
}

template <typename Scalar>
void Function<Scalar>::force_transform(const SubElementIndex& idx, TrfMatrix* m)
{
    Transformable::force_transform(idx, m);
    values_valid = false;
}

template <typename Scalar> int Function<Scalar>::get_fn_order() const
{
    return order;
}

template <typename Scalar> int Function<Scalar>::get_edge_fn_order(int) const
{
    return order;
}

template <typename Scalar> void Function<Scalar>::set_quad_2d(const Quad2D* quad)
{
    // Tables computed at another quadrature's points are of no use here. The flag is cleared even
    // when the same quadrature is selected again, so set_quad_order must follow every call.
    values_valid = false;
    for (int i = 0; i < 4; i++) {
        if (quads[i] == quad) {
            current_quad = i;
            return;
        }
    }
    for (int i = 0; i < 4; i++) {
        // A quadrature seen for the first time takes the first empty slot. A fifth different one
        // finds none and ends in the exception, with current_quad unchanged.
        if (quads[i] == nullptr) {
            quads[i] = quad;
            current_quad = i;
            return;
        }
    }
    throw Exceptions::Exception("too many quadratures.");
}

template <typename Scalar> const Quad2D* Function<Scalar>::get_quad_2d() const
{
    return quads[current_quad];
}

template <typename Scalar> void Function<Scalar>::precalculate(int, int)
{
    // This base version computes nothing and only marks the tables as valid; derived classes do
    // the filling.
    values_valid = true;
}

template <typename Scalar> void Function<Scalar>::set_quad_order(int order, int mask)
{
    precalculate(order, mask);
    // Stored after precalculate, so an exception there leaves the old order in place.
    // deep_copy_array relies on it to count the points of the current tables.
    this->order = order;
}

template <typename Scalar> const Scalar* Function<Scalar>::get_fn_values(int component) const
{
    VOSMEK_ASSERT(this->values_valid);
    // The second index selects the kind of data: 0 for values, 1 for x-derivatives and 2 for
    // y-derivatives.
    return values[component][0];
}

template <typename Scalar> const Scalar* Function<Scalar>::get_dx_values(int component) const
{
    VOSMEK_ASSERT(this->values_valid);
    return values[component][1];
}

template <typename Scalar> const Scalar* Function<Scalar>::get_dy_values(int component) const
{
    VOSMEK_ASSERT(this->values_valid);
    return values[component][2];
}

template <typename Scalar>
std::unique_ptr<Scalar[]> Function<Scalar>::deep_copy_array(int component, int kind) const
{
    VOSMEK_ASSERT(this->values_valid);
    // The length depends on both the order and the element shape, so an element must be active.
    // With no points the result is null rather than an empty array.
    int n = get_quad_2d()->get_num_points(order, get_active_mode());
    if (n == 0)
        return nullptr;
    std::unique_ptr<Scalar[]> copy(new Scalar[n]);
    for (int i = 0; i < n; i++)
        copy[i] = values[component][kind][i];
    return copy;
}

template <typename Scalar> int Function<Scalar>::get_active_mode() const
{
    // Mode 0 is a triangle and mode 1 is any other element; the quadrature uses it to choose its
    // point set.
    return element->is_triangle() ? 0 : 1;
}

template class Function<double>;
template class Function<std::complex<double>>;

} // namespace Vosmek::Vosmek2D
