#pragma once

#include "function/transformable.h"
#include "quadrature/quad.h"
#include "refinement_selectors/optimum_selector.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

/// An optimum selector that measures each candidate by projection: the reference solution,
/// restricted to the element (or to one son or one half of it), is projected onto the polynomials
/// the candidate would give that part, and the squared projection error is integrated.
///
/// Every part is projected on its own reference domain: the whole element for P candidates, each
/// son for H candidates, each half for anisotropic ones. The reference solution is sampled on the
/// four sons of the element in the reference mesh (or on four sub-elements when the element is
/// not refined there); the son transformations map the samples into the part.
///
/// Subclasses fix the inner product. Shape values per element mode and transformation are computed
/// on first use, up to the highest order asked for so far, and the factorised projection matrices
/// per mode and order on first use; both under a lock, then shared by every thread and by every
/// selector of the process with the same shapes (and, for the matrices, the same inner product).
template <typename Scalar> class ProjBasedSelector : public OptimumSelector<Scalar>
{
public:
    /// Shape function values (row 0), x derivatives (row 1) and y derivatives (row 2) at the
    /// integration points, in one block.
    class TrfShapeExp
    {
    public:
        TrfShapeExp() = default;
        /// A table of 3 rows and `num_points` columns, its entries unset for the caller to fill.
        explicit TrfShapeExp(int num_points);
        TrfShapeExp(const TrfShapeExp& other);
        TrfShapeExp(TrfShapeExp&& other) noexcept = default;
        /// Copies an empty table only.
        /// @throws Exceptions::Exception "Unable to assign a non-empty values. Use references
        ///         instead." when `other` holds values
        TrfShapeExp& operator=(const TrfShapeExp& other);
        TrfShapeExp& operator=(TrfShapeExp&& other) noexcept = default;
        virtual ~TrfShapeExp() = default;

        bool empty() const { return num_points == 0; }
        int get_num_points() const { return num_points; }
        /// Row `kind` (0 value, 1 d/dx, 2 d/dy).
        double* operator[](int kind) { return values.get() + kind * num_points; }
        const double* operator[](int kind) const { return values.get() + kind * num_points; }

    private:
        int num_points = 0;
        std::unique_ptr<double[]> values;
    };

    /// The reference solution on one son: value and derivatives in the son's own reference
    /// coordinates, at the integration points of `order` (even, at most integration_order).
    struct SonValues {
        std::vector<double> values[3];
        int order = 20;
    };

    /// One son's contribution to a part: the son, the transformation that places it in the part
    /// (8 = the son is the whole part) and the derivative factors 1 / scale of that map.
    struct SubDomain {
        int son;
        int trf;
        double coef_mx;
        double coef_my;
    };

    /// Transformation index of the identity in the shape tables.
    static constexpr int identity_trf = 8;
    /// Order of the integration points on which everything is sampled where the integrands are
    /// not known to be polynomials of a lower order; the projection matrices are always built on
    /// them.
    static constexpr int integration_order = 20;
    /// Orders (h, v) of the error tables run from 0 to order_table_size - 1; higher ones take
    /// the last.
    static constexpr int order_table_size = 12;
    /// Weights of the candidate errors by split.
    static constexpr double error_weight_h = 2.0;
    static constexpr double error_weight_p = 1.0;
    static constexpr double error_weight_aniso = 1.414214;

    ~ProjBasedSelector() override;

    /// @return the integration points of a mode and their count, of `integration_order`.
    static const double3* integration_points(int mode, int& num_points);
    /// @return the integration points of a mode and order (even, at most integration_order) and
    ///         their count.
    static const double3* integration_points(int mode, int order, int& num_points);

protected:
    ProjBasedSelector(CandidateList cand_list, int max_order, Shapeset* shapeset,
                      const OrderRange& vertex_order, const OrderRange& edge_bubble_order,
                      std::unique_ptr<Shapeset> owned_shapeset = nullptr);

    /// Fills `error` and `errors` of every candidate from the projection errors of its parts.
    /// @throws Exceptions::Exception "Invalid candidate type: %d." for a split outside 0 to 3,
    ///         before any projection
    void compute_candidate_errors(Element* element, MeshFunction<Scalar>* rsln,
                                  std::vector<Cand>& candidates) override;

    /// Fills `shape_values[trf][k]` for the listed shapes k from `first` to `last - 1` of `mode`
    /// at the points of `order` mapped by every transformation of the mode and the identity.
    void precalc_shapes(int mode, int order, int first, int last,
                        std::vector<TrfShapeExp> shape_values[9]);
    /// Squared projection errors of the parts the candidates need, for the orders they need,
    /// in `errors[part][h * order_table_size + v]` (parts: 0 the whole element, 1-4 the sons, 5-8
    /// the bottom, top, left and right halves). Entries that no candidate needs stay negative.
    virtual void calc_projection_errors(Element* element, const std::vector<Cand>& candidates,
                                        MeshFunction<Scalar>* rsln,
                                        double errors[9][order_table_size * order_table_size]);

    /// Samples the reference solution on son `son` of `element` (an element of the reference
    /// mesh; when it is active, its sub-element `son`) at the points of `values.order` (on entry
    /// the order the candidates' products need) or of a higher order, which it leaves there.
    virtual void precalc_ref_solution(int son, MeshFunction<Scalar>* rsln, Element* element,
                                      SonValues& values) = 0;
    /// Releases the samples.
    virtual void free_ref_solution_data(SonValues values[4]) = 0;
    /// @return the row-major n x n Gram matrix of the listed shapes at list positions `shapes`
    ///         on the reference element.
    virtual std::vector<double> build_projection_matrix(int mode,
                                                        const std::vector<int>& shapes) const = 0;
    /// Writes to `products[k]` the inner product of the reference solution with the shape at list
    /// position `shapes[k]` over one son of a part, for every k.
    virtual void evaluate_rhs_subdomain(int mode, const std::vector<int>& shapes,
                                        const SubDomain& sub, const SonValues& u,
                                        double* products) const = 0;
    /// Writes to `errors[j]` the squared error over one son of a part of the projection
    /// sum_k coeffs[k * num_orders + j] phi_shapes[k], for j from 0 to `num_orders - 1`: one
    /// column of coefficients per order, zero for the shapes an order does not hold.
    virtual void evaluate_error_squared_subdomain(int mode, const std::vector<int>& shapes,
                                                  const double* coeffs, int num_orders,
                                                  const SubDomain& sub, const SonValues& u,
                                                  double* errors) const = 0;

    /// Values of a shape taken together in the panels of shape_panels.
    static constexpr int panel_width = 8;
    /// Shapes whose panels lie side by side in shape_panels.
    static constexpr int panel_group = 8;

    /// Makes the shape values of the first `count` listed shapes of `mode` ready at the points of
    /// `order`.
    void make_shape_values(int mode, int count, int order = integration_order);
    /// The values of the shapes under transformation `trf`, each shape's as a table of 3 rows
    /// (value, d/dx, d/dy) of `num_points` values laid end to end, in panels of panel_width values:
    /// value i = kind * num_points + p of the shape at list position q at panel_offset(num_points,
    /// q) + (i / panel_width) * panel_stride + i % panel_width. The panels of the same index of
    /// panel_group shapes lie side by side, so that a sum over shapes reads one panel after the
    /// other, and the pages of a group are taken only when its shapes are made ready; the last
    /// panel is padded with zeros. Valid for the positions made ready (calc_projection_errors
    /// makes those of the orders it projects on). At the points of `order`.
    const double* shape_panels(int mode, int trf, int order = integration_order) const
    {
        return tables[mode][order / 2]->panels[trf].get();
    }
    /// The number of panels of a shape's values at `num_points` points.
    static int panel_count(int num_points)
    {
        return (3 * num_points + panel_width - 1) / panel_width;
    }
    /// The distance between consecutive panels of one shape in shape_panels.
    static constexpr int panel_stride = panel_group * panel_width;
    /// Where the first panel of the shape at list position `position` lies in shape_panels.
    static std::size_t panel_offset(int num_points, int position)
    {
        return std::size_t(position / panel_group) * panel_count(num_points) * panel_stride +
               std::size_t(position % panel_group) * panel_width;
    }
    /// Copies the 3 rows of the shape at list position `position` under `trf` to `rows`, at the
    /// points of `integration_order`.
    void copy_shape_rows(int mode, int trf, int position, double* rows) const;
    /// The same values by point, in blocks of four shapes: derivative `kind` of the shape at list
    /// position k at point p is entry ((k / 4) * 3 * num_points + kind * num_points + p) * 4 +
    /// k % 4; valid for the positions made ready.
    const double* shape_values_by_point(int mode, int trf, int order = integration_order) const
    {
        return tables[mode][order / 2]->by_point[trf].get();
    }

private:
    struct PartWork;

    /// A Cholesky factor of a projection matrix in one square: by rows below the diagonal of `a`
    /// and by columns above it (row i holding column i), and its diagonal.
    struct ProjMatrix {
        int n = 0;
        std::vector<double> a;
        std::vector<double> diag;
    };

    const ProjMatrix& get_projection_matrix(int mode, int order_h, int order_v,
                                            const std::vector<int>& shapes);
    /// Projects the samples of the sons on every order each part needs and writes the squared
    /// errors to `errors`.
    void project_parts(int mode, PartWork work[9], const SonValues sons[4],
                       double errors[9][order_table_size * order_table_size]);
    /// The list positions of the shapes of order at most (h, v) (triangles: h).
    void shapes_up_to(int mode, int order_h, int order_v, std::vector<int>& result) const;

    /// The shape tables of one mode: per transformation, the values of the listed shapes in
    /// panels (see shape_panels) and by point (see shape_values_by_point), of which those of the
    /// first `ready` shapes are filled; allocated with the first ones and taking their pages as
    /// they are filled.
    struct ShapeTables {
        std::unique_ptr<double[]> panels[9];
        std::unique_ptr<double[]> by_point[9];
        std::atomic<int> ready{0};
        std::mutex mutex;
    };
    /// The projection matrices of one mode, by order.
    struct MatrixTables {
        std::unique_ptr<ProjMatrix> matrices[12][12];
        std::mutex mutex;
    };

    /// The key of the shapes of a mode: the shapeset's kind and the listed functions.
    std::string shapes_key(int mode) const;

    /// Per mode and even order (index order / 2); shared with the selectors of the same shapes;
    /// set at construction.
    std::shared_ptr<ShapeTables> tables[2][integration_order / 2 + 1];
    /// Shared with the selectors of the same shapes and inner product; set on first use, under
    /// `proj_matrices_mutex`.
    std::shared_ptr<MatrixTables> matrix_tables[2];
    std::mutex proj_matrices_mutex;
};

extern template class ProjBasedSelector<double>;

} // namespace Vosmek::Vosmek2D
