/*
 * Integrates user-defined integrands over marked areas of one or more meshes. The area names first
 * become a set of internal markers, then the traversal splits the union of the source meshes into
 * states. Threads take contiguous ranges of these states; for each selected one they place their
 * clones and reference map on it, pick an integration order, and let the integrand write into that
 * state's own slice of a shared buffer. A serial loop at the end adds the slices up, so the
 * threads share no running sum.
 */
#include "function/volumetric_integral_calculator.h"

#include "common/exceptions.h"
#include "common/memory.h"
#include "mesh/element.h"
#include "mesh/refmap.h"
#include "mesh/traverse.h"
#include "quadrature/limit_order.h"
#include "quadrature/quad.h"
#include "weakform/forms.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace Vosmek::Vosmek2D::PostProcessing
{

namespace
{

/// Which elements an integral covers.
struct AreaSelection {
    bool all = false;
    std::set<int> markers;
};

/// Releases a geometry record the way its owner must: its arrays, then the record.
struct GeomDeleter {
    void operator()(Geom<double>* g) const
    {
        g->free();
        delete g;
    }
};

/// Pointers to the records of a list, as the integrand and the order receive them.
template <typename T> std::vector<T*> raw(const std::vector<std::unique_ptr<T>>& owned)
{
    // The pointers stay owned by the list passed in, so they are valid no longer than it is.
    std::vector<T*> pointers;
    for (const auto& p : owned)
        pointers.push_back(p.get());
    return pointers;
}

/// Everything one thread evaluates: its own reference map and clones of the sources.
template <typename Scalar> struct ThreadWorkspace {
    // Setting an active element or a transform changes the function it is called on, so threads
    // working on different states cannot share the sources; each builds its own set inside the
    // parallel region.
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

} // namespace

template <typename Scalar>
VolumetricIntegralCalculator<Scalar>::VolumetricIntegralCalculator(
    MeshFunctionSharedPtr<Scalar> source, int integral_count)
    : IntegralCalculator<Scalar>(std::move(source), integral_count)
{
}

template <typename Scalar>
VolumetricIntegralCalculator<Scalar>::VolumetricIntegralCalculator(
    std::vector<MeshFunctionSharedPtr<Scalar>> sources, int integral_count)
    : IntegralCalculator<Scalar>(std::move(sources), integral_count)
{
}

template <typename Scalar>
VolumetricIntegralCalculator<Scalar>::~VolumetricIntegralCalculator() = default;

template <typename Scalar>
Scalar* VolumetricIntegralCalculator<Scalar>::calculate(const std::vector<std::string>& areas)
{
    const auto& sources = this->sources;
    const int count = this->integral_count;
    if (sources.empty() || sources.front() == nullptr || sources.front()->get_mesh() == nullptr)
        throw Exceptions::Exception("No function to integrate.");

    // An unknown name would silently integrate nothing and report 0 as if it were the answer.
    AreaSelection selection;
    const MeshSharedPtr mesh = sources.front()->get_mesh();
    // VOSMEK_ANY does not end the loop, so the names after it are still looked up and an unknown
    // one throws even when the whole mesh is selected.
    for (const std::string& area : areas) {
        if (area == VOSMEK_ANY) {
            selection.all = true;
            continue;
        }
        const auto marker = mesh->get_element_markers_conversion().get_internal_marker(area);
        if (!marker.valid)
            throw Exceptions::Exception("Unknown area '%s': the mesh has no such element marker.",
                                        area.c_str());
        selection.markers.insert(marker.marker);
    }

    // The values start at zero and come from calloc because the caller releases them with free();
    // the smart pointer frees them if something below throws.
    std::unique_ptr<Scalar, decltype(&std::free)> result(
        calloc_with_check<Scalar>(std::max(count, 1), static_cast<void*>(nullptr), true),
        &std::free);
    // An empty list of areas selects nothing and gives zeros without traversing the meshes.
    if (!selection.all && selection.markers.empty())
        return result.release();

    for (const auto& source : sources)
        source->set_quad_2d(&g_quad_2d_std);
    Traverse traverse(static_cast<int>(sources.size()));
    const std::vector<std::unique_ptr<Traverse::State>> states = traverse.get_states(sources);
    const int num_states = static_cast<int>(states.size());

    // The contribution of every state, summed in traversal order after the parallel part.
    std::vector<Scalar> contributions(static_cast<std::size_t>(num_states) * std::max(count, 1),
                                      Scalar(0.0));
    std::string failure;
    const int num_threads = this->num_threads;

#pragma omp parallel num_threads(num_threads)
    {
        int thread = 0, threads = 1;
#ifdef _OPENMP
        thread = omp_get_thread_num();
        threads = omp_get_num_threads();
#endif
        try {
            ThreadWorkspace<Scalar> ws(sources);
            const int n_sources = static_cast<int>(sources.size());
            std::vector<Ord> integrand_orders(std::max(count, 1));
            std::vector<bool> present(n_sources);

            // The last thread also takes the remainder: 10 states on 4 threads give the ranges
            // 0-2, 2-4, 4-6 and 6-10 (end excluded). With fewer states than threads the chunk is 0
            // and the last thread does all the work.
            const int chunk = num_states / threads;
            const int begin = thread * chunk;
            const int end = thread == threads - 1 ? num_states : begin + chunk;
            for (int s = begin; s < end; ++s) {
                const Traverse::State& state = *states[s];
                // A skipped state leaves its slice at zero, so the final sum needs no test of its
                // own.
                if (!selection.all && selection.markers.count(state.rep->marker) == 0)
                    continue;

                for (int i = 0; i < n_sources; ++i) {
                    Element* e = state.e[i];
                    // A source may have no active element on this state. Its clone is then left
                    // where it was and must not be evaluated; order 0 and a zero function stand in
                    // for it below, which keeps the source positions the integrand expects.
                    present[i] = e != nullptr && e->active;
                    if (present[i]) {
                        ws.clones[i]->set_active_element(e);
                        ws.clones[i]->set_transform(state.sub_idx[i]);
                    }
                }
                // The state may be a part of the representative element.
                ws.refmap.set_active_element(state.rep);
                ws.refmap.set_transform(state.rep_subidx);

                const int mode = state.rep->get_mode();
                std::vector<std::unique_ptr<Func<Ord>>> orders;
                for (int i = 0; i < n_sources; ++i)
                    orders.emplace_back(
                        init_fn_ord(present[i] ? ws.clones[i]->get_fn_order() : 0, mode));
                // The vector is reused from state to state, so orders left by the previous one are
                // cleared first.
                std::fill(integrand_orders.begin(), integrand_orders.end(), Ord(0));
                this->integration_order(raw(orders).data(), integrand_orders.data());
                // One order serves all the integrals of a state: the largest of the inverse
                // reference map's order and the integrands' orders. An inverse map of order 1 with
                // integrands of orders 4 and 6 gives 6, which then goes through limit_order.
                // Values and geometry are both built from this final order, so their points match.
                int order = ws.refmap.get_inv_ref_order();
                for (int k = 0; k < count; ++k)
                    order = std::max(order, integrand_orders[k].get_order());
                limit_order(order, mode);

                std::vector<std::unique_ptr<Func<Scalar>>> values;
                for (int i = 0; i < n_sources; ++i)
                    values.emplace_back(present[i] ? init_fn(ws.clones[i].get(), order)
                                                   : init_zero_fn<Scalar>(mode, order, nullptr, 1));
                Geom<double>* geometry_record = nullptr;
                double jxw[V2D_MAX_POINTS];
                const int np = init_geometry_points(&ws.refmap, order, geometry_record, jxw);
                const std::unique_ptr<Geom<double>, GeomDeleter> geometry(geometry_record);
                // Slices of different states do not overlap, so threads write without a lock: with
                // 2 integrals, state 3 owns entries 6 and 7.
                Scalar* contribution = contributions.data() + static_cast<std::size_t>(s) * count;
                this->integrand(np, jxw, raw(values).data(), geometry.get(), contribution);
            }
        } catch (const std::exception& e) {
#pragma omp critical
            // An exception must not leave an OpenMP parallel region, so its text is kept and
            // thrown again afterwards. The first one recorded wins; the failing thread drops the
            // rest of its range while the others carry on.
            if (failure.empty())
                failure = e.what();
        }
    }
    if (!failure.empty())
        throw Exceptions::Exception("%s", failure.c_str());

    // Floating-point addition depends on its order, so the sum follows the state index and not the
    // order in which threads finish.
    for (int s = 0; s < num_states; ++s)
        for (int k = 0; k < count; ++k)
            result.get()[k] += contributions[static_cast<std::size_t>(s) * count + k];
    return result.release();
}

template class VolumetricIntegralCalculator<double>;

} // namespace Vosmek::Vosmek2D::PostProcessing
