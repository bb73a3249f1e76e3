#pragma once

#include <vector>

namespace Vosmek::Vosmek2D::BaseSequence
{

/// The base meshes of mesh states. A mesh's sequence number (`Mesh::get_seq`) changes with each
/// refinement and unrefinement, though its base elements, vertices, edges and curves stay. The
/// states refined from a tracked base keep its number here; every other change of a mesh gives
/// it a base of its own. Only the tracked bases are followed, so a state is at worst taken for a
/// new base.

/// The base number of the mesh state `seq`: the tracked base it was refined from, else `seq`.
int of(int seq);

/// Follows the refinements of these bases alone from now on.
void track(const std::vector<int>& bases);

/// A refinement or an unrefinement took a mesh from the state `from` to the state `to`.
void refined(int from, int to);

} // namespace Vosmek::Vosmek2D::BaseSequence
