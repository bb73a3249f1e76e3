/*
 * Integrates functions given on one or more meshes along element edges chosen by boundary name.
 * The calculation turns the names into internal markers of the first source's mesh, walks the
 * union of the meshes in parallel and leaves the formulas to the integration_order and integrand
 * of the concrete calculator. Threads share the state list and the marker set for reading, but
 * each has its own function clones and reference map and writes only the rows of its own states.
 * Those rows are added up after the threads have joined, which is also where a failure caught
 * inside a thread is thrown again.
 */
#include "common/surface_integral_calculator.h"

#include "common/exceptions.h"
#include "common/memory.h"
#include "mesh/element.h"
#include "mesh/refmap.h"
#include "mesh/traverse.h"
#include "quadrature/limit_order.h"
#include "quadrature/quad.h"
#include "weakform/forms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace Vosmek::Vosmek2D::PostProcessing
{

namespace
{

// A plain delete would skip the record's own free(), so a smart pointer holding such a record
// needs this deleter. free() is called on the object and therefore has to run before the delete.
struct GeomDeleter {
    void operator()(Geom<double>* g) const
    {
        g->free();
        delete g;
    }
};

// The pointers are borrowed and hold only while the owning vector keeps its elements. Positions
// are kept, so index i means the same source in both vectors. data() of the returned temporary
// stays valid until the end of the full expression, which covers the calls made below.
template <typename T> std::vector<T*> raw(const std::vector<std::unique_ptr<T>>& owned)
{
    std::vector<T*> pointers;
    for (const auto& p : owned)
        pointers.push_back(p.get());
    return pointers;
}

// Selecting an element or a transform changes the state of a mesh function or reference map, so
// threads sharing one would overwrite each other's position. clones[i] always stands for
// sources[i].
template <typename Scalar> struct ThreadWorkspace {
    explicit ThreadWorkspace(const std::vector<MeshFunctionSharedPtr<Scalar>>& sources)
    {
        refmap.set_quad_2d(&g_quad_2d_std);
        for (const auto& source : sources) {
            clones.push_back(source->clone());
            clones.back()->set_quad_2d(&g_quad_2d_std);
        }
    }

    RefMap refmap;
    std::vector<std::unique_ptr<MeshFunction<Scalar>>> clones;
};

/// Whether edge `edge` of the part of an element that a union state covers lies on the
/// element's own edge `edge` (always so when the state is the whole element): the midpoint of
/// the part's edge, mapped into the element's reference coordinates, lies on that edge.
bool onElementEdge(const TrfMatrix* ctm, bool triangle, int edge)
{
    static const double triangleMidpoints[3][2] = {{0.0, -1.0}, {0.0, 0.0}, {-1.0, 0.0}};
    static const double quadMidpoints[4][2] = {{0.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}};
    const double* p = triangle ? triangleMidpoints[edge] : quadMidpoints[edge];
    // Each axis is scaled, then shifted. For a quad part with scale 0.5 and shift -0.5 on both
    // axes, the midpoint of edge 0, (0, -1), goes to (-0.5, -1) and lies on the element's edge 0;
    // that of edge 2, (0, 1), goes to (-0.5, 0), an inner cut that must not be integrated.
    const double x = ctm->scale[0] * p[0] + ctm->shift[0];
    const double y = ctm->scale[1] * p[1] + ctm->shift[1];
    const double tolerance = 1e-12;
    if (triangle) {
        switch (edge) {
        case 0:
            return std::abs(y + 1.0) < tolerance;
        case 1:
            // The slanted side of the reference triangle runs from (1, -1) to (-1, 1), so its
            // points satisfy x + y = 0.
            return std::abs(x + y) < tolerance;
        default:
            return std::abs(x + 1.0) < tolerance;
        }
    }
    switch (edge) {
    case 0:
        return std::abs(y + 1.0) < tolerance;
    case 1:
        return std::abs(x - 1.0) < tolerance;
    case 2:
        return std::abs(y - 1.0) < tolerance;
    default:
        return std::abs(x + 1.0) < tolerance;
    }
}

} // namespace

template <typename Scalar>
SurfaceIntegralCalculator<Scalar>::SurfaceIntegralCalculator(MeshFunctionSharedPtr<Scalar> source,
                                                             int integral_count)
    : IntegralCalculator<Scalar>(std::move(source), integral_count)
{
}

template <typename Scalar>
SurfaceIntegralCalculator<Scalar>::SurfaceIntegralCalculator(
    std::vector<MeshFunctionSharedPtr<Scalar>> sources, int integral_count)
    : IntegralCalculator<Scalar>(std::move(sources), integral_count)
{
}

template <typename Scalar>
SurfaceIntegralCalculator<Scalar>::~SurfaceIntegralCalculator() = default;

template <typename Scalar>
Scalar* SurfaceIntegralCalculator<Scalar>::calculate(const std::vector<std::string>& edges)
{
    const auto& sources = this->sources;
    const int count = this->integral_count;
    if (sources.empty() || sources.front() == nullptr || sources.front()->get_mesh() == nullptr)
        throw Exceptions::Exception("No function to integrate.");

    bool all = false;
    std::set<int> markers;
    const MeshSharedPtr mesh = sources.front()->get_mesh();
    for (const std::string& name : edges) {
        if (name == VOSMEK_ANY)
            all = true;
        const auto marker = mesh->get_boundary_markers_conversion().get_internal_marker(name);
        if (marker.valid)
            markers.insert(marker.marker);
    }

    // Owning the block here frees it if anything below throws; release() hands it to the caller on
    // success. At least one value is allocated, so a count of zero still goes through an ordinary
    // allocation.
    std::unique_ptr<Scalar, decltype(&std::free)> result(
        calloc_with_check<Scalar>(std::max(count, 1), static_cast<void*>(nullptr), true),
        &std::free);
    if (!all && markers.empty())
        return result.release();

    for (const auto& source : sources)
        source->set_quad_2d(&g_quad_2d_std);
    Traverse traverse(1);
    const std::vector<std::unique_ptr<Traverse::State>> states = traverse.get_states(sources);
    const int num_states = static_cast<int>(states.size());

    // One row of count values per state lets threads write without a lock. The size is computed as
    // size_t because the product of two ints could overflow.
    std::vector<Scalar> contributions(static_cast<std::size_t>(num_states) * std::max(count, 1),
                                      Scalar(0.0));
    std::string failure;
    const int num_threads = this->num_threads;

#pragma omp parallel num_threads(num_threads)
    {
        // These values make a build without OpenMP process every state as thread 0 of 1. With
        // OpenMP the actual team size is asked for, since it may be smaller than the number
        // requested.
        int thread = 0, threads = 1;
#ifdef _OPENMP
        thread = omp_get_thread_num();
        threads = omp_get_num_threads();
#endif
        // An exception must not leave an OpenMP parallel region, so it is caught in the thread
        // that raised it and only its text is carried out.
        try {
            ThreadWorkspace<Scalar> ws(sources);
            const int n_sources = static_cast<int>(sources.size());
            std::vector<Ord> integrand_orders(std::max(count, 1));
            std::vector<Scalar> edge_result(std::max(count, 1));
            std::vector<bool> present(n_sources);

            // The last thread also takes the remainder: 10 states on 4 threads give the ranges
            // 0-2, 2-4, 4-6 and 6-10, ends excluded. With fewer states than threads the chunk is 0
            // and the last thread does them all.
            const int chunk = num_states / threads;
            const int begin = thread * chunk;
            const int end = thread == threads - 1 ? num_states : begin + chunk;
            for (int s = begin; s < end; ++s) {
                const Traverse::State& state = *states[s];
                Element* element = state.e[0];
                // Markers, edges and geometry all come from the first source's element, so a state
                // without a usable one has nothing to integrate.
                if (element == nullptr || !element->active || !element->used)
                    continue;

                ws.refmap.set_active_element(element);
                ws.refmap.set_transform(state.sub_idx[0]);
                const int nvert = static_cast<int>(element->nvert);
                bool any_edge = false;
                bool selected[4] = {false, false, false, false};
                for (int j = 0; j < nvert; ++j) {
                    const int marker = element->en[j]->marker;
                    // The marker alone is not enough: a part inside a larger element sees that
                    // element's markers even on sides that are only cuts through it. The reference
                    // map must already hold this state's transform here.
                    selected[j] = (all || markers.count(marker) > 0) &&
                                  onElementEdge(ws.refmap.get_ctm(), element->is_triangle(), j);
                    any_edge = any_edge || selected[j];
                }
                if (!any_edge)
                    continue;

                for (int i = 0; i < n_sources; ++i) {
                    Element* e = state.e[i];
                    // A source may have no usable element in this state. It then counts as order 0
                    // and as a zero function, so the later sources keep their index in the
                    // integrand.
                    present[i] = e != nullptr && e->active && e->used;
                    if (present[i]) {
                        ws.clones[i]->set_active_element(e);
                        ws.clones[i]->set_transform(state.sub_idx[i]);
                    }
                }

                const int mode = element->get_mode();
                std::vector<std::unique_ptr<Func<Ord>>> orders;
                for (int i = 0; i < n_sources; ++i)
                    orders.emplace_back(
                        init_fn_ord(present[i] ? ws.clones[i]->get_fn_order() : 0, mode));

                Scalar* contribution = contributions.data() + static_cast<std::size_t>(s) * count;
                for (int j = 0; j < nvert; ++j) {
                    if (!selected[j])
                        continue;
                    std::fill(integrand_orders.begin(), integrand_orders.end(), Ord(0));
                    this->integration_order(raw(orders).data(), integrand_orders.data());
                    // All integrals of an edge share one quadrature rule, so the highest order
                    // wins: orders 2 and 5 give 5, before the limit for the element's shape is
                    // applied.
                    int order = 0;
                    for (int k = 0; k < count; ++k)
                        order = std::max(order, integrand_orders[k].get_order());
                    limit_order(order, mode);

                    Geom<double>* geometry_record = nullptr;
                    double jxw[V2D_MAX_POINTS];
                    const int np = init_surface_geometry_points(
                        &ws.refmap, order, j, element->en[j]->marker, geometry_record, jxw);
                    const std::unique_ptr<Geom<double>, GeomDeleter> geometry(geometry_record);

                    std::vector<std::unique_ptr<Func<Scalar>>> values;
                    for (int i = 0; i < n_sources; ++i)
                        values.emplace_back(present[i]
                                                ? init_fn(ws.clones[i].get(), order)
                                                : init_zero_fn<Scalar>(mode, order, nullptr, 1));

                    // The buffer is reused from edge to edge, so it is cleared to keep the
                    // previous edge's values out of this one.
                    std::fill(edge_result.begin(), edge_result.end(), Scalar(0.0));
                    this->integrand(np, jxw, raw(values).data(), geometry.get(),
                                    edge_result.data());
                    for (int k = 0; k < count; ++k)
                        contribution[k] += 0.5 * edge_result[k];
                }
            }
        } catch (const std::exception& e) {
#pragma omp critical
            // Only the first message to get here is kept; the critical section stops two threads
            // from writing the string at once.
            if (failure.empty())
                failure = e.what();
        }
    }
    if (!failure.empty())
        throw Exceptions::Exception("%s", failure.c_str());

    // Floating-point sums depend on their order, hence this serial loop. With a count of 3, value
    // 1 of state 4 is read at index 13.
    for (int s = 0; s < num_states; ++s)
        for (int k = 0; k < count; ++k)
            result.get()[k] += contributions[static_cast<std::size_t>(s) * count + k];
    return result.release();
}

// The member definitions are visible only in this source file, so another scalar type needs its
// own instantiation here.
template class SurfaceIntegralCalculator<double>;

} // namespace Vosmek::Vosmek2D::PostProcessing
