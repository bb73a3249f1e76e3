/*
 * Holds the ids of the flow integrals and computes the edge integrals: the length and the fluid's
 * force on the edge. At each quadrature point the stress is formed from the velocity gradients and
 * the pressure, turned into a force by the kit, and added to the result under the weight for the
 * coordinate type. The order of the ids is the order of the result slots.
 */
#include "flow/flow_post.h"

#include "common/physical_constants.h"
#include "common/stress.h"
#include "flow/flow_extfunction.h"
#include "flow/flow_slots.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "weakform/func.h"
#include "weakform/geom.h"

using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;

namespace
{

bool axisymmetric()
{
    return Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
}

} // namespace

const char* const Flow::volume_ids[2] = {"flow_volume", "flow_cross_section"};

const char* const FlowSurfaceIntegralCalculator::ids[count] = {"flow_length", "flow_force_x",
                                                               "flow_force_y"};

void FlowSurfaceIntegralCalculator::integrand(int n, const double* wt, Func<double>** fns,
                                              Geom<double>* e, double* result) const
{
    const double side = sideWeight(*e);
    // The length is added before the material is looked up, so it does not depend on the side
    // having a material.
    for (int i = 0; i < n; i++)
        result[0] += wt[i] * side;
    const Marker* material = Kit::materialOfElement(*m_fieldInfo, e->elem_marker);
    if (!material)
        return;
    const double mu = material->valueNakedPtr(Flow::q_viscosity)->number();
    const Func<double>& vx = *fns[Flow::velocity_x];
    const Func<double>& vy = *fns[Flow::velocity_y];
    const Func<double>& p = *fns[Flow::pressure];
    const bool axi = axisymmetric();
    for (int i = 0; i < n; i++) {
        Kit::PlaneStress stress;
        // With p = 2, mu = 0.5 and dv_x/dx = 1 the normal stress is -2 + 2 * 0.5 * 1 = -1.
        stress.xx = -p.val[i] + 2.0 * mu * vx.dx[i];
        stress.yy = -p.val[i] + 2.0 * mu * vy.dy[i];
        stress.xy = mu * (vx.dy[i] + vy.dx[i]);
        double fx, fy;
        Kit::sideForce(stress, e->tx[i], e->ty[i], fx, fy);
        const double weight = stressWeight(*e, i) * wt[i];
        if (axi) {
            // The factor 2 pi r sweeps the edge point round the axis. Radial forces cancel over
            // the full circle, so result[1] receives nothing.
            result[2] += Kit::two_pi * e->x[i] * fy * weight;
        } else {
            result[1] += fx * weight;
            result[2] += fy * weight;
        }
    }
}
