#pragma once

#include "function/mesh_function.h"
#include "mesh/mesh.h"

#include <QList>
#include <QMap>
#include <QString>
#include <cstdlib>
#include <string>
#include <vector>

class FieldInfo;
class Marker;
class Value;

/// What the post-processing of every plug-in shares: the material of an element, the labels and
/// edges selected in the scene, and how the sums over the sides of selected edges become the
/// surface integrals.
///
/// Surface integrals, one rule for every plug-in: each selected edge counts once. An edge inside
/// the mesh has two sides, an edge on the mesh's outer boundary one; the edge calculator gives
/// every side half of its weight sum, that is the side's line integral. Integrals of quantities
/// that are the same seen from both sides (length, surface) take the mean of the sides of an inner
/// edge; fluxes, charges and stresses are weighted per side as edge_sides.h says (oriented by the
/// scene edge on inner edges, never the mean of two opposite normals). Whether an edge carries a
/// boundary condition plays no part. Edge orientation: the tangent runs counter-clockwise around
/// the element of the side, the normal points out of that element.
namespace Kit
{

/// A value of a material (Kit::materialOfElement), null where the material is null or lacks it.
const Value* valueOf(const Marker* material, const QString& id);

/// @name The sizes of a selection, the integrals every field has
/// The volume sums 2 pi r about an axis (r the x coordinate) and 1 in the plane; the cross
/// section, the length and the planar surface 1.
/// @{
/// Adds the volume to result[0] and the cross section to result[1] over the n points.
void addVolumeAndCrossSection(int n, const double* wt, const double* x, double* result);
/// Adds the length to result[0] and the surface to result[1] over the n points of an edge side of
/// the given weight (edge_sides.h).
void addLengthAndSurface(int n, const double* wt, const double* x, double side, double* result);
/// @}

/// The indices of the scene's labels (as decimal text) that are selected (or not selected) and
/// that the mesh has elements of: labels without a material of the field have none.
std::vector<std::string> labelNames(const Vosmek::Vosmek2D::MeshSharedPtr& mesh, bool selected);

/// The selected edges of the scene (indices as decimal text) that the mesh has edges of, split
/// into edges inside the mesh (two sides) and edges on its outer boundary (one side).
struct SelectedEdges {
    std::vector<std::string> inner;
    std::vector<std::string> outer;
    bool empty() const { return inner.empty() && outer.empty(); }
};
SelectedEdges selectedEdges(const Vosmek::Vosmek2D::MeshSharedPtr& mesh);

/// The sums over the sides of the selected edges: `inner` over the inner edges, `outer` over the
/// outer ones, each an array of the calculator's integrals.
struct EdgeSums {
    std::vector<double> inner;
    std::vector<double> outer;

    /// Each edge once, the mean of an inner edge's two sides.
    double mean(int k) const { return 0.5 * inner[k] + outer[k]; }
    /// Each side once: one-sided quantities.
    double sum(int k) const { return inner[k] + outer[k]; }
};

/// Runs an edge calculator (anything with calculate(std::vector<std::string>) returning count
/// values allocated with malloc) over the two groups of edges.
template <class Calculator>
EdgeSums edgeSums(Calculator& calculator, const SelectedEdges& edges, int count)
{
    EdgeSums sums;
    auto run = [&](const std::vector<std::string>& names, std::vector<double>& out) {
        out.assign(count, 0.0);
        if (names.empty())
            return;
        double* values = calculator.calculate(names);
        out.assign(values, values + count);
        free(values);
    };
    run(edges.inner, sums.inner);
    run(edges.outer, sums.outer);
    return sums;
}

/// Runs a volume calculator (constructed as Calculator(field, solutions, count)) over the labels
/// and stores its integrals under the ids; nothing for no label.
template <class Calculator, class Field>
void integrateLabels(Field* field,
                     const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
                     const std::vector<std::string>& labels, const char* const* ids, int count,
                     QMap<QString, double>& values)
{
    if (labels.empty() || solutions.empty())
        return;
    Calculator calculator(field, solutions, count);
    double* result = calculator.calculate(labels);
    for (int k = 0; k < count; k++)
        values[ids[k]] = result[k];
    free(result);
}

} // namespace Kit
