/*
 * Supplies what the curl-conforming space adds to EdgeVectorSpace: its default shapeset, its first
 * shapeset id and the lift of boundary data on an edge. The lift integrates the data against the
 * edge functions and solves a small system with the factored projection matrix, so that matrix
 * must be built before.
 */
#include "space/space_hcurl.h"

#include "common/dense.h"
#include "common/exceptions.h"
#include "quadrature/quad.h"
#include "shapeset/hcurl_shapeset_grad_leg.h"

#include <cmath>
#include <vector>

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
HcurlSpace<Scalar>::HcurlSpace() : EdgeVectorSpace<Scalar>("Hcurl", /* first_shapeset_id = */ 10)
{
}

template <typename Scalar>
HcurlSpace<Scalar>::HcurlSpace(MeshSharedPtr mesh, EssentialBCs* essential_bcs, int p_init,
                               Shapeset* shapeset)
    : EdgeVectorSpace<Scalar>("Hcurl", /* first_shapeset_id = */ 10, std::move(mesh), shapeset,
                              essential_bcs)
{
    // Called here and not in the base constructor, because virtual calls reach this class's
    // overrides only once the base part is complete.
    this->init(shapeset, p_init, true);
}

template <typename Scalar>
std::unique_ptr<Shapeset> HcurlSpace<Scalar>::make_default_shapeset() const
{
    return std::make_unique<HcurlShapesetGradLeg>();
}

template <typename Scalar>
std::unique_ptr<Scalar[]>
HcurlSpace<Scalar>::get_bc_projection(EdgePosition* pos, int order,
                                      EssentialBoundaryCondition<Scalar>* bc)
{
    if (!(order >= 0))
        throw Exceptions::Exception("Failed assertion: %s in %s (%d)", "order >= 0",
                                    "src/space/space_hcurl", __LINE__);
    // Unlike in H1, no slots are set aside for end values; all order + 1 coefficients come from
    // the projection, a single one for order 0.
    std::unique_ptr<Scalar[]> proj(new Scalar[order + 1]);

    Node* a = this->mesh->get_node(pos->first_vertex);
    Node* b = this->mesh->get_node(pos->second_vertex);
    // Scales the data to the reference edge, which is 2 long: vertices 4 apart with lo = 0 and hi
    // = 1 give 2.
    double length = std::hypot(b->x - a->x, b->y - a->y) * (pos->hi - pos->lo) / 2;

    Quad1DStd quad;
    const int quad_order = quad.get_max_order();
    const double2* pt = quad.get_points(quad_order);
    const int np = quad.get_num_points(quad_order);
    const int mode = pos->element->get_mode();

    std::vector<Scalar> values(np);
    for (int k = 0; k < np; k++) {
        double s = (pt[k][0] + 1) / 2;
        values[k] = this->boundary_value(pos, bc, (1 - s) * pos->lo + s * pos->hi);
    }
    for (int i = 0; i <= order; i++) {
        int index = this->shapeset->get_edge_index(0, 0, i, mode);
        Scalar sum = 0;
        for (int k = 0; k < np; k++)
            sum += pt[k][1] * this->shapeset->get_fn_value(index, pt[k][0], -1.0, 0, mode) *
                   values[k] * length;
        proj[i] = sum;
    }
    // The right-hand side in `proj` is overwritten by the solution.
    cholsl(this->proj_mat_rows.data(), order + 1, this->chol_p.data(), proj.get(), proj.get());
    return proj;
}

template class HcurlSpace<double>;

} // namespace Vosmek::Vosmek2D
