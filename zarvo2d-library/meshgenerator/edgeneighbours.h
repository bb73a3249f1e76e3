#pragma once
// The elements beside each edge of a mesh generator's lists.

#include "meshgenerator/meshlists.h"

#include <QList>

/// Gives every used edge whose marker is not -1 the used elements that hold both its nodes in
/// `neighElem`, in increasing order (-1 in the second place for a boundary edge). The edges are
/// taken on the engine's threads for a large mesh, with the same result on any number of them.
/// @throws Vosmek::Exceptions::Exception "Failed assertion: (neighbours.size() > 0) &&
/// (neighbours.size() <= 2)" for an edge of no element or of more than two
void fillEdgeNeighbours(const QList<MeshElement>& elements, int nodeCount, QList<MeshEdge>& edges);
