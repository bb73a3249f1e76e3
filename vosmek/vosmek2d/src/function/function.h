#pragma once

#include "function/transformable.h"
#include "quadrature/quad.h"

#include <complex>
#include <memory>

namespace Vosmek::Vosmek2D
{

/// Value kinds of a request, as bits of a mask: six per component, component 1 shifted by 6.
constexpr int V2D_VAL_0 = 0x1;
constexpr int V2D_DX_0 = 0x2;
constexpr int V2D_DY_0 = 0x4;
constexpr int V2D_DXX_0 = 0x8;
constexpr int V2D_DYY_0 = 0x10;
constexpr int V2D_DXY_0 = 0x20;
constexpr int V2D_VAL_1 = 0x40;
constexpr int V2D_DX_1 = 0x80;
constexpr int V2D_DY_1 = 0x100;
constexpr int V2D_DXX_1 = 0x200;
constexpr int V2D_DYY_1 = 0x400;
constexpr int V2D_DXY_1 = 0x800;
/// Value, x- and y-derivative of both components: the kinds the tables hold.
constexpr int V2D_FIRST_ORDER_KINDS = 0x1C7;

/// The bit of a (kind, component) pair, kinds 0 value, 1 dx, 2 dy.
constexpr int v2d_kind_bit(int kind, int component)
{
    return (1 << kind) << (6 * component);
}

/// Base of everything evaluated element by element at the points of a quadrature: values and
/// first derivatives of up to two components at every point of one table, for the active element
/// under the current sub-element transformation.
///
/// Use: set_active_element, optionally transformations, set_quad_2d, set_quad_order, then read the
/// tables. Any change of element, transformation or quadrature invalidates the tables. An object
/// is used by one thread at a time.
template <typename Scalar> class Function : public Transformable
{
public:
    Function();
    ~Function() override;

    // Each of these also invalidates the tables.
    void set_transform(const SubElementIndex& idx) override;
    void push_transform(int son) override;
    void pop_transform() override;
    /// Invalidates the tables even when the element is unchanged.
    void set_active_element(Element* e) override;
    void reset_transform() override;
    void force_transform(const SubElementIndex& idx, TrfMatrix* m) override;

    /// @return the current order: the function's polynomial order, or the quadrature order of
    /// the last set_quad_order.
    virtual int get_fn_order() const;
    /// Registers the quadrature (at most four per object) and selects it; invalidates the tables.
    /// The quadrature is not owned. @throws Exceptions::Exception "too many quadratures." for a
    /// fifth distinct one, leaving the four registered.
    virtual void set_quad_2d(const Quad2D* quad);
    /// Releases the per-element data of a derived class.
    virtual void free() = 0;
    /// @return the order of the function along an edge of the active element.
    virtual int get_edge_fn_order(int edge) const;
    /// Fills the tables at the points of table `order` of the selected quadrature for at least
    /// the kinds in `mask`; derived classes compute, then call this, which marks them valid.
    virtual void precalculate(int order, int mask);

    /// @return the selected quadrature, null when none is registered.
    const Quad2D* get_quad_2d() const;
    /// Precalculates the tables of `mask` at the points of table `order`, then makes `order` the
    /// current order.
    void set_quad_order(int order, int mask);

    /// @return the values, x- and y-derivatives of a component at the points of the current
    /// order. @throws Exceptions::Exception (failed assertion "this->values_valid") when nothing
    /// valid was precalculated.
    const Scalar* get_fn_values(int component = 0) const;
    const Scalar* get_dx_values(int component = 0) const;
    const Scalar* get_dy_values(int component = 0) const;
    /// @return the table of a component and kind (0 value, 1 dx, 2 dy), unchecked.
    const Scalar* get_values(int component, int kind) const { return values[component][kind]; }
    /// @return a copy of the table of a component and kind (0 value, 1 dx, 2 dy) at the points of
    /// the current order, owned by the caller; null when the table has no points.
    /// @throws Exceptions::Exception as get_fn_values.
    std::unique_ptr<Scalar[]> deep_copy_array(int component, int kind) const;

    int get_num_components() const { return num_components; }
    void invalidate_values() { values_valid = false; }

protected:
    /// Element mode of the active element: 0 triangle, 1 quadrilateral.
    int get_active_mode() const;

    /// [component][kind: value, dx, dy][point]
    Scalar values[2][3][V2D_MAX_POINTS];
    bool values_valid;
    int order;
    int num_components;
    /// The registered quadratures (not owned) and the selected one.
    const Quad2D* quads[4];
    int current_quad;
};

extern template class Function<double>;
extern template class Function<std::complex<double>>;

} // namespace Vosmek::Vosmek2D
