// Mesh records, storage, construction, checks and copies.

#include "common/exceptions.h"
#include "exception_message.h"
#include "mesh/array.h"
#include "mesh/hash.h"
#include "mesh/mesh.h"
#include "mesh_builder.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <tuple>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::Testing;

namespace
{

using Vosmek::Vosmek2D::Testing::message_of;

// Identifiers 0 to 9 are handed out in order. Removing item 7 keeps its record readable with used
// cleared, the item count drops to 9, and the next add() hands out 7 again before extending the
// array.
TEST(PagedArray, ReusesFreedIdentifiersUnlessAppendOnly)
{
    Vosmek::Array<Element> a;
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(a.add()->id, i);
    a.remove(7);
    EXPECT_FALSE(a.get(7)->used);
    EXPECT_EQ(a.get_num_items(), 9);
    Element* again = a.add();
    EXPECT_EQ(again->id, 7);
    EXPECT_TRUE(again->used);
    a.remove(7);
    // Slot 7 has just been freed again, so an ordinary add() would return it. Append-only mode
    // passes over it and gives 10, the first identifier never used.
    a.set_append_only(true);
    EXPECT_EQ(a.add()->id, 10);
}

TEST(PagedArray, GrowsByWholePagesAndItemsNeverMove)
{
    Vosmek::Array<Node> a;
    Node* first = a.add();
    // With the first item this makes 256, identifiers 0 to 255, which exactly fill one page. The
    // next add() gets 256 and opens the second page.
    for (int i = 1; i < 256; i++)
        a.add();
    EXPECT_EQ(a.get_num_pages(), 1u);
    Node* item = a.add();
    EXPECT_EQ(item->id, 256);
    EXPECT_EQ(a.get_num_pages(), 2u);
    // Mesh records point at each other by address, so growth must add pages and leave existing
    // items where they are.
    EXPECT_EQ(a.get(0), first);
}

TEST(PagedArray, SkippedSlotsKeepTheNumbering)
{
    Vosmek::Array<Element> a;
    a.add();
    // The skipped slot takes identifier 1 and stays unused, so the next item gets 2. Unlike a
    // removed item, a skipped slot still counts in get_num_items(), which is why 3 is expected
    // although only two items were added.
    a.skip_slot();
    EXPECT_EQ(a.add()->id, 2);
    EXPECT_FALSE(a.get(1)->used);
    EXPECT_EQ(a.get_size(), 3);
    EXPECT_EQ(a.get_num_items(), 3);
}

TEST(NodeTable, SizeMustBeAPowerOfTwo)
{
    HashTable table;
    EXPECT_EQ(message_of([&] { table.init(1000); }), "Parameter 'size' must be a power of two.");
    EXPECT_NO_THROW(table.init(32768));
}

TEST(NodeTable, VertexNodesAreUniqueByTheirParents)
{
    // Only vertices 0 to 3 belong to the element. Vertices 4 to 9 exist just to serve as parents.
    MeshSharedPtr mesh =
        build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1}},
                   {{0, 1, 2, 3}});
    // The first call creates the node halfway between its parents: (2, 1) and (4, 1) give (3, 1).
    // The second finds the same node, because the pair is stored with the smaller identifier in p1
    // whatever the order of the arguments.
    Node* a = mesh->get_vertex_node(5, 9);
    Node* b = mesh->get_vertex_node(9, 5);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->p1, 5);
    EXPECT_EQ(a->p2, 9);
    EXPECT_DOUBLE_EQ(a->x, 3.0);
    EXPECT_DOUBLE_EQ(a->y, 1.0);
    // The peek methods look up without creating. Vertex and edge nodes are looked up separately,
    // so the vertex node filed under 5 and 9 does not answer a search for an edge node.
    EXPECT_EQ(mesh->peek_vertex_node(9, 5), a);
    EXPECT_EQ(mesh->peek_edge_node(5, 9), nullptr);
}

/// Every node filed in the tables is found under its parents, and pairs of vertices that name no
/// node find none.
void expect_all_nodes_found(const Mesh& mesh)
{
    // The type is part of the key because one pair of parents may name both an edge node and a
    // vertex node.
    std::set<std::tuple<int, int, unsigned>> filed;
    std::vector<int> vertices;
    for (int id = 0; id < mesh.get_max_node_id(); id++) {
        Node* n = mesh.get_node(id);
        if (!n->used)
            continue;
        if (n->type == VOSMEK_TYPE_VERTEX)
            vertices.push_back(id);
        // A negative p1 means the node has no parents to be found under. It is still collected as
        // a vertex above, since it can be a parent of others.
        if (n->p1 < 0)
            continue;
        filed.emplace(n->p1, n->p2, static_cast<unsigned>(n->type));
        if (n->type == VOSMEK_TYPE_EDGE)
            EXPECT_EQ(mesh.peek_edge_node(n->p1, n->p2), n) << "edge node " << id;
        else
            EXPECT_EQ(mesh.peek_vertex_node(n->p1, n->p2), n) << "vertex node " << id;
    }
    // The strides 37 and 29 sample the pairs. Seven refinements of one quadrilateral give 129 *
    // 129 = 16641 vertices, or about 138 million pairs, too many to try in full.
    for (std::size_t i = 0; i < vertices.size(); i += 37)
        for (std::size_t j = i + 1; j < vertices.size(); j += 29) {
            // Identifiers were collected in ascending order and j > i, so a < b, which matches the
            // p1, p2 order of the keys in the set. The edge lookup below passes them reversed so
            // that both argument orders are covered.
            const int a = vertices[i], b = vertices[j];
            EXPECT_EQ(mesh.peek_edge_node(b, a) != nullptr,
                      filed.count({a, b, VOSMEK_TYPE_EDGE}) > 0)
                << "edge " << a << "-" << b;
            EXPECT_EQ(mesh.peek_vertex_node(a, b) != nullptr,
                      filed.count({a, b, VOSMEK_TYPE_VERTEX}) > 0)
                << "vertex " << a << "-" << b;
        }
}

TEST(NodeTable, NodesAreFoundAsTheMeshGrows)
{
    for (bool triangles : {false, true}) {
        SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
        MeshSharedPtr mesh = triangles
                                 ? build_mesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}})
                                 : build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}});
        // The triangle run uses refinement 3 in its first round only; the other rounds, and the
        // whole quadrilateral run, use 0.
        for (int k = 0; k < 7; k++)
            mesh->refine_all_elements(/* refinement = */ triangles && k == 0 ? 3 : 0);
        expect_all_nodes_found(*mesh);

        // A copy finds them too; releasing sons leaves the others findable.
        auto copy = std::make_shared<Mesh>();
        copy->copy(mesh);
        expect_all_nodes_found(*copy);
        for (int id = 0; id < copy->get_max_element_id(); id++) {
            Element* e = copy->get_element(id);
            // Selects refined elements whose first son is refined and whose first grandson is
            // active, so the release starts two levels above the finest elements. The active flag
            // is tested before sons is read, because sons is meaningful only for refined elements.
            if (e->used && !e->active && e->sons[0] != nullptr && e->sons[0]->sons[0] != nullptr &&
                e->sons[0]->sons[0]->active)
                copy->unrefine_element_id(id);
        }
        expect_all_nodes_found(*copy);
    }
}

TEST(NodeTable, MissingParentVertexIsRejectedNotRead)
{
    MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}});
    // One past the last identifier, so the valid range is half open and the message prints this
    // value as its excluded end.
    int size = mesh->get_max_node_id();
    EXPECT_EQ(message_of([&] { mesh->get_vertex_node(1, size + 40); }),
              "Vertex " + std::to_string(size + 40) +
                  " does not exist (vertex identifiers range [0; " + std::to_string(size) + ")).");
    EXPECT_NE(message_of([&] { mesh->get_vertex_node(-3, 1); }), "");
    // An edge node is no parent of a vertex.
    Node* edge = mesh->peek_edge_node(0, 1);
    ASSERT_NE(edge, nullptr);
    // rfind with position 0 returns 0 only if the message starts with this text, so whatever
    // follows the prefix is not compared.
    EXPECT_EQ(
        message_of([&] { mesh->get_vertex_node(0, edge->id); })
            .rfind("Failed assertion: nodes[p1].type == VOSMEK_TYPE_VERTEX && nodes[p2].type == "
                   "VOSMEK_TYPE_VERTEX in hash",
                   0),
        0u);
}

TEST(NodeRecords, ThirdElementOnAnEdgeHasNoSlot)
{
    // The unit square is cut along the diagonal from vertex 1 to vertex 2. Both elements register
    // with that edge node and take its two slots, so one more reference must fail.
    MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 1, 2}, {1, 3, 2}});
    Node* shared = mesh->peek_edge_node(1, 2);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(message_of([&] { shared->ref_element(mesh->get_element(0)); }),
              "No free slot 'elem'");
    EXPECT_EQ(message_of([&] {
                  shared->is_constrained_vertex();
              }).rfind("Failed assertion: type == VOSMEK_TYPE_VERTEX in element", 0),
              0u);
    // Edge i of an element starts at its vertex i. For element 0 edge 1 is the shared diagonal,
    // while edge 0 runs from vertex 0 to 1 on the boundary and has no neighbor.
    EXPECT_EQ(mesh->get_element(0)->get_neighbor(1), mesh->get_element(1));
    EXPECT_EQ(mesh->get_element(0)->get_neighbor(0), nullptr);
}

TEST(Markers, ConversionsMapNamesBothWays)
{
    Mesh::BoundaryMarkersConversion conversion;
    EXPECT_EQ(conversion.get_type(), 1);
    // An unknown marker does not throw. It yields a sentinel, -999, with valid set to false, so
    // callers have to test valid before using the marker.
    auto unknown = conversion.get_user_marker(42);
    EXPECT_EQ(unknown.marker, "-999");
    EXPECT_FALSE(unknown.valid);
    // This name is accepted although nothing has been inserted yet, and it maps to the number it
    // spells.
    auto reserved = conversion.get_internal_marker("-54125631");
    EXPECT_EQ(reserved.marker, -54125631);
    EXPECT_TRUE(reserved.valid);
    // Numbering starts at 1, and inserting a known name returns its existing number instead of
    // taking a new one.
    EXPECT_EQ(conversion.insert_marker("inlet"), 1);
    EXPECT_EQ(conversion.insert_marker("wall"), 2);
    EXPECT_EQ(conversion.insert_marker("inlet"), 1);
    EXPECT_EQ(conversion.get_internal_marker("wall").marker, 2);
    EXPECT_EQ(conversion.get_internal_marker("nothing").marker, -999);
    EXPECT_FALSE(conversion.get_internal_marker("nothing").valid);
    // Clearing does not restart the numbering: after 1 and 2 the next new name gets 3, so numbers
    // handed out earlier are not issued again.
    conversion.clear();
    EXPECT_EQ(conversion.insert_marker("again"), 3);
}

TEST(MeshCounts, VertexNodesAreCountedAfterReleases)
{
    MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}});
    EXPECT_EQ(mesh->get_num_vertex_nodes(), 4);
    // Refinement adds four edge midpoints and one centre to the four corners, 9 in all. Unrefining
    // must release those five again.
    mesh->refine_element_id(0, 0);
    EXPECT_EQ(mesh->get_num_vertex_nodes(), 9);
    mesh->unrefine_element_id(0);
    EXPECT_EQ(mesh->get_num_vertex_nodes(), 4);
    EXPECT_EQ(mesh->get_num_active_elements(), 1);
    // The sons took identifiers 1 to 4. Their slots outlive the unrefinement, so the printed bound
    // stays 5 although one element is left.
    EXPECT_EQ(message_of([&] { mesh->get_element(5); }),
              "Invalid element ID 5, current range:[0; 5]");
    EXPECT_EQ(message_of([&] { mesh->get_element(-1); }),
              "Invalid element ID -1, current range:[0; 5]");
    EXPECT_TRUE(mesh->isOkay());
    EXPECT_EQ(mesh->getClassName(), "Mesh");
    EXPECT_FALSE(Mesh().isOkay());
}

TEST(MeshCounts, MarkerAreaIsCachedPerSequenceNumber)
{
    // The rectangle is 2 by 1 with area 2, and the right triangle beside it has legs of 1 and area
    // 0.5.
    MeshSharedPtr mesh = build_mesh({{0, 0}, {2, 0}, {2, 1}, {0, 1}, {3, 0}},
                                    {{0, 1, 2, 3}, {1, 4, 2}}, {}, {}, {"a", "b"});
    int a = mesh->get_element_markers_conversion().get_internal_marker("a").marker;
    int b = mesh->get_element_markers_conversion().get_internal_marker("b").marker;
    EXPECT_DOUBLE_EQ(mesh->get_marker_area(a), 2.0);
    EXPECT_DOUBLE_EQ(mesh->get_marker_area(b), 0.5);
    // A vertex moved behind the mesh's back is not seen while the mesh keeps its state...
    mesh->get_node(3)->x = -1.0;
    EXPECT_DOUBLE_EQ(mesh->get_marker_area(a), 2.0);
    // ...and is after a change.
    mesh->refine_element_id(1, 0);
    // With vertex 3 at (-1, 1) the first element is a trapezoid with parallel sides 2 and 3 and
    // height 1, area 2.5. Refining element 1, which carries the other marker, is enough to renew
    // this value, because the cache depends on the sequence number of the whole mesh.
    EXPECT_DOUBLE_EQ(mesh->get_marker_area(a), 2.5);
    EXPECT_DOUBLE_EQ(mesh->get_marker_area(b), 0.5);
}

TEST(MeshCounts, PreciseAreaOfCurvedElementsAddsTheStrips)
{
    const double pi = std::acos(-1.0);
    MeshSharedPtr mesh = quarter_disc(1);
    int marker = mesh->get_element_markers_conversion().get_internal_marker("area").marker;
    // Straight-sided elements inscribed in the disc would fall short of pi / 4, so this tolerance
    // is met only if the strips between chord and arc are counted. Refinement makes the strips
    // thinner but must leave the sum unchanged.
    EXPECT_NEAR(mesh->get_marker_area(marker), pi / 4, 1e-12);
    mesh->refine_all_elements(0);
    EXPECT_NEAR(mesh->get_marker_area(marker), pi / 4, 1e-12);
}

TEST(MeshStatics, CollinearityAndTurns)
{
    EXPECT_TRUE(Mesh::are_collinear(0, 0, 1, 1, 3, 3));
    // The cross product here is 1 * 3.0001 - 1 * 3 = 0.0001, which is already enough to count as
    // not collinear.
    EXPECT_FALSE(Mesh::are_collinear(0, 0, 1, 1, 3, 3.0001));
    // The arguments are two direction vectors. Turning from (1, 0) to (0, 1) is counter-clockwise,
    // and swapping them reverses the answer.
    EXPECT_TRUE(Mesh::is_ccw_turn(1, 0, 0, 1));
    EXPECT_FALSE(Mesh::is_ccw_turn(0, 1, 1, 0));
}

// One attempt to build a mesh with a single element. An empty message means that the build must
// succeed.
struct CreationCase {
    std::vector<std::array<double, 2>> vertices;
    std::vector<int> element;
    std::string message;
};

class ElementCreation : public ::testing::TestWithParam<CreationCase>
{
};

TEST_P(ElementCreation, RejectsDegenerateElementsWithTheirTexts)
{
    const CreationCase& c = GetParam();
    std::vector<std::array<double, 2>> vertices = c.vertices;
    EXPECT_EQ(message_of([&] { build_mesh(vertices, {c.element}); }), c.message);
}

// Texts are compared in full, and triangles and quadrilaterals word the identical-vertices error
// differently. Element (0, 1, 1) also has equal y-coordinates throughout, yet the identical
// vertices are reported, so that check has to come first. For a quadrilateral three vertices on
// one horizontal line are enough for rejection. The final square is the valid case.
INSTANTIATE_TEST_SUITE_P(
    Texts, ElementCreation,
    ::testing::Values(
        CreationCase{{{0, 0}, {0, 1}, {0, 2}},
                     {0, 1, 2},
                     "Mesh loading failed: Vertices [0, 1, 2] in element 0 share x-coordinates: "
                     "[0.000000, 0.000000, 0.000000]."},
        CreationCase{{{0, 5}, {1, 5}, {3, 5}},
                     {0, 1, 2},
                     "Mesh loading failed: Vertices [0, 1, 2] in element 0 share y-coordinates: "
                     "[5.000000, 5.000000, 5.000000]."},
        CreationCase{
            {{0, 0}, {1, 0}},
            {0, 1, 1},
            "Mesh loading failed: Some of the vertices of element #0 are identical which is "
            "impossible."},
        CreationCase{
            {{0, 0}, {1, 0}, {1, 1}},
            {0, 1, 2, 0},
            "Mesh loading failed: Some of the vertices of element #0 are identical which is "
            "not right."},
        CreationCase{{{0, 0}, {1, 2}, {2, 2}, {3, 2}},
                     {0, 1, 2, 3},
                     "Mesh loading failed: Some of the vertices [0, 1, 2, 3] in element 0 share "
                     "y-coordinates: [0.000000, 2.000000, 2.000000, 2.000000]."},
        CreationCase{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 3}, ""}));

TEST(InitialCheck, ClockwiseAndFoldedElementsFail)
{
    MeshSharedPtr good = build_mesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}});
    EXPECT_NO_THROW(good->initial_single_check());

    // Building accepts the clockwise order; orientation is examined only by the separate
    // initial_single_check() call.
    MeshSharedPtr clockwise = build_mesh({{0, 0}, {0, 1}, {1, 0}}, {{0, 1, 2}});
    EXPECT_EQ(
        message_of([&] { clockwise->initial_single_check(); }),
        "Mesh loading failed: Element #0 is concave or badly oriented in initial_single_check().");

    // Convex at vertex 0, but vertex 2 pulled inside so far that the Jacobian changes sign.
    MeshSharedPtr folded = build_mesh({{0, 0}, {4, 0}, {0.5, 0.5}, {0, 4}}, {{0, 1, 2, 3}});
    // The turn at vertex 0 is 4 * 4 = 16, but at vertex 2, between directions (-3.5, 0.5) and
    // (-0.5, 3.5), it is -12.25 + 0.25 = -12. Testing one corner would therefore not be enough for
    // quadrilaterals.
    EXPECT_EQ(
        message_of([&] { folded->initial_single_check(); }),
        "Mesh loading failed: Element #0 is concave or badly oriented in initial_single_check().");
}

/// Every pointer of the mesh's records lies in the mesh's own storage.
void expect_self_contained(const MeshSharedPtr& mesh, const MeshSharedPtr& other)
{
    // Addresses of unused slots are collected too, so membership shows only that a pointer stays
    // within this mesh's storage, not that its target is in use.
    std::set<const void*> own_elements, own_nodes;
    for (int id = 0; id < mesh->get_max_element_id(); id++)
        own_elements.insert(mesh->get_element(id));
    for (int id = 0; id < mesh->get_max_node_id(); id++)
        own_nodes.insert(mesh->get_node(id));
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element(id);
        if (!e->used)
            continue;
        for (unsigned i = 0; i < e->nvert; i++) {
            EXPECT_TRUE(own_nodes.count(e->vn[i]));
            // Edge nodes are read only for active elements and sons only for refined ones, so the
            // active flag decides which of the two may be followed.
            if (e->active) {
                EXPECT_TRUE(own_nodes.count(e->en[i]));
            }
        }
        if (!e->active) {
            for (Element* son : e->sons) {
                EXPECT_TRUE(son == nullptr || own_elements.count(son));
            }
        }
        EXPECT_TRUE(e->parent == nullptr || own_elements.count(e->parent));
        // A curve record that is not top level refers to an element through its parent pointer.
        // That pointer must have been redirected to this mesh as well.
        if (e->cm != nullptr && !e->cm->top_level) {
            EXPECT_TRUE(own_elements.count(e->cm->parent));
        }
        // Curve records must not be shared between the two meshes, so each one is compared with
        // those of the other mesh over the identifiers both have. A null other skips this
        // comparison.
        if (e->cm != nullptr && other) {
            for (int k = 0; k < mesh->get_max_element_id() && k < other->get_max_element_id();
                 k++) {
                EXPECT_NE(e->cm, other->get_element(k)->cm);
            }
        }
    }
    for (int id = 0; id < mesh->get_max_node_id(); id++) {
        Node* n = mesh->get_node(id);
        if (!n->used)
            continue;
        // The sibling link is an identifier rather than a pointer, with -1 for none, so it is
        // checked for leading to a used node instead of for its address.
        EXPECT_TRUE(n->next_sibling == -1 || mesh->get_node(n->next_sibling)->used);
        if (n->type == VOSMEK_TYPE_EDGE) {
            for (Element* e : n->elem) {
                EXPECT_TRUE(e == nullptr || own_elements.count(e));
            }
        }
    }
}

TEST(MeshCopy, RefinedCopyHoldsNoPointerIntoItsSource)
{
    MeshSharedPtr source = quarter_disc(2);
    source->refine_all_elements(0);
    source->refine_element_id(3, 0);
    source->refine_element_id(5, 3);
    auto copy = std::make_shared<Mesh>();
    copy->copy(source);
    // A full copy takes over the sequence number and keeps every identifier, including unused
    // slots, so the records can be compared one by one below.
    EXPECT_EQ(copy->get_seq(), source->get_seq());
    EXPECT_EQ(copy->get_num_active_elements(), source->get_num_active_elements());
    EXPECT_EQ(copy->get_num_elements(), source->get_num_elements());
    for (int id = 0; id < source->get_max_element_id(); id++) {
        EXPECT_EQ(copy->get_element(id)->used, source->get_element(id)->used);
        EXPECT_EQ(copy->get_element(id)->active, source->get_element(id)->active);
    }
    expect_self_contained(copy, source);
    EXPECT_EQ(copy->get_boundary_markers_conversion().get_internal_marker("bnd").marker,
              source->get_boundary_markers_conversion().get_internal_marker("bnd").marker);
    // The copy refines on its own.
    copy->refine_all_elements(0);
    // Refining creates new elements, nodes and curve records in the copy, and these must not lead
    // back to the source either.
    expect_self_contained(copy, source);
}

TEST(MeshCopy, BaseCopyDropsRefinementsAndKeepsBoundaryMarkers)
{
    MeshSharedPtr source =
        build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}}, {{0, 1, 2, 3}, {1, 4, 2}}, {},
                   {{{0, 1}, "bottom"}, {{3, 0}, "left"}});
    source->refine_all_elements(0);
    source->refine_all_elements(0);
    auto base = std::make_shared<Mesh>();
    base->copy_base(source);
    EXPECT_EQ(base->get_num_active_elements(), 2);
    EXPECT_EQ(base->get_num_base_elements(), 2);
    // Unlike a full copy, the base copy differs from the source's current state and must not carry
    // its sequence number.
    EXPECT_NE(base->get_seq(), source->get_seq());
    int bottom = base->get_boundary_markers_conversion().get_internal_marker("bottom").marker;
    int left = base->get_boundary_markers_conversion().get_internal_marker("left").marker;
    // Two refinements have cut the bottom side of the source into four pieces, but the base copy
    // must have the marker on the whole edge again. The left marker was given for the pair 3, 0
    // and is found under 0, 3. Edge 1-2 lies between both elements, so it is not a boundary.
    EXPECT_EQ(base->peek_edge_node(0, 1)->marker, bottom);
    EXPECT_EQ(base->peek_edge_node(0, 3)->marker, left);
    EXPECT_TRUE(base->peek_edge_node(0, 1)->bnd);
    EXPECT_FALSE(base->peek_edge_node(1, 2)->bnd);
    expect_self_contained(base, source);
}

TEST(MeshCopy, ReferenceMeshIsARefinedCopy)
{
    MeshSharedPtr coarse = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}});
    Mesh::ReferenceMeshCreator creator(coarse);
    MeshSharedPtr fine = creator.create_ref_mesh();
    // One quadrilateral refined once gives four active elements, and the coarse mesh must stay as
    // it was.
    EXPECT_EQ(fine->get_num_active_elements(), 4);
    EXPECT_EQ(coarse->get_num_active_elements(), 1);
}

TEST(MeshFree, LeavesAnEmptyMeshWithoutSequence)
{
    MeshSharedPtr mesh = quarter_disc(1);
    mesh->free();
    // Freeing resets the sequence number to -1 and the identifier ranges to empty, and isOkay()
    // then answers false, as it does for a newly constructed mesh.
    EXPECT_EQ(mesh->get_seq(), -1);
    EXPECT_EQ(mesh->get_max_element_id(), 0);
    EXPECT_EQ(mesh->get_max_node_id(), 0);
    EXPECT_FALSE(mesh->isOkay());
}

} // namespace
