#pragma once

#include "boundary_conditions/essential_bcs.h"
#include "common/mixins.h"
#include "mesh/mesh.h"
#include "mixins2d.h"
#include "space/asmlist.h"
#include "space/space_type.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Vosmek::Vosmek2D
{

class Shapeset;
template <typename Scalar> class Space;

/// Spaces are always held through this shared pointer.
template <typename Scalar> using SpaceSharedPtr = std::shared_ptr<Space<Scalar>>;

/// @return the file name of a space type: "h1", "hcurl", "hdiv", "l2", "l2-markerwise",
/// "invalid".
std::string space_type_name(SpaceType type);
/// @return the space type of a file name; VOSMEK_INVALID_SPACE for a name not in the table.
SpaceType space_type_from_name(const std::string& name);

/// The space's data of one element.
struct SpaceElementData {
    /// Polynomial order, -1 when not set. Quadrilaterals store h + 32 * v (bits 0-4 the order in
    /// x, bits 5 and up the order in y).
    int order = -1;
    /// First bubble DOF, -1 until numbered.
    int bdof = -1;
    /// Number of bubble DOFs, -1 until numbered.
    int n = -1;
    /// The element changed in the last adaptation step; true for new entries.
    bool changed = true;
    /// The largest order of the element's own orders and of its edges' orders, set by the
    /// numbering; -1 when not known.
    std::int8_t function_order = -1;
};

/// An edge of an element on the boundary, as the Dirichlet lift sees it.
struct EdgePosition {
    int marker;        ///< internal boundary marker of the edge
    int edge;          ///< local edge index
    Element* element;  ///< the element
    int first_vertex;  ///< node id of the edge's first vertex in the element's order
    int second_vertex; ///< node id of its second vertex
    double t;          ///< current position in [0, 1], written while integrating
    double lo, hi;     ///< the parameter range; 0 and 1 for a whole edge
};

/// A finite element space: a mesh, a shapeset and optional essential conditions, bound to a
/// polynomial order per element, with the numbering of the degrees of freedom (DOFs).
///
/// Concrete kinds are H1Space, HcurlSpace, HdivSpace, L2Space and L2MarkerWiseConstSpace. Orders
/// are set per element (quadrilaterals by direction), then `assign_dofs` numbers vertices, edges
/// and element interiors, computes the Dirichlet lift of the essential conditions and ties the
/// functions at hanging nodes to the larger neighbour. Assembly and solutions read a numbered
/// space through assembly lists.
///
/// DOF numbers: non-negative for a free coefficient, -1 for a value fixed by the lift, -2 for
/// not yet assigned.
///
/// The space owns its tables, its lift data and the shapeset it created or cloned; never its
/// mesh's contents (shared) nor its conditions. Spaces are built, numbered and changed on one
/// thread; any number of threads may then fill assembly lists from a numbered space at once.
template <typename Scalar>
class Space : public Vosmek::Mixins::Loggable,
              public Vosmek::Mixins::StateQueryable,
              public Mixins::XMLParsing
{
public:
    /// One term of the linear combination that gives a hanging vertex its value.
    struct BaseTerm {
        int dof;     ///< the DOF, or -1 for the part fixed by the lift
        Scalar coef; ///< its weight (for DOF -1: the weighted lift value)
    };

    /// The space's data of one node.
    /// A node is a vertex or an edge, never both: the fields of the two kinds share their
    /// storage, and counts and identifiers take no more bits than they need, which keeps the
    /// table of a mesh of millions of nodes at 24 bytes a node. A record of zeros is a fresh one.
    struct SpaceNodeData {
        /// Vertex or edge: first DOF, -1 fixed by the lift, -2 not yet assigned.
        int dof = 0;
        /// Vertex: 1 (0 marks a vertex of a Dirichlet edge while numbering). Edge: number of edge
        /// DOFs, -1 for an edge constrained by a larger one.
        std::int16_t n = 0;
        /// Constrained vertex: the number of its terms in `baselist`.
        std::uint16_t ncomponents = 0;
        union {
            /// Fixed vertex: its lift value (inside a lift array), or null.
            Scalar* vertex_bc_coef = nullptr;
            /// Fixed edge: its lift coefficients, or null.
            Scalar* edge_bc_proj;
        };
        union {
            /// Constrained vertex: its terms (`ncomponents` of them), sorted by DOF.
            BaseTerm* baselist = nullptr;
            struct {
                /// Constrained edge: the identifier of the constraining (larger) edge node plus
                /// one, 0 when there is none.
                int base;
                /// Constrained edge: the piece of the constraining edge, bit-complemented when
                /// the orientation flag is set.
                int part;
            };
        };
    };

    /// Makes the space of adaptivity's reference solution: a space of the same kind on the
    /// refined reference mesh with every order raised by a fixed increment.
    class ReferenceSpaceCreator
    {
    public:
        ReferenceSpaceCreator(SpaceSharedPtr<Scalar> coarse_space, MeshSharedPtr ref_mesh,
                              int order_increase = 1);
        virtual ~ReferenceSpaceCreator() = default;

        /// Stores the raised orders of the coarse elements on their counterparts (or all their
        /// active descendants) in the reference space.
        /// @throws Exceptions::Exception "Source space has an uninitialized order (element id =
        /// %d)"
        virtual void raise_orders(SpaceSharedPtr<Scalar> ref_space);
        /// Replaces the coarse space and reference mesh, then `create_ref_space` (assign_dofs).
        virtual SpaceSharedPtr<Scalar> create_ref_space(SpaceSharedPtr<Scalar> coarse_space,
                                                        MeshSharedPtr ref_mesh,
                                                        bool assign_dofs = true);
        /// @return the reference space, numbered when `assign_dofs`; the coarse space itself for a
        /// marker-wise constant space.
        virtual SpaceSharedPtr<Scalar> create_ref_space(bool assign_dofs = true);
        /// Passes the changed flags of the coarse elements to the reference elements.
        virtual void copy_changed_flags(SpaceSharedPtr<Scalar> ref_space);

    private:
        /// A space of the kind on the reference mesh with the shapeset (null: the kind's default)
        /// and the conditions, without orders or DOFs yet.
        template <typename Kind>
        SpaceSharedPtr<Scalar> unnumbered_space(Shapeset* shapeset, EssentialBCs* conditions) const;

        SpaceSharedPtr<Scalar> coarse_space;
        MeshSharedPtr ref_mesh;
        int order_increase;
    };

    /// An empty space: no mesh, no shapeset, no conditions.
    Space();
    /// @param shapeset may be null (the concrete space then creates its default one)
    /// @param essential_bcs may be null; not owned
    /// @throws Exceptions::NullException (parameter 0) without a mesh
    /// @throws Exceptions::Exception "A boundary condition defined on a non-existent marker %s."
    Space(MeshSharedPtr mesh, Shapeset* shapeset, EssentialBCs* essential_bcs);
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;
    ~Space() override;

    /// Sets the default shapeset when none is given, builds the edge projection matrix and, when
    /// `assign_dofs`, gives every element the order `p_init` and numbers the space.
    virtual void init(Shapeset* shapeset, int p_init, bool assign_dofs) = 0;

    virtual SpaceType get_type() const = 0;

    /// Fills `al` with the vertex, edge and bubble functions of the element.
    /// @throws Exceptions::Exception "Uninitialized element order in
    /// get_element_assembly_list(id = #%d)." and the state-check messages
    virtual void get_element_assembly_list(Element* e, AsmList* al) const;
    /// The same list without the state check, for a caller that checked the space once before
    /// asking for the lists of many elements (an assembly checks its spaces when it starts).
    /// @throws Exceptions::Exception "Uninitialized element order in
    /// get_element_assembly_list(id = #%d)."
    virtual void get_element_assembly_list_unchecked(Element* e, AsmList* al) const;

    /// @return how many of the last entries of the element's assembly list are its bubble
    /// functions: DOFs of the element's interior, shared with no other element.
    int get_bubble_count(const Element* e) const;

    /// @return the order of the space along edge `edge` of `e` (0 outside the tables).
    virtual int get_edge_order(Element* e, int edge) const;
    /// @return the largest of the element's orders (both directions of a quadrilateral) and the
    /// orders of its edges (get_edge_order): the order of the element's shape functions. Read
    /// from the table the numbering builds, computed where the table has no entry.
    int get_function_order(Element* e) const;

    /// Takes a shapeset of the space's kind; a clone is owned by the space, the shapeset itself
    /// is only used.
    /// @throws Exceptions::Exception "Wrong shapeset type in ...::set_shapeset()"
    virtual void set_shapeset(Shapeset* shapeset, bool clone = false) = 0;

    /// Forwards to `store_element_order`.
    virtual void set_element_order(int id, int order, int order_v = -1);

    /// Numbers the DOFs from `first_dof`, computes the Dirichlet lift and the hanging-node
    /// constraints. A space numbered before from the same `first_dof` whose mesh, orders and
    /// essential conditions (their set's revision) are unchanged keeps its numbering and only
    /// computes the lift and the constraints anew (as `update_essential_bc_values`), as every
    /// step of a transient solve on one space asks.
    /// @return the number of DOFs; 0 (and nothing done) when no order was ever set
    /// @throws Exceptions::ValueException "first_dof" for a negative start
    virtual int assign_dofs(int first_dof = 0);

    /// @return the order + 1 coefficients of the Dirichlet lift of condition `bc` along the edge
    /// at `pos` for an edge of order `order`.
    virtual std::unique_ptr<Scalar[]> get_bc_projection(EdgePosition* pos, int order,
                                                        EssentialBoundaryCondition<Scalar>* bc) = 0;

    /// Makes this space a numbered copy of `space` on `new_mesh` (a copy of the other space's mesh
    /// unless both meshes have the same sequence number, in which case the mesh is shared).
    virtual void copy(SpaceSharedPtr<Scalar> space, MeshSharedPtr new_mesh);

    /// Stores the order of element `id`. A quadrilateral order below 32 is packed with the
    /// vertical order `order_v` (or `order` when -1), except in L2 spaces, which store what they
    /// are given. Takes a new sequence number.
    /// @throws Exceptions::Exception for an order outside the shapeset's range and, from the
    /// mesh, for an unknown element id
    virtual void store_element_order(int id, int order, int order_v = -1);

    /// @return the order of `edge` as its (up to two) elements see it: the smaller of the two,
    /// ignoring a side of order 0.
    virtual int edge_node_order(Node* edge) const;

    // --- orders -------------------------------------------------------------------------------

    /// Gives every active element of a user element marker (`VOSMEK_ANY`: all) the order
    /// (order, order).
    void set_uniform_order(int order, const std::string& marker = VOSMEK_ANY);
    /// As `set_uniform_order` with an internal marker (`VOSMEK_ANY_INT`: all).
    void apply_uniform_order(int order, int marker);
    /// @return the stored order (packed for quadrilaterals), -1 when not set.
    int get_element_order(int id) const;
    /// Gives every active element of `mesh` the order of its parent element `parents[id]` in
    /// this space (a triangle under a quadrilateral takes the larger direction).
    void inherit_orders(MeshSharedPtr mesh, const std::vector<int>& parents);
    /// Stores `order` clamped to the space's range on `e`, or on all active descendants of `e`.
    void set_order_recursively(Element* e, int order);

    // --- numbering and queries ----------------------------------------------------------------

    /// Numbers the spaces one after another. @return the total number of DOFs
    static int assign_dofs(const std::vector<SpaceSharedPtr<Scalar>>& spaces);
    /// @return the number of DOFs (after the state check).
    int get_num_dofs() const;
    /// @return the total number of DOFs of the spaces (each after its state check).
    static int get_num_dofs(const std::vector<SpaceSharedPtr<Scalar>>& spaces);

    /// Sets the time of the spaces' conditions and recomputes their lifts (and the hanging
    /// vertices that read them).
    static void update_essential_bc_values(const std::vector<SpaceSharedPtr<Scalar>>& spaces,
                                           double time);
    /// Recomputes this space's Dirichlet lift from its conditions.
    void update_essential_bc_values();

    /// @return whether neither the orders nor the mesh changed since the last numbering.
    bool is_up_to_date() const;
    /// @return whether numbering from `first_dof` would give the last numbering again: up to
    /// date, numbered from `first_dof` by the same class, with the same shapeset and the same
    /// essential conditions where they hold.
    bool numbering_is_current(int first_dof) const;

    /// A number that tells numberings apart within the process: a numbering done anew takes a
    /// new one, while a numbering kept (see `assign_dofs`) and lift updates keep it; 0 before the
    /// first numbering.
    std::uint64_t get_numbering_id() const { return numbering_id; }
    /// Whether the assembly list of the active element `e` of a numbered space follows from the
    /// numbering alone: none of its vertices and edges is fixed by the Dirichlet lift or
    /// constrained by a larger neighbour, so that lift updates leave its functions, DOFs and
    /// coefficients as they are until the space is numbered anew.
    bool assembly_list_is_fixed(const Element* e) const;

    int get_seq() const { return seq; }
    MeshSharedPtr get_mesh() const { return mesh; }
    Shapeset* get_shapeset() const { return shapeset; }
    EssentialBCs* get_essential_bcs() const { return essential_bcs; }
    int get_first_dof() const { return first_dof; }
    int get_vertex_functions_count() const { return vertex_function_count; }
    int get_edge_functions_count() const { return edge_function_count; }
    int get_bubble_functions_count() const { return bubble_function_count; }

    /// @throws Exceptions::Exception "Mesh not present in Space." and "Space is not up to date."
    bool isOkay() const override;
    std::string getClassName() const override { return "Space"; }

    /// Fills `al` with the functions of element `e` that do not vanish on edge `edge`.
    void get_boundary_assembly_list(Element* e, int edge, AsmList* al) const;

    /// Frees the node and element tables and the lift data.
    void free_tables();

    // --- files --------------------------------------------------------------------------------

    /// Writes the space type and the element data as one BSON document.
    /// @throws the state-check messages for a space that is not numbered and current
    void save_bson(const char* filename) const;
    /// Reads a space written by `save_bson` for `mesh` and numbers it.
    /// @throws Exceptions::IOException (read) when the file cannot be opened or read, or is no
    ///         regular file; Exceptions::SpaceLoadFailureException naming the file when it holds
    ///         no space document (garbage, a cut-off file); Exceptions::Exception (see the texts)
    static SpaceSharedPtr<Scalar> load_bson(const char* filename, MeshSharedPtr mesh,
                                            EssentialBCs* essential_bcs = nullptr,
                                            Shapeset* shapeset = nullptr);
    /// @return a new space of `type` on `mesh` without orders.
    static SpaceSharedPtr<Scalar> create_empty_space(SpaceType type, MeshSharedPtr mesh,
                                                     Shapeset* shapeset);

    /// Element data by element id, valid up to the table's size. Assembly and adaptivity read the
    /// orders and clear the changed flags here.
    std::vector<SpaceElementData> edata;
    /// Node data by node id.
    std::vector<SpaceNodeData> ndata;
    /// Whether any edge of the numbering holds functions of its own (a Dirichlet edge included)
    /// or is tied to another edge: without one (a space of the lowest order without hanging
    /// edges) an element's assembly list is that of its vertices and bubbles alone.
    bool edges_hold_functions = true;

protected:
    virtual void grow_tables();
    virtual void reset_dofs();
    virtual void assign_vertex_dofs() = 0;
    virtual void assign_edge_dofs() = 0;
    virtual void assign_bubble_dofs() = 0;
    virtual void get_vertex_assembly_list(Element* e, int iv, AsmList* al) const = 0;
    virtual void get_edge_assembly_list(Element* e, int ie, AsmList* al) const = 0;
    /// The bubble functions of `e`, after the state check.
    virtual void get_bubble_assembly_list(Element* e, AsmList* al) const;
    /// Ties hanging nodes to their constraining edges; nothing here.
    virtual void build_constraints() {}
    virtual void after_assign() {}

    /// The bubble functions of `e`, without the state check.
    void get_bubble_assembly_list_unchecked(Element* e, AsmList* al) const;

    /// Numbers the bubbles of every active element in id order.
    void assign_bubble_dofs_generic();
    /// Numbers the edges of a vector space in node id order (`n` = edge order + 1).
    void assign_vector_edge_dofs();
    /// The edge list of a space whose edge functions start at order `first_order`.
    void get_edge_assembly_list_generic(Element* e, int ie, AsmList* al, int first_order) const;

    /// Whether the edge node carries DOFs (it is not a hanging edge).
    bool edge_carries_dofs(Node* en) const;
    /// Whether the space has a condition for the user marker of the boundary edge node.
    bool edge_has_condition(Node* en) const;

    /// Builds and Cholesky-factorises the mass matrix of the edge functions of orders nv and up
    /// along one reference edge; the lift solves with it.
    void build_projection_matrix(int nv);

    /// Evaluates the condition's value at parameter t in [0, 1] of the edge at `pos`.
    Scalar boundary_value(EdgePosition* pos, EssentialBoundaryCondition<Scalar>* bc,
                          double t) const;

    /// Frees every lift array and merged base list.
    void release_bc_data();

    /// Takes a new sequence number from the process-wide counter.
    void take_new_seq();

    /// @throws Exceptions::Exception when `order` is outside what the shapeset offers for `e`
    void check_element_order(Element* e, int order) const;

    /// Whether this kind stores quadrilateral orders as given (L2 kinds).
    bool stores_orders_unpacked() const;

    /// Finds the element edges the lift visits (those of active elements with both vertices on
    /// the boundary), in element and edge order; the numbering does it once for the lifts of
    /// every later update on the same mesh.
    void find_lift_edges();
    /// Computes the lift arrays of every Dirichlet edge among the lift edges and the value of the
    /// point condition, dropping those of the last computation.
    void calculate_lift();
    /// Under the conditions' corner rule nearest_zero, the value nearest to 0 that the edges
    /// meeting at each vertex give it, for every vertex of a Dirichlet edge (corner_values).
    void find_corner_values();
    /// The lift's value at a vertex of a Dirichlet edge whose condition gives `value` there: the
    /// vertex's corner value where one was found, else `value`.
    Scalar vertex_lift_value(int vertex, Scalar value) const
    {
        const auto corner = corner_values.find(vertex);
        return corner == corner_values.end() ? value : corner->second;
    }
    /// @return the id of the vertex node that the conditions' point condition holds (the
    /// unconstrained vertex of an active element nearest to the point), -1 without one or
    /// outside H1 spaces.
    int find_point_vertex() const;
    /// The order get_function_order reports, from the element and edge orders.
    int compute_function_order(Element* e) const;
    /// Fills the function orders of the active elements; the numbering calls it once the orders
    /// and the constrained edges are settled.
    void store_function_orders();
    /// Sets edges_hold_functions from the numbering's edge entries; called with
    /// store_function_orders.
    void find_edge_functions();
    /// The edge step of the lift computation.
    void update_edge_bc(Element* e, EdgePosition* pos);

    /// Replaces the shapeset by a clone of `shapeset`, owned by the space, after the kind's
    /// check; used by `copy`.
    void take_shapeset(Shapeset* shapeset, bool clone);

    /// Checks that each condition's markers are boundary markers of the mesh.
    void check_bc_markers(const char* message) const;

    // --- hanging-node constraints -------------------------------------------------------------

    struct EdgeConstraint {
        Node* node;
        int part;
        int ori;
        double lo, hi;
    };

    /// Walks the element trees and records the constrained edges (and, with `vertex_lists`, the
    /// base lists of the hanging vertices).
    void build_constraints_generic(bool vertex_lists);
    void constrain_element(Element* e, EdgeConstraint* ei[4], bool vertex_lists);
    static Node* mid_edge_vertex(Element* e, int i, int j);
    /// The merged list of two vertex lists with the edge block reserved; its length and where the
    /// edge block goes.
    BaseTerm* merge_base_lists(const BaseTerm* l1, int n1, const BaseTerm* l2, int n2, Node* edge,
                               int& ncomponents, int& edge_dofs_index);

    int ndof = 0;
    Shapeset* shapeset = nullptr;
    /// The shapeset the space created or cloned; null when it only uses one.
    std::unique_ptr<Shapeset> owned_shapeset;
    EssentialBCs* essential_bcs = nullptr;
    MeshSharedPtr mesh;
    int vertex_function_count = 0;
    int edge_function_count = 0;
    int bubble_function_count = 0;
    int first_dof = 0;
    int next_dof = 0;
    int seq = -1;
    int seq_assigned = -1;
    int mesh_seq = -1;
    /// The class that numbered (a constructor numbers as its own class, before a derived class
    /// has its numbering in place), the shapeset, the essential conditions and their revision at
    /// the last numbering.
    const std::type_info* assigned_type = nullptr;
    const Shapeset* assigned_shapeset = nullptr;
    const EssentialBCs* assigned_bcs = nullptr;
    std::uint64_t assigned_bcs_revision = 0;
    std::uint64_t numbering_id = 0;
    /// The vertex node held by the point condition, -1 without one; and the value its lift
    /// points to.
    int point_vertex = -1;
    Scalar point_value = Scalar(0);

    /// Cholesky factor of the edge mass matrix (below the diagonal) and its diagonal.
    std::vector<std::vector<double>> proj_mat;
    std::vector<double*> proj_mat_rows;
    std::vector<double> chol_p;

    /// Every lift array of the last lift computation.
    std::vector<std::unique_ptr<Scalar[]>> bc_data_projections;
    /// The element edges the lift visits (element id, edge index), as find_lift_edges found them.
    std::vector<std::pair<int, int>> lift_edges;
    /// The vertex values the corner rule chose in the last lift computation, by node id.
    std::unordered_map<int, Scalar> corner_values;
    /// Every merged base list of the last constraint pass.
    std::vector<std::unique_ptr<BaseTerm[]>> bc_data_base_components;

private:
    void common_init();
    void copy_changed_flags_from(const Space& other);

    friend class ReferenceSpaceCreator;
};

extern template class Space<double>;

} // namespace Vosmek::Vosmek2D
