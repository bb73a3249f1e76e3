#pragma once

#include "function/transformable.h"
#include "quadrature/quad.h"

#include <memory>
#include <optional>

namespace Vosmek::Vosmek2D
{

class Element;
class Mesh;

/// 2 x 2 matrix; for inverse maps row = physical coordinate, column = reference coordinate:
/// [0][0] = dxi/dx, [0][1] = deta/dx, [1][0] = dxi/dy, [1][1] = deta/dy.
typedef double double2x2[2][2];

/// The map between the reference element and one physical element (or a sub-element of it).
///
/// Supplies at the points of any table of the selected quadrature the Jacobian determinants, the
/// inverse Jacobian matrices, the physical coordinates and, per edge, unit tangents with the edge's
/// length scale. Straight-edged triangles and parallelograms have one constant Jacobian instead.
/// Tables are per order and computed lazily; selecting an element, a transformation or a
/// quadrature invalidates them.
///
/// Straight-edged elements map affinely (triangles) or bilinearly (quadrilaterals). Curved
/// elements map exactly: the curves of their edges blended into the element (`CurvMap::map_point`),
/// for the sons of a refined curved element the ancestor's map restricted to the son.
///
/// One object serves one thread at a time.
class RefMap : public Transformable
{
public:
    RefMap();
    ~RefMap() override;

    /// Selects the quadrature whose tables later requests use (not owned).
    void set_quad_2d(const Quad2D* quad);
    const Quad2D* get_quad_2d() const { return quad_2d; }

    void set_active_element(Element* e) override;
    void push_transform(int son) override;
    void pop_transform() override;
    void reset_transform() override;
    void force_transform(const SubElementIndex& sub_idx, TrfMatrix* matrix) override;

    /// Whether the element maps affinely (a straight triangle or a parallelogram).
    bool is_jacobian_const() const { return const_jacobian_flag; }
    /// The constant Jacobian, scaled by the current transformation.
    double get_const_jacobian() const { return const_jacobian; }
    const double2x2* get_const_inv_ref_map() const { return &const_inv_ref_map; }
    /// Integration order of the element's inverse map (from the element).
    int get_inv_ref_order() const { return inv_ref_order; }

    /// Jacobian determinants at the points of table `order`.
    /// @throws Exception for an element with a constant Jacobian
    const double* get_jacobian(int order);
    /// Inverse Jacobian matrices at the points of table `order`.
    /// @throws Exception for an element with a constant Jacobian
    const double2x2* get_inv_ref_map(int order);
    /// Physical coordinates of the points of table `order`.
    const double* get_phys_x(int order);
    const double* get_phys_y(int order);
    /// The physical coordinates of the points of table `order` written into `x` and `y` (room for
    /// the table's points each), for a caller that keeps its own arrays; the tables above are left
    /// as they are.
    void get_phys(int order, double* x, double* y);
    /// Per point of edge table `order` of edge `edge` (-1: the highest edge order): unit tangent
    /// (x, y) and the length scale.
    const double3* get_tangent(int edge, int order = -1);

    /// Physical point and inverse matrix at one reference point of the active element.
    void inv_ref_map_at_point(double xi1, double xi2, double& x, double& y, double2x2& m) const;

    /// Integration order that the inverse map of the active element needs.
    /// @throws Exception "Element #%d is concave or badly oriented." for a non-positive Jacobian
    int calc_inv_ref_order();

    /// Reference coordinates of the physical point (x, y) of `e` (Newton's method for curved
    /// elements and general quadrilaterals; the last iterate when it does not converge).
    static void untransform(const Element* e, double x, double y, double& xi1, double& xi2);
    /// Whether reference coordinates lie in the reference domain of `e` (tolerance 1e-11).
    static bool is_in_ref_domain(const Element* e, double xi1, double xi2);
    /// @throws the failed-assertion exception for a triangle
    static bool is_parallelogram(const Element* e);
    /// Whether the physical point lies in `e`; writes its reference coordinates to the non-null
    /// outs.
    static bool is_point_in_element(const Element* e, double x, double y, double* xi1 = nullptr,
                                    double* xi2 = nullptr);
    /// The active element of `mesh` containing the point, or null (with a warning).
    static Element* find_element_at_point(bool use_grid, const std::shared_ptr<Mesh>& mesh,
                                          double x, double y, double* xi1 = nullptr,
                                          double* xi2 = nullptr);
    /// Computes and stores the inverse-map order of `e` (kept for affine elements).
    static void set_element_iro_cache(Element* e);

    /// Evaluates the element's map at a point of its reference domain: the physical point and
    /// jac[i][j] = d x_i / d xi_j.
    class Geometry
    {
    public:
        explicit Geometry(const Element* e);
        void map(double xi1, double xi2, double& x, double& y, double jac[2][2]) const;
        /// The physical points (x, y) of np reference points, each (scale * pt + shift), as map
        /// gives them.
        void map_points(int np, const double3* pt, const double scale_of[2],
                        const double shift_of[2], double* x, double* y) const;
        bool is_affine() const { return affine; }

    private:
        const Element* element;
        const Element* curved_element = nullptr; ///< the element whose curves define the map
        double scale[2] = {1, 1}, shift[2] = {0, 0};
        bool affine;
    };

private:
    void invalidate_tables()
    {
        inv_ref_map_order = -1;
        phys_x_order = -1;
        phys_y_order = -1;
        for (int& order : tangent_order)
            order = -1;
    }
    void calc_const_inv_ref_map();
    /// The constant Jacobian of the element scaled by the current transformation (0 for an
    /// element without one).
    void scale_const_jacobian();
    void calc_inv_ref_map(int order);
    void calc_phys(int order);
    void calc_phys(int order, double* x, double* y);
    /// The weights of a straight triangle's vertices in its physical points (as Geometry::map
    /// forms them) at the points of table `order` under the current transformation: 3 rows of
    /// V2D_MAX_POINTS. They depend on the table and the transformation only, so that they are
    /// kept from one element to the next.
    const double* vertex_weights(int order);
    void calc_tangent(int edge, int order);

    const Quad2D* quad_2d = nullptr;
    /// Of the active element; in place, set for every element the assembly visits.
    std::optional<Geometry> geometry;

    bool const_jacobian_flag = false;
    double const_jacobian = 0.0;
    double const_jacobian_unscaled = 0.0;
    double2x2 const_inv_ref_map = {{0, 0}, {0, 0}};

    double jacobian[V2D_MAX_POINTS];
    double2x2 inv_ref_map[V2D_MAX_POINTS];
    int inv_ref_map_order = -1;

    int inv_ref_order = 0;

    double phys_x[V2D_MAX_POINTS];
    double phys_y[V2D_MAX_POINTS];
    int phys_x_order = -1;
    int phys_y_order = -1;

    double3 tangents[4][V2D_MAX_POINTS];
    int tangent_order[4] = {-1, -1, -1, -1};

    double weights_of_vertices[3][V2D_MAX_POINTS];
    /// The table and the transformation of weights_of_vertices (-1: none); set_quad_2d clears it.
    int weights_order = -1;
    TrfMatrix weights_transform = {{1, 1}, {0, 0}};
};

} // namespace Vosmek::Vosmek2D
