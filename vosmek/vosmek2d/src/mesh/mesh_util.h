#pragma once

#include <memory>

namespace Vosmek::Vosmek2D
{

class Arc;
class Curve;
class Element;
class Mesh;
class Node;

/// Curve and son lookups shared by the mesh code and the readers.
class MeshUtil
{
public:
    /// The son slot(s) of the refined element `e` along edge `edge`, in the order in which they
    /// follow the edge. @return their count (1 or 2)
    /// @throws the failed-assertion exception on an active element; Exception on a triangle
    /// split into quadrilaterals (its sons do not follow the edges of the triangle rule)
    static int get_edge_sons(const Element* e, int edge, int& son1, int& son2);

    /// The active edge node that carries the boundary flag and marker of edge `edge` of `e`
    /// (the edge node itself for an active element, else followed down the first sons).
    static Node* get_base_edge_node(Element* e, int edge);

    /// Gives `curve` to the elements beside `edge`: the element that runs the edge from `p1`
    /// receives the curve itself, the other a reversed copy. The caller owns neither afterwards
    /// and updates the maps (`CurvMap::update_refmap_coeffs`).
    static void assign_curve(Node* edge, Curve* curve, int p1, int p2);

    /// A new curve running the other way.
    static Curve* reverse_curve(const Curve* curve);

    /// A new arc of `angle` degrees over the edge between vertices p1 and p2 of `mesh`; `edge`
    /// receives that edge's node. With `skip_check`, a missing edge gives null.
    /// @throws MeshLoadFailureException "Curve #%d: edge %d-%d does not exist." otherwise
    static std::unique_ptr<Arc> load_arc(Mesh* mesh, int id, Node** edge, int p1, int p2,
                                         double angle, bool skip_check = false);
};

} // namespace Vosmek::Vosmek2D
