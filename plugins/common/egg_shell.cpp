/*
 * Cuts the layers of elements around a body out of a copy of the mesh, solves a Laplace problem on
 * them for a weight function, and files the torque and forces obtained with that weight as values
 * or failures. get_egg_shell comes first: reaches_boundary, moves_freely and the constructor of
 * ExactSolutionEggShell all read the boundary flags and markers it sets on the shell mesh. The
 * same set of prescribed user markers, gathered by prescribedEdges, has to reach these three, or
 * they would disagree on which edges hold the weight. moves_freely also takes the uncut mesh,
 * because the body's elements are no longer in use in the shell. At the end of the path
 * storeShellForces reads a NaN as a component the shell cannot give.
 */
#include "common/egg_shell.h"

#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/exceptions.h"
#include "function/solution.h"
#include "mesh/curved.h"
#include "mesh/element.h"
#include "neighbor_search/neighbor_search.h"
#include "solver/linear_solver.h"
#include "space/space_h1.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "weakform/weakforms_h1.h"

#include <QCoreApplication>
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
    // The edge must have an element on its other side, so callers skip edges flagged bnd first.
    // Where the far side is refined more finely, one edge has several neighbours, hence a list.
    NeighborSearch<double> search(e, mesh);
    search.set_active_edge(edge);
    std::vector<std::pair<Element*, int>> result;
    for (int i = 0; i < search.get_num_neighbors(); i++)
        result.emplace_back(search.neighbors[i], search.neighbor_edges[i].local_num_of_edge);
    return result;
}

// Within this fraction of its length an edge's ends lie on one line of the motion's direction.
constexpr double direction_tolerance = 1e-9;

/// Whether edge j of e is curved.
bool curved_edge(const Element* e, unsigned int j)
{
    // A son of a curved element follows its parent's curves: taken as curved.
    return e->cm && (!e->cm->top_level || e->cm->curves[j] != nullptr);
}

/// Whether edge j of e, on the domain's boundary, runs along the motion.
bool edge_runs_along(const Element* e, unsigned int j, EggShellMotion motion)
{
    // The ends of an arc can lie on a line of the motion while the arc between them leaves it, so
    // the test on the end points below holds for straight edges only.
    if (curved_edge(e, j))
        return false;
    const Node* a = e->vn[j];
    const Node* b = e->vn[e->next_vert(static_cast<int>(j))];
    return runs_along(motion, a->x, a->y, b->x, b->y);
}

} // namespace

bool runs_along(EggShellMotion motion, double x0, double y0, double x1, double y1)
{
    // The tolerance scales with the edge, so the answer does not depend on the units of the
    // drawing: from (0, 0) to (2, 1e-9) the offset 1e-9 is within 1e-9 * 2, and the edge runs
    // along x.
    const double length = std::hypot(x1 - x0, y1 - y0);
    switch (motion) {
    case EggShellMotion::translation_x:
        return std::abs(y1 - y0) <= direction_tolerance * length;
    case EggShellMotion::translation_y:
        return std::abs(x1 - x0) <= direction_tolerance * length;
    // A rotation moves points along circles, and a straight edge can touch a circle at one point
    // only.
    case EggShellMotion::rotation:
        return false;
    }
    return false;
}

bool moves_freely(MeshSharedPtr mesh, MeshSharedPtr shell_mesh,
                  const std::vector<std::string>& markers, EggShellMotion motion,
                  const std::set<std::string>& prescribed)
{
    // Elements carry internal marker numbers, so the user names are translated once here; an
    // unknown name throws before any element is looked at.
    std::set<int> body;
    for (const std::string& name : markers) {
        const auto marker = mesh->get_element_markers_conversion().get_internal_marker(name);
        if (!marker.valid)
            throw Exceptions::Exception("Marker %s not valid in target_mesh::get_egg_shell.",
                                        name.c_str());
        body.insert(marker.marker);
    }
    // The body's vertices by node id, which the shell's copy of the mesh keeps.
    std::set<int> corners;
    // Identifiers also cover elements that are unused or refined into sons, so each loop over them
    // filters by used and active.
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        const Element* e = mesh->get_element(id);
        if (e->used && e->active && body.count(e->marker) > 0)
            for (unsigned int j = 0; j < e->nvert; j++)
                corners.insert(e->vn[j]->id);
    }
    const auto& conversion = shell_mesh->get_boundary_markers_conversion();
    for (int id = 0; id < shell_mesh->get_max_element_id(); id++) {
        const Element* e = shell_mesh->get_element(id);
        if (!e->used || !e->active)
            continue;
        for (unsigned int j = 0; j < e->nvert; j++) {
            // The shell's rims towards the body and the rest of the domain are flagged bnd too,
            // but carry the Eggshell markers. The lookup among the prescribed scene edges is what
            // singles out real electrodes.
            if (!e->en[j]->bnd ||
                prescribed.count(conversion.get_user_marker(e->en[j]->marker).marker) == 0 ||
                edge_runs_along(e, j, motion))
                continue;
            const Node* next = e->vn[e->next_vert(static_cast<int>(j))];
            // One shared vertex is enough: the weight would have to be 1 there as part of the body
            // and 0 as part of the held edge.
            if (corners.count(e->vn[j]->id) > 0 || corners.count(next->id) > 0)
                return false;
        }
    }
    return true;
}

bool reaches_boundary(MeshSharedPtr shell_mesh, const std::set<std::string>& prescribed)
{
    const auto& conversion = shell_mesh->get_boundary_markers_conversion();
    for (int id = 0; id < shell_mesh->get_max_element_id(); id++) {
        const Element* e = shell_mesh->get_element(id);
        if (!e->used || !e->active)
            continue;
        // The direction of the edge plays no part here. A single prescribed edge already means
        // that the motions may need different weights, which the caller then solves for one by
        // one.
        for (unsigned int j = 0; j < e->nvert; j++)
            if (e->en[j]->bnd &&
                prescribed.count(conversion.get_user_marker(e->en[j]->marker).marker) > 0)
                return true;
    }
    return false;
}

MeshSharedPtr get_egg_shell(MeshSharedPtr mesh, const std::vector<std::string>& markers,
                            unsigned int levels, int n_element_guess)
{
    if (levels < 2)
        throw Exceptions::ValueException("levels", levels, 2);

    // Working on a copy leaves the caller's mesh untouched, and the copy keeps the identifiers, so
    // element and node ids can be compared between the two meshes.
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
    // Pass k starts from layer k and labels the unlabelled neighbours k + 1. With levels = 3 the
    // passes 1, 2 and 3 produce the layers 2, 3 and 4. Neighbours are found across edges, so an
    // element that meets a layer only at a vertex is not taken in by that pass.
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
                    // Skips the body and whatever is already in a layer, so an element reached
                    // across several edges enters the shell list once. The count of active
                    // elements set further down relies on this.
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
    // The marking needs the neighbours of the shell on both sides, so it has to finish before the
    // elements outside the shell release their nodes.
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
            // The body takes precedence over the shell, and the shell over the rest. An edge whose
            // neighbours have the levels 1 and 3 is marked as inner, so the weight is 1 along all
            // of it.
            edge->marker = touches_body ? inner : touches_shell ? between : outer;
            // Edges between shell elements stay interior. For the others the edge node and both
            // end vertices are only collected here; they are flagged once all neighbour searches
            // are done, as a flag set now would make the loop skip the edge.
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
        // This test reads the used flags as the mesh had them, so it must run before the next loop
        // clears them.
        Element* e = target->get_element(id);
        if (e->used && e->active && level[id] < 2)
            e->unref_all_nodes(target.get());
    }
    for (int id = 0; id < max_id; id++)
        target->get_element(id)->used = false;
    // The ancestors of a refined shell element must be in use as well. The walk stops at the first
    // one already marked, since an earlier walk has marked everything above it: of two sons of one
    // parent, the second marks only itself.
    for (Element* s : shell)
        for (Element* e = s; e != nullptr && !e->used; e = e->parent)
            e->used = true;
    // The flags were changed directly, so the count is set by hand. It is 0 when the body has no
    // neighbours, which eggShellIntegrals takes as having no result.
    target->nactive = static_cast<int>(shell.size());
    for (Node* node : boundary_edges)
        node->bnd = 1;
    target->renew_seq();
    return target;
}

ExactSolutionEggShell::ExactSolutionEggShell(MeshSharedPtr shell_mesh, int polynomial_order,
                                             std::optional<EggShellMotion> motion,
                                             const std::set<std::string>& prescribed)
    : ExactSolutionScalar<double>(shell_mesh)
{
    // The boundary edges of prescribed values that the motion would cross, by their user markers
    // (the scene's edges: all parts of one are straight alike, or curved).
    std::set<std::string> held{EGG_SHELL_OUTER_MARKER};
    // Without a motion only the outer rim is held at 0.
    if (motion) {
        const auto& conversion = shell_mesh->get_boundary_markers_conversion();
        for (int id = 0; id < shell_mesh->get_max_element_id(); id++) {
            const Element* e = shell_mesh->get_element(id);
            if (!e->used || !e->active)
                continue;
            for (unsigned int j = 0; j < e->nvert; j++) {
                if (!e->en[j]->bnd)
                    continue;
                const std::string marker = conversion.get_user_marker(e->en[j]->marker).marker;
                // Conditions are set per marker, not per element edge, so one crossing part holds
                // the whole scene edge; the set keeps the marker once however many elements lie on
                // it.
                if (prescribed.count(marker) > 0 && !edge_runs_along(e, j, *motion))
                    held.insert(marker);
            }
        }
    }

    // The form is given no boundary term, so an edge that is in neither condition below gets a
    // zero normal derivative, which is what leaves the weight free there.
    WeakFormsH1::DefaultWeakFormLaplaceLinear<double> weak_form(VOSMEK_ANY);
    DefaultEssentialBCConst<double> one(EGG_SHELL_INNER_MARKER, 1.0);
    DefaultEssentialBCConst<double> zero(std::vector<std::string>(held.begin(), held.end()), 0.0);
    // The conditions are passed by address and live on the stack, so they must stay in scope until
    // the solve is done.
    EssentialBCs conditions(std::vector<EssentialBCs::Condition*>{&one, &zero});
    auto space = std::make_shared<H1Space<double>>(shell_mesh, &conditions, polynomial_order);

    LinearSolver<double> solver;
    solver.set_verbose_output(false);
    solver.set_space(space);
    solver.set_weak_formulation(&weak_form);
    solver.solve();
    Solution<double> solution;
    Solution<double>::vector_to_solution(solver.get_sln_vector(), space, &solution);
    // The object takes over the computed solution and is evaluated from it; there is no closed
    // formula, which is why the pointwise overrides below throw.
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

namespace Kit
{

namespace
{

/// Why the shell cannot give the torque (k = 0) or the force along an axis (k = 1, 2).
QString shellForceFailure(int k)
{
    if (k == 0)
        return QCoreApplication::translate(
            "EggShell",
            "The torque on the selected areas cannot be computed from the field around them: "
            "they touch an edge of prescribed values (an electrode) that they would have to "
            "cross as they turn. Leave a layer of air between them and the edge, or take the "
            "change of the energy as the body turns at constant potentials (see the help of the "
            "field).");
    const ProblemConfig* config = Zarvo2D::problem()->config();
    const QString axis = (k == 1 ? config->labelX() : config->labelY()).toLower();
    // A single arg call replaces every %1 in the sentence, so translations may repeat or move the
    // axis name.
    return QCoreApplication::translate(
               "EggShell",
               "The force along %1 on the selected areas cannot be computed from the field "
               "around them: they touch an edge of prescribed values (an electrode) that they "
               "would have to cross as they move along %1. Leave a layer of air between them and "
               "the edge, or take the change of the energy as the body moves at constant "
               "potentials, F = dW/d%1 (see the help of the field).")
        .arg(axis);
}

} // namespace

void storeShellForces(const FieldInfo& field, const std::optional<std::vector<double>>& forces,
                      const char* const* ids, int count, QMap<QString, double>& values,
                      QMap<QString, QString>& failures)
{
    if (!forces)
        return;
    // Bounded by both lengths, so neither ids nor forces is read past its end if they differ.
    for (int k = 0; k < count && k < static_cast<int>(forces->size()); k++) {
        const double value = (*forces)[k];
        // NaN is how eggShellIntegrals reports a motion the body cannot make. Forces of {1.0, NaN,
        // 2.5} store the first and third ids in values, while the second appears in failures only.
        if (!std::isnan(value)) {
            values[ids[k]] = value;
            continue;
        }
        const QString reason = shellForceFailure(k);
        failures[ids[k]] = reason;
        Zarvo2D::log()->printWarning(field.name(), reason);
    }
}

std::set<std::string> prescribedEdges(const FieldInfo& field)
{
    std::set<std::string> edges;
    const QList<Marker*> boundaries = Zarvo2D::problem()->edgeBoundaries(&field);
    // The position in the list is the scene edge's index and thus its user marker, so entries that
    // do not qualify are passed over without shifting the count: if only the third boundary
    // prescribes values, the result is {"2"}.
    for (int index = 0; index < boundaries.size(); ++index) {
        const auto* boundary = dynamic_cast<const Boundary*>(boundaries.at(index));
        // The order matters: the cast may give null, and the type is looked up in the field only
        // once the field is known to contain it. A type with a non-empty essential part is one
        // that fixes the field's values.
        if (boundary && !boundary->isNone() && field.boundaryTypeContains(boundary->type()) &&
            !field.boundaryType(boundary->type()).essential().isEmpty())
            edges.insert(std::to_string(index));
    }
    return edges;
}

} // namespace Kit
