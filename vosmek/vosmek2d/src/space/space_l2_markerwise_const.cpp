#include "space/space_l2_markerwise_const.h"

#include <map>

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
L2MarkerWiseConstSpace<Scalar>::L2MarkerWiseConstSpace(MeshSharedPtr mesh)
    : L2Space<Scalar>(std::move(mesh), 0, nullptr)
{
    // The base constructor numbered the space before this class's numbering was in place (one
    // DOF per element); number it again so that it has one DOF per marker from the start.
    this->assign_dofs(0);
}

template <typename Scalar> void L2MarkerWiseConstSpace<Scalar>::assign_bubble_dofs()
{
    const MeshSharedPtr& mesh = this->mesh;
    // Markers in increasing order, each with the offset of its DOF.
    std::map<int, int> marker_dof;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        if (e->used && e->active)
            marker_dof.emplace(e->marker, 0);
    }
    int offset = 0;
    for (auto& entry : marker_dof)
        entry.second = offset++;

    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        if (!e->used || !e->active)
            continue;
        this->edata[id].bdof = this->next_dof + marker_dof[e->marker];
        this->edata[id].n = 1;
    }
    this->next_dof += offset;
    this->bubble_function_count += offset;
}

template class L2MarkerWiseConstSpace<double>;

} // namespace Vosmek::Vosmek2D
