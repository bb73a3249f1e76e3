#pragma once

#include "function/mesh_function.h"
#include "function/solution_plan.h"
#include "mixins2d.h"
#include "space/space_type.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vosmek::Algebra
{
template <typename Scalar> class Vector;
}

namespace Vosmek::Vosmek2D
{

class AsmList;
class PrecalcShapeset;
template <typename Scalar> class Space;
template <typename Scalar> using SpaceSharedPtr = std::shared_ptr<Space<Scalar>>;
template <typename Scalar> class ExactSolution;
class EssentialBCs;

/// Where the values of a solution come from.
enum SolutionType {
    /// Nothing yet: evaluating fails.
    UNDEFINED = -1,
    /// Monomial coefficients built from a coefficient vector (or loaded).
    COMPUTED = 0,
    /// A formula (exact solutions).
    EXACT = 1
};

/// The largest monomial order of an element. Shapesets go up to order 10; the vector ones reach
/// polynomial degree 11 at order 10, and the monomial form must reproduce every function exactly.
constexpr int V2D_MAX_MONO_ORDER = 11;

/// A coefficient vector on a space, turned into a function that can be evaluated at the points
/// of any quadrature, on any sub-element and at single physical points.
///
/// The solution keeps no DOF vector: set_coeff_vector converts the shape-function expansion of
/// every element into plain monomials of the element's reference coordinates, by interpolation at
/// Chebyshev points with a cached LU factor. Evaluation is then Horner's scheme, independent of
/// the shapeset, with no allocation. Exact solutions (formulas) are solutions too; their
/// evaluation lives here as well.
///
/// Monomial block of one element and component, order o: rows f = 0..o multiply y^(o-f) and hold
/// the coefficients of x^d, ..., x^0 (d = f on triangles, d = o on quadrilaterals). The blocks lie
/// element by element in id order, component 0 before component 1.
///
/// A solution is used by one thread at a time; parallel consumers evaluate clones. Copies are
/// explicit (`copy`, `clone`).
template <typename Scalar> class Solution : public MeshFunction<Scalar>, public Mixins::XMLParsing
{
public:
    /// An UNDEFINED solution without a mesh.
    Solution();
    /// An UNDEFINED solution on `mesh`.
    explicit Solution(MeshSharedPtr mesh);
    ~Solution() override;
    Solution(const Solution&) = delete;
    Solution& operator=(const Solution&) = delete;

    /// Writes the solution as an XML document.
    virtual void save(const char* filename) const;
    /// Writes the solution as a BSON document.
    virtual void save_bson(const char* filename) const;
    /// The BSON document save_bson of this class writes, byte for byte.
    /// @throws the state check's messages for a solution without coefficients
    std::vector<std::uint8_t> bson_document() const;
    /// Reads a BSON document written by save_bson onto `space` (whose mesh it takes).
    void load_bson(const char* filename, SpaceSharedPtr<Scalar> space);

    /// Builds the monomial form from the coefficients of `space`'s DOFs.
    /// @param coeffs the DOF values; entry start_index + (dof - first DOF of the space) is read.
    /// @param add_dir_lift whether values fixed by the Dirichlet lift are added.
    /// @throws Exceptions::Exception "Space->shapeset == nullptr in
    /// Solution<Scalar>::set_coeff_vector()." and the checks of the overload with a shapeset
    /// cache.
    virtual void set_coeff_vector(SpaceSharedPtr<Scalar> space, const Scalar* coeffs,
                                  bool add_dir_lift, int start_index);
    /// As above, evaluating the shape functions through `pss` (bound to the space's shapeset).
    /// @throws Exceptions::Exception "Mesh == nullptr in Solution<Scalar>::set_coeff_vector().",
    /// "Provided 'space' is not up to date.", "Provided 'space' and 'pss' must have the same
    /// shapesets."; Exceptions::NullException 2 (pss) or 3 (coeffs).
    virtual void set_coeff_vector(SpaceSharedPtr<Scalar> space, PrecalcShapeset* pss,
                                  const Scalar* coeffs, bool add_dir_lift, int start_index);
    /// As above, from an algebra vector.
    /// @throws Exceptions::NullException 2 for a null vector.
    virtual void set_coeff_vector(SpaceSharedPtr<Scalar> space, const Algebra::Vector<Scalar>* vec,
                                  bool add_dir_lift, int start_index);
    /// As the overload without a plan, to the last bit, with what repeats from one vector to the
    /// next kept in `plan`: made here when it is not current for the space (first use, a space
    /// numbered anew), then reused by every later build on the same numbering, which then
    /// interpolates only the elements the lift or a constraint reaches.
    /// @throws what the overload without a plan throws
    void set_coeff_vector(SpaceSharedPtr<Scalar> space, const Scalar* coeffs, bool add_dir_lift,
                          int start_index, SolutionPlan<Scalar>& plan);

    /// set_coeff_vector on `sln`, which must hold a Solution.
    /// @throws Exceptions::NullException 1 for a null vector; Exceptions::Exception "Passed
    /// solution is in fact not a Solution instance in vector_to_solution()."
    static void vector_to_solution(const Scalar* vec, SpaceSharedPtr<Scalar> space,
                                   MeshFunctionSharedPtr<Scalar> sln, bool add_dir_lift = true,
                                   int start_index = 0);
    /// set_coeff_vector on `sln`. @throws Exceptions::NullException 1 for a null vector.
    static void vector_to_solution(const Scalar* vec, SpaceSharedPtr<Scalar> space,
                                   Solution<Scalar>* sln, bool add_dir_lift = true,
                                   int start_index = 0);
    /// One vector_to_solution per space. Empty start indices mean the running sum of the DOF
    /// counts; an empty lift list means true for every space.
    /// @throws Exceptions::NullException 1; Exceptions::LengthException (2, 3) for lists of
    /// different lengths (4 for a lift list that is neither empty nor one per space);
    /// Exceptions::Exception "Mismatched start indices in vector_to_solutions()."
    static void vector_to_solutions(const Scalar* vec,
                                    const std::vector<SpaceSharedPtr<Scalar>>& spaces,
                                    const std::vector<MeshFunctionSharedPtr<Scalar>>& solutions,
                                    const std::vector<bool>& add_dir_lift = {},
                                    const std::vector<int>& start_indices = {});
    /// vector_to_solutions with the lift added and the running start indices, each solution
    /// built with the plan of its space: `plans` keeps one per space from one call to the next
    /// (it is resized to the spaces; see SolutionPlan).
    /// @throws as vector_to_solutions and vector_to_solution
    static void vector_to_solutions(const Scalar* vec,
                                    const std::vector<SpaceSharedPtr<Scalar>>& spaces,
                                    const std::vector<MeshFunctionSharedPtr<Scalar>>& solutions,
                                    std::vector<SolutionPlan<Scalar>>& plans);

    /// Selects an element and prepares its derivative blocks.
    /// @throws Exceptions::Exception "Uninitialized solution." for an UNDEFINED solution.
    void set_active_element(Element* e) override;
    /// Fills the tables of `mask` at the points of table `order` of the selected quadrature.
    /// @throws Exceptions::Exception "Cannot obtain values -- uninitialized solution. ..." for an
    /// UNDEFINED solution; "Cannot obtain second derivatives of an exact solution." for an exact
    /// one asked for second derivatives.
    void precalculate(int order, int mask) override;
    /// Releases the coefficient arrays; the type stays.
    void free() override;
    /// Back to UNDEFINED with no arrays, the standard quadrature selected.
    void init() override;

    /// Value (kind 0) or reference derivative (1 d/dxi, 2 d/deta) of a component at the reference
    /// point (xi1, xi2) of `e`; invalidates the tables.
    /// @throws Exceptions::NullException 1 for a null element.
    Scalar get_ref_value(Element* e, double xi1, double xi2, int component = 0, int kind = 0);
    std::unique_ptr<Func<Scalar>> get_pt_value(double x, double y, bool use_grid = false,
                                               Element* e = nullptr) override;

    /// Makes this solution a deep copy of `f`.
    /// @throws Exceptions::Exception "The instance is in fact not a Solution instance in
    /// copy().", "Solution being copied is uninitialized.", "Undefined or exact solutions cannot
    /// be copied into an instance of Solution already coming from computation."
    void copy(const MeshFunction<Scalar>* f) override;
    using MeshFunction<Scalar>::copy;
    /// @return a new Solution copied from this one.
    std::unique_ptr<MeshFunction<Scalar>> clone() const override;
    /// Multiplies every coefficient (computed) or the scale factor (exact) by `coef`.
    /// @throws Exceptions::Exception "Uninitialized solution."
    void multiply(Scalar coef) override;
    /// Adds `shift` to a computed solution at every point (to the constant monomial of every
    /// element and component); the result no longer carries the space's Dirichlet lift.
    /// @throws Exceptions::Exception "Uninitialized solution." for a solution that is not
    ///         computed
    void add_constant(Scalar shift);
    /// Projects this solution and `other` onto `target_space` (each in the norm of the space
    /// type) and makes this solution their sum.
    /// @throws Exceptions::NullException (1) for a null function, (2) for a null space
    void add(const MeshFunctionSharedPtr<Scalar>& other,
             const std::shared_ptr<Space<Scalar>>& target_space) override;

    SolutionType get_type() const { return type; }
    void set_type(SolutionType type) { this->type = type; }
    SpaceType get_space_type() const { return space_type; }
    /// With transformation off, derivatives and vector values stay in reference coordinates.
    void set_transformation_enabled(bool enable);
    bool get_transformation_enabled() const { return transformation_enabled; }

    /// Whether this solution is a function of `space` as the space stands: its coefficients were
    /// set on a space of the same kind and shapeset, with the same essential conditions object and
    /// the Dirichlet lift added, the same element orders, and a mesh with the same elements (the
    /// space's mesh or an identical copy). A projection onto such a space returns the solution
    /// unchanged, so callers may use it as it is. Copies and clones keep the answer; multiplying,
    /// loading or freeing the solution clears it. Costs one pass over the elements.
    bool lives_on(const Space<Scalar>& space) const;

    /// @return the monomial order of an element (0 for ids that were not active elements).
    int get_elem_order(int id) const;
    int get_num_coeffs() const { return num_coeffs; }
    int get_num_elems() const { return num_elems; }
    /// @return the monomial coefficients of all elements (get_num_coeffs of them).
    const Scalar* get_mono_coeffs() const { return mono_coeffs.get(); }
    /// @return the offset of an element's block of a component in the monomial coefficients.
    int get_elem_coeffs_offset(int component, int id) const;

    /// @throws Exceptions::Exception "Uninitialized space type." for an UNDEFINED solution.
    bool isOkay() const override;
    std::string getClassName() const override { return "Solution"; }

    /// Informational messages of coefficient building; off, and nothing switches it on.
    static bool class_verbose;

protected:
    /// Allocates the derivative buffer and forgets the active element (the next
    /// set_active_element rebuilds the derivative blocks).
    void alloc_deriv_buffer();
    /// Horner evaluation of the block of (component, kind) of the active element (monomial order
    /// element_order) at the first np mapped points.
    void evaluate_block(int component, int kind, int element_order, int np, Scalar* out);
    /// Maps derivatives and vector values of the tables to physical coordinates.
    void transform_values(int order, int np, int mask);
    void precalculate_computed(int order, int mask);
    void precalculate_exact(int order, int mask);
    /// The exact solution this object is.
    /// @throws Exceptions::Exception "Uninitialized solution." when the object is marked EXACT
    /// but holds no formula (a plain solution whose loading failed half-way).
    const ExactSolution<Scalar>* as_exact() const;

    std::unique_ptr<Scalar[]> mono_coeffs;
    std::unique_ptr<int[]> elem_orders;
    SolutionType type;
    SpaceType space_type;
    bool transformation_enabled;
    std::unique_ptr<int[]> elem_coeffs[2];
    int num_coeffs;
    int num_elems;
    /// The blocks of the active element: [component][value, d/dxi, d/deta].
    const Scalar* deriv_coeffs[2][3];
    std::unique_ptr<Scalar[]> deriv_buffer;
    /// The id of the element whose derivative blocks the buffer holds (-1: none).
    int derivative_blocks_of = -1;
    /// The points of the quadrature rounded up to whole blocks of sixteen, the ones past its last
    /// point zero.
    static constexpr int padded_points = (V2D_MAX_POINTS + 15) / 16 * 16;
    /// The mapped points of the quadrature in precalculate_computed.
    double points_x[padded_points];
    double points_y[padded_points];

private:
    /// The space the coefficients were set on, as lives_on compares it; shared by copies.
    struct Origin {
        SpaceType type;
        int shapeset_id;
        const EssentialBCs* conditions;
        bool lift_added;
        /// The stored order of every element id, -1 for ids that were not active elements.
        std::vector<int> orders;
    };
    std::shared_ptr<const Origin> origin;

    void check_coeff_inputs(const SpaceSharedPtr<Scalar>& space, const PrecalcShapeset* pss,
                            const Scalar* coeffs) const;
    int monomial_order(const Space<Scalar>& space, Element* e) const;
    void build_derivative_blocks(Element* e);
    /// The monomial block of element `id` at `offset` from the coefficients of `space`: its
    /// shape functions interpolated at the Chebyshev points with `pss`, then solved for the
    /// monomials. Threads may fill different elements at once.
    void interpolate_element(const Space<Scalar>& space, PrecalcShapeset& pss, int id, int offset,
                             const Scalar* coeffs, int first_dof, bool add_dir_lift,
                             int start_index, AsmList& al);
    /// The monomial orders and block offsets of the active elements of `space` into `plan`
    /// (emptied first), every element marked for interpolation.
    void make_layout(const Space<Scalar>& space, SolutionPlan<Scalar>& plan) const;
    /// make_layout, then the terms of every element with a fixed assembly list whose shape
    /// functions the cache holds, with `pss` (on the space's shapeset).
    void make_plan(const Space<Scalar>& space, PrecalcShapeset& pss,
                   SolutionPlan<Scalar>& plan) const;
    /// Builds this solution from the coefficients by the plan (a layout at least): the planned
    /// elements sum their terms, the others are interpolated with shape functions of the shapeset
    /// of `pss`.
    void build(const SpaceSharedPtr<Scalar>& space, const PrecalcShapeset& pss,
               const Scalar* coeffs, bool add_dir_lift, int start_index,
               const SolutionPlan<Scalar>& plan);
    /// Makes this the projection onto `space` of the constant whose values a constant exact
    /// solution's file holds.
    void load_exact(const std::vector<double>& values, SpaceSharedPtr<Scalar> space);
};

extern template class Solution<double>;

} // namespace Vosmek::Vosmek2D
