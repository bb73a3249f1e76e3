#pragma once

#include "common/mixins.h"
#include "mesh/array.h"
#include "mesh/element.h"
#include "mesh/hash.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Vosmek::Vosmek2D
{

class ElementLocationGrid;

/// The any-marker of the refinement operations and of boundary conditions: all markers.
inline const std::string VOSMEK_ANY = "-1234";
/// Internal markers compare against this value of the any-marker.
constexpr int VOSMEK_ANY_INT = -1234;

/// A mesh of triangles and quadrilaterals: base elements, a refinement tree under each, and the
/// vertex and edge nodes the elements share.
///
/// Meshes are held through `MeshSharedPtr`. Copying is explicit (`copy`, `copy_base`). The
/// sequence number `get_seq` changes with every change of the mesh, so that caches built on it
/// (spaces, the point-location grid, marker areas) know when to rebuild.
///
/// The records and counters are public so that the readers and the mesh generator can fill a mesh
/// directly; everything else goes through the operations below.
class Mesh : public HashTable, public Vosmek::Mixins::StateQueryable
{
public:
    /// User marker names to internal integers (from 1), for element or boundary markers.
    class MarkersConversion
    {
    public:
        struct IntValid {
            int marker;
            bool valid;
        };
        struct StringValid {
            std::string marker;
            bool valid;
        };

        virtual ~MarkersConversion() = default;
        /// 0 for element markers, 1 for boundary markers.
        virtual int get_type() const = 0;

        /// The internal marker of `user`, a new one when the name is unknown.
        int insert_marker(const std::string& user);
        /// The internal marker of `user`; -999 and not valid when unknown.
        IntValid get_internal_marker(const std::string& user) const;
        /// The user marker of `internal`; "-999" and not valid when unknown.
        StringValid get_user_marker(int internal) const;

        /// Empties both maps; `min_marker_unused` stays.
        void clear();

        int min_marker_unused = 1;
        std::map<int, std::string> conversion_table;
        std::map<std::string, int> conversion_table_inverse;
    };

    class ElementMarkersConversion : public MarkersConversion
    {
    public:
        int get_type() const override { return 0; }
    };

    class BoundaryMarkersConversion : public MarkersConversion
    {
    public:
        int get_type() const override { return 1; }
    };

    /// Makes the uniformly refined reference mesh that adaptivity solves on.
    class ReferenceMeshCreator
    {
    public:
        /// @param coarse the mesh to refine @param refinement the refinement code for every element
        explicit ReferenceMeshCreator(std::shared_ptr<Mesh> coarse, int refinement = 0);
        virtual ~ReferenceMeshCreator() = default;
        /// A new mesh: a copy of the coarse mesh with every element refined once.
        virtual std::shared_ptr<Mesh> create_ref_mesh();

    private:
        std::shared_ptr<Mesh> coarse_mesh;
        int refinement;
    };

    /// Cached total area of one element marker.
    struct MarkerArea {
        double area;
        int seq; ///< the mesh's `seq` when the area was computed
    };

    /// An empty mesh with a new sequence number.
    Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() override;

    bool isOkay() const override;
    std::string getClassName() const override { return "Mesh"; }

    // --- counts and lookups -------------------------------------------------------------------

    int get_num_base_elements() const;
    /// Used slots among the base identifiers.
    int get_num_used_base_elements() const;
    int get_num_active_elements() const;
    /// Used elements, active and refined.
    int get_num_elements() const;
    /// One past the largest element identifier handed out.
    int get_max_element_id() const;
    /// Used vertex nodes.
    int get_num_vertex_nodes() const;

    int get_seq() const { return seq; }
    /// Gives the mesh a new sequence number (loaders and generators that fill it directly).
    void renew_seq();

    /// @throws Exception "Invalid element ID %d, current range:[0; %d]" outside the handed-out
    /// identifiers. The slot may be unused.
    Element* get_element(int id) const;
    Element* get_element_fast(int id) const { return elements.get(id); }

    ElementMarkersConversion& get_element_markers_conversion()
    {
        return element_markers_conversion;
    }
    BoundaryMarkersConversion& get_boundary_markers_conversion()
    {
        return boundary_markers_conversion;
    }
    const ElementMarkersConversion& get_element_markers_conversion() const
    {
        return element_markers_conversion;
    }
    const BoundaryMarkersConversion& get_boundary_markers_conversion() const
    {
        return boundary_markers_conversion;
    }

    /// Fills `bottom_left_*` and `top_right_*` from the used vertex nodes.
    void calc_bounding_box();

    /// Total (precise) area of the active elements of an internal element marker; cached per `seq`.
    double get_marker_area(int marker);

    /// Makes the node table ready for a mesh of about `size` nodes (a power of two).
    void init(int size = 32768) { HashTable::init(size); }

    /// Whether three points lie on one line (relative tolerance ten machine epsilons).
    static bool are_collinear(double ax, double ay, double bx, double by, double cx, double cy);
    /// Whether the turn from vector a to vector b is counter-clockwise.
    static bool is_ccw_turn(double a1, double a2, double b1, double b2);

    // --- construction, checks and copies ------------------------------------------------------

    /// Releases the contents; the counters stay for the next filler to set.
    void free();

    /// A new triangle on three vertex nodes in counter-clockwise order.
    /// @param cm its curved map or null; the element takes ownership
    /// @param id the identifier wanted, or -1
    /// @throws MeshLoadFailureException for identical vertices or vertices on one axis line
    Element* create_triangle(int marker, Node* v0, Node* v1, Node* v2, CurvMap* cm, int id = -1);
    /// A new quadrilateral; as `create_triangle`.
    Element* create_quad(int marker, Node* v0, Node* v1, Node* v2, Node* v3, CurvMap* cm,
                         int id = -1);

    /// Checks every active element for orientation and a positive Jacobian.
    /// @throws MeshLoadFailureException "Element #%d is concave or badly oriented in
    /// initial_single_check()." on the first bad element
    void initial_single_check();

    /// Makes this mesh an independent duplicate of `source`, refinements and curves included.
    /// The copy keeps the source's sequence number.
    void copy(const std::shared_ptr<const Mesh>& source);
    /// Makes this mesh a duplicate of the base mesh of `source` (no refinements).
    void copy_base(const std::shared_ptr<const Mesh>& source);

    // --- refinement ---------------------------------------------------------------------------

    /// The deepest refinement level (base elements are level 0) that traversal, neighbour search
    /// and sub-element transforms handle exactly.
    static constexpr int max_refinement_level = 127;

    /// Splits the active element `e` by `refinement` (quadrilaterals: 0 four sons, 1 horizontal
    /// cut, 2 vertical cut; triangles: 3 three quadrilaterals, anything else four triangles).
    /// @throws Exceptions::ValueException when the sons would lie deeper than
    ///         `max_refinement_level`; the mesh is left unchanged
    void refine_element(Element* e, int refinement);
    /// `refine_element` by identifier; -1 does nothing.
    void refine_element_id(int id, int refinement = 0);
    /// Refines every active element once.
    void refine_all_elements(int refinement = 0, bool mark_as_initial = false);
    /// Refines `depth` times towards the edges of a boundary marker (`VOSMEK_ANY`: every marker).
    void refine_towards_boundary(const std::string& marker, int depth = 1, bool aniso = true,
                                 bool mark_as_initial = false);
    /// Refines `depth` times the elements of the given area markers (`VOSMEK_ANY`: all).
    void refine_in_areas(const std::vector<std::string>& markers, int depth = 1, int refinement = 0,
                         bool mark_as_initial = false);
    void refine_in_area(const std::string& marker, int depth = 1, int refinement = 0,
                        bool mark_as_initial = false);
    /// Merges the subtree under element `id` back into that element.
    void unrefine_element_id(int id);
    /// Refines until no edge carries more than `n` levels of hanging nodes; with n <= 0 the last
    /// hanging nodes are closed by extra splits and the mesh is renumbered as a new base mesh.
    /// @return for every element identifier, the identifier of the element it descends from
    std::vector<int> regularize(int n);
    /// Levels of hanging vertices on the edge between vertices a and b.
    int get_edge_degree(int a, int b) const;

    // --- point location -----------------------------------------------------------------------

    /// The used active element containing (x, y), or null. Thread-safe; the search grid is
    /// rebuilt after every change of the mesh.
    Element* find_element_at_point(double x, double y);

    // --- data ---------------------------------------------------------------------------------

    std::unique_ptr<ElementLocationGrid> location_grid;
    std::map<int, MarkerArea> marker_areas;

    int nbase = 0;    ///< base elements
    int ntopvert = 0; ///< vertices as read
    int ninitial = 0; ///< element identifier bound recorded as the initial mesh
    int nactive = 0;  ///< active elements

    ElementMarkersConversion element_markers_conversion;
    BoundaryMarkersConversion boundary_markers_conversion;

    Array<Element> elements;
    int seq;

    double bottom_left_x = 0, bottom_left_y = 0, top_right_x = 0, top_right_y = 0;

    /// (element identifier, refinement code) in the order performed; -1 records an unrefinement.
    std::vector<std::pair<int, int>> refinements;

private:
    void check_not_null(const char* method) const;
    Element* add_element_slot(int id);
    void check_new_element(Element* e) const;
    void finish_new_element(Element* e);
    /// The element shared by `create_triangle` and `create_quad` (`vertices[3]` null for a
    /// triangle) in slot `id`, or a new one for -1.
    Element* create_element(int marker, const std::array<Node*, 4>& vertices, unsigned nvert,
                            std::unique_ptr<CurvMap> cm, int id);

    void refine_triangle_to_triangles(Element* e);
    void refine_quad(Element* e, int refinement);
    void refine_triangle_to_quads(Element* e);
    /// The vertex nodes at the mid-points of the edges of the triangle `e`, made when missing.
    void triangle_mid_nodes(const Element* e, Node** mid);
    void unrefine_element_internal(Element* e);
    int boundary_refinement_code(Element* e, int marker, const std::vector<char>& flagged,
                                 bool aniso) const;

    void close_hanging_nodes(Element* e, std::vector<int>& parents);
    void close_triangle(Element* e, const int* degrees, std::vector<int>& parents);
    void close_quad(Element* e, const int* degrees, std::vector<int>& parents);
    void compact_after_closure(std::vector<int>& parents);
    void inherit_parents(Element* e, std::vector<int>& parents) const;
    /// `refine_element_id` of e, its sons descending from what e descends from.
    void refine_and_inherit(Element* e, int refinement, std::vector<int>& parents);

    std::mutex location_grid_mutex;
};

using MeshSharedPtr = std::shared_ptr<Mesh>;

} // namespace Vosmek::Vosmek2D
