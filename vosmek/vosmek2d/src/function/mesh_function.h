#pragma once

#include "common/mixins.h"
#include "function/function.h"
#include "mesh/mesh.h"

#include <memory>
#include <string>

namespace Vosmek::Vosmek2D
{

class RefMap;
template <typename Scalar> class Func;
template <typename Scalar> class Space;
template <typename Scalar> class MeshFunction;

/// Mesh functions are shared through this pointer across solvers, adaptivity and views.
template <typename Scalar> using MeshFunctionSharedPtr = std::shared_ptr<MeshFunction<Scalar>>;

/// A function defined on a mesh: a Function whose active element belongs to a mesh, with an owned
/// reference map that follows the function's element and sub-element transformation, so that
/// physical coordinates and derivatives are available at the quadrature points.
///
/// Solutions, exact solutions and filters derive from it. An object (with its reference map) is
/// used by one thread at a time; parallel consumers evaluate private clones (`clone`). Copying is
/// never implicit: `copy` and `clone` are the deep copies.
template <typename Scalar>
class MeshFunction : public Function<Scalar>, public Vosmek::Mixins::StateQueryable
{
public:
    /// A function without a mesh (derived classes set one later).
    MeshFunction();
    /// A function on `mesh`.
    explicit MeshFunction(MeshSharedPtr mesh);
    ~MeshFunction() override;
    MeshFunction(const MeshFunction&) = delete;
    MeshFunction& operator=(const MeshFunction&) = delete;

    /// Makes this function a deep copy of the function held by `f` (see copy(const MeshFunction*)).
    virtual void copy(const MeshFunctionSharedPtr<Scalar>& f);
    /// Makes this function a deep copy of `f`.
    /// @throws Exceptions::Exception "This instance is in fact not a Solution instance in
    /// copy()." unless a derived class (Solution) provides it.
    virtual void copy(const MeshFunction<Scalar>* f);

    /// Value and first derivatives at the physical point (x, y).
    /// @param use_grid find the element through the mesh's point-location grid.
    /// @param e the element containing the point when the caller knows it, else null.
    /// @return a one-point record owned by the caller, or null when the point lies in no element.
    virtual std::unique_ptr<Func<Scalar>> get_pt_value(double x, double y, bool use_grid = false,
                                                       Element* e = nullptr) = 0;
    /// @return a deep copy owned by the caller.
    virtual std::unique_ptr<MeshFunction<Scalar>> clone() const = 0;

    /// Multiplies the function by `coef`.
    /// @throws Exceptions::MethodNotOverridenException "MeshFunction<Scalar>::multiply" here.
    virtual void multiply(Scalar coef);
    /// Adds `other`, the result living on `target_space`.
    /// @throws Exceptions::MethodNotOverridenException "MeshFunction<Scalar>::add" here.
    virtual void add(const MeshFunctionSharedPtr<Scalar>& other,
                     const std::shared_ptr<Space<Scalar>>& target_space);

    /// The largest value of one value kind over the midpoints of the edges of all active elements
    /// (an estimate for scaling displays).
    /// @param item one kind bit: V2D_VAL_0, V2D_DX_0, V2D_DY_0, V2D_VAL_1, V2D_DX_1 or V2D_DY_1.
    /// @throws Exceptions::Exception from check() when the function is not usable; for an item
    /// without a value-kind bit.
    /// Leaves the last element active and the tables invalid; the selected quadrature is restored.
    virtual double get_approx_max_value(int item = V2D_VAL_0);
    /// The smallest value; as get_approx_max_value.
    virtual double get_approx_min_value(int item = V2D_VAL_0);

    /// (Re)builds the state of a derived class after construction; nothing here.
    virtual void init();
    /// free() then init().
    virtual void reinit();

    /// Selects an element of the mesh (and moves the reference map with it).
    /// @throws Exceptions::Exception "Cannot select inactive element. Wrong mesh?" for an inactive
    /// element; Exceptions::NullException (1) for null while an element is active.
    void set_active_element(Element* e) override;
    /// Selects the quadrature for the function and its reference map.
    /// @throws Exceptions::NullException (1) for null.
    void set_quad_2d(const Quad2D* quad) override;
    /// Nothing to release here.
    void free() override {}

    /// @return the shared mesh (empty when there is none).
    MeshSharedPtr get_mesh() const { return mesh; }
    /// @return the reference map, owned by the function; with `update`, first brought to the
    /// function's current transformation (update_refmap).
    RefMap* get_refmap(bool update = true);
    /// Makes the reference map share the function's current transformation matrix.
    void update_refmap();
    /// Replaces the owned reference map by `rm` (taking ownership).
    void set_refmap(std::unique_ptr<RefMap> rm);
    /// @return 0 when the active element is a triangle, 1 for a quadrilateral.
    int get_mode() const { return mode; }

    /// @return whether the mesh is set and answers its element queries; a failure inside the test
    /// is printed on standard output and answers false.
    bool isOkay() const override;
    std::string getClassName() const override { return "MeshFunction"; }

protected:
    /// Element mode of the active element: 0 triangle, 1 quadrilateral.
    int mode;
    MeshSharedPtr mesh;
    /// Owned; created by every constructor.
    std::unique_ptr<RefMap> refmap;

private:
    /// The extreme over the edge midpoints; `maximum` selects which.
    double approx_extreme(int item, bool maximum);
};

extern template class MeshFunction<double>;

} // namespace Vosmek::Vosmek2D
