#pragma once

#include "common/integrals.h"
#include "mesh/mesh.h"
#include "weakform/geom.h"

#include <QString>
#include <functional>
#include <set>

class FieldInfo;
class Marker;

/// Edge integrals, one rule for every plug-in.
///
/// An edge of the scene is selected as a whole; the edge calculator integrates it from every
/// element side that lies on it (one side on the outer boundary of the mesh, two on an edge inside
/// it) with that element's outer normal, and gives each side its own line integral. Whether the
/// edge carries a boundary condition plays no part: an inner edge with a condition (an electrode
/// drawn inside a field) is still integrated once from each side, and counts once.
///
/// The orientation of an inner edge is that of the scene edge, from its start node to its end
/// node: its right-hand side is where a counter-clockwise loop of edges has its outside. The
/// weights below, applied per side and point, turn the sides' integrals into one value per edge;
/// the results are then plain sums over every side of the selected edges.
///
/// - Quantities the same from either side (length, surface, the integral of a continuous value):
///   sideWeight, the mean of the two sides of an inner edge.
/// - Fluxes out of an element (heat, current: n . J with n the side's outer normal):
///   outflowWeight. On the outer boundary the flux leaving the mesh; on an inner edge the flux
///   towards the edge's right-hand side, the mean of both sides each turned to that direction (the
///   same number from either side where the flux is continuous), never the mean of two opposite
///   normals.
/// - Quantities of the body across the side (the charge an electric flux ends on, -n . D with n
///   the side's outer normal): acrossWeight. On the outer boundary the body outside the mesh; on
///   an inner edge the body to the left of the edge, inside a counter-clockwise loop.
/// - Stress (force and torque from a stress tensor T, taken only on sides in free space, where the
///   tensor holds): stressWeight, with -(T n) on a side the force on the body across it (the sign
///   of the egg shell, egg_shell.h). An edge with free space on one side only gives the force on
///   what lies across from that side (a body's outline, on the mesh's boundary or inside it); an
///   inner edge with free space on both sides gives the force on what lies to the edge's left,
///   the mean of both sides' values each turned to that body. A loop drawn counter-clockwise
///   around a body in air thus gives the same force as the body's own outline.
namespace Kit
{

/// +1 where the side's outer normal (ty, -tx) at the point points to the right of its scene edge
/// (the side lies to the edge's left), -1 where it points to the left; +1 where the edge is not a
/// scene edge of the field's mesh.
double edgeOrientation(const FieldInfo& field, const Vosmek::Vosmek2D::Geom<double>& e, int point);

class EdgeSides
{
public:
    /// Which side of each selected inner edge lies in free space, as `freeSpace` judges the side's
    /// material (null outside the field).
    EdgeSides(const FieldInfo& field, const Vosmek::Vosmek2D::MeshSharedPtr& mesh,
              const SelectedEdges& edges,
              const std::function<bool(const Marker* material)>& freeSpace = nullptr);

    bool isInner(int edgeMarker) const { return m_inner.count(edgeMarker) > 0; }
    /// Whether both sides of an inner edge lie in free space.
    bool bothFree(int edgeMarker) const { return m_bothFree.count(edgeMarker) > 0; }

    double sideWeight(const Vosmek::Vosmek2D::Geom<double>& e) const
    {
        return isInner(e.edge_marker) ? 0.5 : 1.0;
    }
    double outflowWeight(const Vosmek::Vosmek2D::Geom<double>& e, int point) const
    {
        return isInner(e.edge_marker) ? 0.5 * edgeOrientation(*m_field, e, point) : 1.0;
    }
    double acrossWeight(const Vosmek::Vosmek2D::Geom<double>& e, int point) const
    {
        return isInner(e.edge_marker) ? -0.5 * edgeOrientation(*m_field, e, point) : 1.0;
    }
    /// The weight of a side in free space (a side outside free space contributes nothing).
    double stressWeight(const Vosmek::Vosmek2D::Geom<double>& e, int point) const
    {
        return bothFree(e.edge_marker) ? -0.5 * edgeOrientation(*m_field, e, point) : 1.0;
    }

    /// Every selected edge, inner and outer, for one run of the calculator.
    std::vector<std::string> all() const { return m_names; }

private:
    const FieldInfo* m_field;
    std::set<int> m_inner;
    std::set<int> m_bothFree;
    std::vector<std::string> m_names;
};

/// Why a stress integrated over the selected edges is not the force on a body: the edges do not
/// close (an end of a selected edge meets no other selected edge), or an edge has free space on
/// neither of its sides (as `freeSpace` judges their materials); empty where they close around a
/// body in free space.
QString stressContourWarning(const FieldInfo& field, const Vosmek::Vosmek2D::MeshSharedPtr& mesh,
                             const SelectedEdges& edges,
                             const std::function<bool(const Marker* material)>& freeSpace);

/// The integrals of an edge calculator (anything with calculate(std::vector<std::string>)
/// returning count values allocated with malloc) over every selected edge in one run; zeros when
/// none is selected.
template <class Calculator>
std::vector<double> edgeIntegrals(Calculator& calculator, const EdgeSides& sides, int count)
{
    std::vector<double> out(count, 0.0);
    const std::vector<std::string> names = sides.all();
    if (names.empty())
        return out;
    double* values = calculator.calculate(names);
    out.assign(values, values + count);
    free(values);
    return out;
}

/// Runs an edge calculator (constructed as Calculator(field, solutions, count), with
/// setEdgeSides) over every selected edge of the solutions' mesh and stores its integrals under
/// the ids; nothing where no edge is selected.
template <class Calculator, class Field>
void integrateEdges(Field* field,
                    const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
                    const std::function<bool(const Marker* material)>& freeSpace,
                    const char* const* ids, int count, QMap<QString, double>& values)
{
    if (solutions.empty())
        return;
    const Vosmek::Vosmek2D::MeshSharedPtr mesh = solutions.front()->get_mesh();
    const SelectedEdges edges = selectedEdges(mesh);
    if (edges.empty())
        return;
    const EdgeSides sides(*field, mesh, edges, freeSpace);
    Calculator calculator(field, solutions, count);
    calculator.setEdgeSides(&sides);
    const std::vector<double> result = edgeIntegrals(calculator, sides, count);
    for (int k = 0; k < count; k++)
        values[ids[k]] = result[k];
}

} // namespace Kit
