#include "common/egg_shell.h"

#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/exceptions.h"
#include "function/solution.h"
#include "mesh/element.h"
#include "neighbor_search/neighbor_search.h"
#include "solver/linear_solver.h"
#include "space/space_h1.h"
#include "weakform/weakforms_h1.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace Vosmek::Vosmek2D
{

namespace
{

/// The active elements across an inner edge of an active element, with the number of their
/// matching edge.
std::vector<std::pair<Element*, int>> neighbours(const MeshSharedPtr& mesh, Element* e, int edge)
{
    NeighborSearch<double> search(e, mesh);
    search.set_active_edge(edge);
    std::vector<std::pair<Element*, int>> result;
    for (int i = 0; i < search.get_num_neighbors(); i++)
        result.emplace_back(search.neighbors[i], search.neighbor_edges[i].local_num_of_edge);
    return result;
}

} // namespace

MeshSharedPtr get_egg_shell(MeshSharedPtr mesh, const std::vector<std::string>& markers,
                            unsigned int levels, int n_element_guess)
{
    if (levels < 2)
        throw Exceptions::ValueException("levels", levels, 2);

    auto target = std::make_shared<Mesh>();
    target->copy(mesh);
    const int inner =
        target->get_boundary_markers_conversion().insert_marker(EGG_SHELL_INNER_MARKER);
    const int outer =
        target->get_boundary_markers_conversion().insert_marker(EGG_SHELL_OUTER_MARKER);
    const int between =
        target->get_boundary_markers_conversion().insert_marker(EGG_SHELL_INNER_EDGE_MARKER);

    std::set<int> body;
    for (const std::string& name : markers) {
        const auto marker = target->get_element_markers_conversion().get_internal_marker(name);
        if (!marker.valid)
            throw Exceptions::Exception("Marker %s not valid in target_mesh::get_egg_shell.",
                                        name.c_str());
        body.insert(marker.marker);
    }

    // Layers: 1 the body, 2 .. levels + 1 the shell, 0 everything else.
    const int max_id = target->get_max_element_id();
    std::vector<int> level(max_id, 0);
    std::vector<Element*> shell;
    shell.reserve(n_element_guess >= 0
                      ? n_element_guess
                      : static_cast<int>(std::sqrt(target->get_num_active_elements())));
    for (int id = 0; id < max_id; id++) {
        Element* e = target->get_element(id);
        if (e->used && e->active && body.count(e->marker) > 0)
            level[id] = 1;
    }
    for (unsigned int k = 1; k <= levels; k++) {
        const std::vector<int> snapshot = level;
        for (int id = 0; id < max_id; id++) {
            Element* e = target->get_element(id);
            if (!e->used || !e->active || snapshot[id] != static_cast<int>(k))
                continue;
            for (unsigned int j = 0; j < e->nvert; j++) {
                if (e->en[j]->bnd)
                    continue;
                for (const auto& [n, edge] : neighbours(target, e, static_cast<int>(j))) {
                    (void)edge;
                    if (level[n->id] >= 1)
                        continue;
                    shell.push_back(n);
                    level[n->id] = static_cast<int>(k) + 1;
                }
            }
        }
    }

    // The shell's edges: towards the body (every one of them, also where a shell element touches
    // the body along several edges), between shell elements, and out of the shell.
    std::vector<Node*> boundary_edges;
    for (Element* s : shell) {
        for (unsigned int j = 0; j < s->nvert; j++) {
            Node* edge = s->en[j];
            if (edge->bnd)
                continue;
            bool touches_body = false, touches_shell = false;
            for (const auto& [n, k] : neighbours(target, s, static_cast<int>(j))) {
                (void)k;
                touches_body = touches_body || level[n->id] == 1;
                touches_shell = touches_shell || level[n->id] >= 2;
            }
            edge->marker = touches_body ? inner : touches_shell ? between : outer;
            if (edge->marker != between) {
                boundary_edges.push_back(edge);
                boundary_edges.push_back(s->vn[j]);
                boundary_edges.push_back(s->vn[s->next_vert(static_cast<int>(j))]);
            }
        }
    }

    // Only the shell stays in use. The other elements let go of their nodes first, so that the
    // shell's boundary edges have the shell on one side only and nothing outside it is numbered.
    for (int id = 0; id < max_id; id++) {
        Element* e = target->get_element(id);
        if (e->used && e->active && level[id] < 2)
            e->unref_all_nodes(target.get());
    }
    for (int id = 0; id < max_id; id++)
        target->get_element(id)->used = false;
    for (Element* s : shell)
        for (Element* e = s; e != nullptr && !e->used; e = e->parent)
            e->used = true;
    target->nactive = static_cast<int>(shell.size());
    for (Node* node : boundary_edges)
        node->bnd = 1;
    target->renew_seq();
    return target;
}

ExactSolutionEggShell::ExactSolutionEggShell(MeshSharedPtr shell_mesh, int polynomial_order)
    : ExactSolutionScalar<double>(shell_mesh)
{
    WeakFormsH1::DefaultWeakFormLaplaceLinear<double> weak_form(VOSMEK_ANY);
    DefaultEssentialBCConst<double> one(EGG_SHELL_INNER_MARKER, 1.0);
    DefaultEssentialBCConst<double> zero(EGG_SHELL_OUTER_MARKER, 0.0);
    EssentialBCs conditions(std::vector<EssentialBCs::Condition*>{&one, &zero});
    auto space = std::make_shared<H1Space<double>>(shell_mesh, &conditions, polynomial_order);

    LinearSolver<double> solver;
    solver.set_verbose_output(false);
    solver.set_space(space);
    solver.set_weak_formulation(&weak_form);
    solver.solve();
    Solution<double> solution;
    Solution<double>::vector_to_solution(solver.get_sln_vector(), space, &solution);
    copy(&solution);
}

double ExactSolutionEggShell::value(double, double) const
{
    throw Exceptions::Exception("ExactSolutionEggShell::value should never be called.");
}

void ExactSolutionEggShell::derivatives(double, double, double&, double&) const
{
    throw Exceptions::Exception("ExactSolutionEggShell::derivatives should never be called.");
}

Ord ExactSolutionEggShell::ord(double, double) const
{
    throw Exceptions::Exception("ExactSolutionEggShell::ord should never be called.");
}

} // namespace Vosmek::Vosmek2D
