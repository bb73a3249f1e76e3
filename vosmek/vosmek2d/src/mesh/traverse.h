#pragma once

#include "common/mixins.h"
#include "mesh/mesh.h"
#include "mesh/sub_element_index.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D
{

/// Walks several meshes refined from one base mesh together and yields the elements of their union
/// mesh ("states"): per mesh the element covering the state's region and the sub-element index
/// that maps the element's reference domain onto it.
class Traverse : public Vosmek::Mixins::Loggable
{
public:
    /// Integer coordinate of a region: 128 bits, so that halving stays exact for
    /// `max_depth` levels.
    using Coordinate = unsigned __int128;
    /// The deepest region the integer coordinates tell apart: a base element halved this many
    /// times in one direction has sides of length 1.
    static constexpr int max_depth = 127;

    /// A quadrilateral's region in integer coordinates: every base element is the square
    /// [0, 2^127]^2, each refinement halves it exactly.
    struct Rect {
        Coordinate l, b, r, t;
        bool operator==(const Rect& o) const
        {
            return l == o.l && b == o.b && r == o.r && t == o.t;
        }
    };

    /// One element of the union mesh.
    class State
    {
    public:
        /// Per mesh: the active element covering the region, null where the mesh has none.
        std::vector<Element*> e;
        /// Per mesh: the sub-element index of the region inside `e`.
        std::vector<SubElementIndex> sub_idx;
        /// Edge i of the region may lie on the domain boundary (quadrilaterals: 0 bottom,
        /// 1 right, 2 top, 3 left; triangles: the element's edges).
        bool bnd[4] = {true, true, true, true};
        /// The region touches the domain boundary.
        bool isBnd = false;
        /// The representative element (of the highest mesh index among the spaces' meshes),
        /// its sub-element index and its mesh index.
        Element* rep = nullptr;
        SubElementIndex rep_subidx;
        int rep_i = -1;
        int num = 0;
        /// The edge being integrated, set by surface assembly.
        int isurf = -1;
    };

    /// One entry of the tables of `construct_union_mesh`.
    struct UniData {
        Element* e = nullptr;
        SubElementIndex idx;
    };

    /// @param spaces_size the number of leading meshes from which representatives are chosen
    explicit Traverse(int spaces_size = 1);
    ~Traverse() override;

    /// The union states of the meshes, in traversal order (base elements in identifier order,
    /// the sub-states of one union element depth first, last son first).
    /// @throws Exception for a mesh with fewer element slots than mesh 0's base identifiers
    std::vector<std::unique_ptr<State>> get_states(const std::vector<MeshSharedPtr>& meshes);
    std::vector<std::unique_ptr<State>> get_states(const MeshSharedPtr* meshes, int n);

    /// As `get_states`, over the meshes of functions (`get_mesh`).
    template <typename FunctionPtr>
    std::vector<std::unique_ptr<State>> get_states(const std::vector<FunctionPtr>& functions)
    {
        std::vector<MeshSharedPtr> meshes;
        meshes.reserve(functions.size());
        for (const auto& function : functions)
            meshes.push_back(function->get_mesh());
        return get_states(meshes);
    }

    /// Builds the union mesh of `meshes` in `unimesh` (a base copy of mesh 0, refined).
    /// @return per mesh, a table indexed by union element identifier: the mesh's element that
    /// contains the union element and the sub-element index of the union element inside it
    /// @throws Exception "Meshes not compatible in Traverse::begin()." when the base element
    /// counts differ
    std::vector<std::vector<UniData>> construct_union_mesh(int n, const MeshSharedPtr* meshes,
                                                           const MeshSharedPtr& unimesh);

    /// Room for the walk down to the deepest level: up to four sons wait per level.
    static constexpr int stack_size = 4 * (Mesh::max_refinement_level + 2);
    /// The root rectangle of every base element.
    static const Rect root_rect;

    /// The part of `rect` that son code `code` (0-3 quarters, 4-5 bottom/top, 6-7 left/right)
    /// occupies.
    static Rect move_to_son(const Rect& rect, int code);
    /// The son code of `rect` towards the smaller rectangle `cr` inside it.
    static int son_code_towards(const Rect& rect, const Rect& cr);
    /// The split kind (0 none, 1 bottom/top, 2 left/right, 3 quarters) that the region `cr` needs
    /// at the refined quadrilateral `e` of rectangle `er`, and the son codes of the quarters of
    /// `cr` (bottom-left, bottom-right, top-right, top-left).
    static int get_split_and_sons(const Rect& er, const Rect& cr, const Element* e, int sons[4]);

private:
    struct Entry;

    void push_transform(Entry& s, int code, int mesh, bool triangle) const;
    void set_boundary_info(Entry& s) const;
    Entry& push_state();
    void union_recurse(const Rect& cr, std::vector<Element*>& e, std::vector<Rect>& er,
                       std::vector<SubElementIndex>& idx, Element* u,
                       std::vector<std::vector<UniData>>& unidata);

    int num = 0;
    int spaces_size;
    std::vector<Entry> stack;
    int top = 0;
    Mesh* unimesh = nullptr;
};

} // namespace Vosmek::Vosmek2D
