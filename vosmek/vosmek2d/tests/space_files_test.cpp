// Space files, reference spaces and the spaces' error texts.

#include "boundary_conditions/default_essential_bc_const.h"
#include "bson_builder.h"
#include "bson_file.h"
#include "shapeset/hcurl_shapeset_grad_leg.h"
#include "shapeset/hdiv_shapeset_legendre.h"
#include "shapeset/l2_shapeset_legendre.h"
#include "shapeset/shapeset_h1.h"
#include "space/settable_spaces.h"
#include "space/space_h1.h"
#include "space/space_hcurl.h"
#include "space/space_hdiv.h"
#include "space/space_l2.h"
#include "space/space_l2_markerwise_const.h"
#include "space_test_meshes.h"
#include "temp_file.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace Vosmek::Vosmek2D
{
namespace
{

using namespace SpaceTesting;

using Testing::TempFile;

// A space file written by hand: the type and arrays of the given values.
void write_space_file(const char* path, const std::string& type, int count,
                      const std::vector<int>& orders, int array_length)
{
    // The count and the array length are separate parameters so that a caller can write a file
    // whose arrays disagree with its own element_data_count. The type is taken as plain text, so a
    // name that no space kind uses can be written too.
    bson_t doc;
    bson_init(&doc);
    BsonBuilder::append_string(&doc, "type", type);
    BsonBuilder::append_int(&doc, "element_data_count", count);
    // Entries without a given order stay -1. With four orders and an array length of 9, the file
    // holds 1, 1, 1, 1 and then five times -1. With a length of 3, the second loop condition drops
    // the fourth order.
    std::vector<int> values(array_length, -1);
    for (int k = 0; k < array_length && k < static_cast<int>(orders.size()); k++)
        values[k] = orders[k];
    BsonBuilder::append_int_array(&doc, "orders", "c", values);
    BsonBuilder::append_int_array(&doc, "bdofs", "c", std::vector<int>(array_length, 0));
    BsonBuilder::append_int_array(&doc, "ns", "c", std::vector<int>(array_length, 0));
    bson_t changed;
    // The flags go into a child array that stays open while they are appended. It must be closed
    // with end_array before the document is written, since only then is doc complete again.
    BsonBuilder::begin_array(&doc, "changed", &changed);
    for (int k = 0; k < array_length; k++)
        BsonBuilder::append_bool(&changed, "c", true);
    BsonBuilder::end_array(&doc, &changed);
    BsonFile::write(path, &doc);
    // Releases what bson_init and the appends acquired; the file has been written by then, so the
    // document is no longer needed.
    bson_destroy(&doc);
}

// Saves a space with uneven orders on a partly refined mesh and compares the loaded one element by
// element. The comparison relies on the same mesh object being passed to load_bson, because orders
// and flags are matched by element id.
TEST(SpaceFiles, RoundTripKeepsOrdersFlagsAndDofCount)
{
    DefaultEssentialBCConst<double> bc("left", 1.0);
    EssentialBCs bcs(&bc);
    auto mesh = quad_2x2();
    // Splits one of the four elements, so that the sons get ids from 4 on and the file must also
    // hold an entry for element 3, which is no longer active.
    mesh->refine_element_id(3);
    H1Space<double> space(mesh, &bcs, 2);
    // The three calls cover a quadrilateral with two different directions, one with a single
    // order, and a son. Packed as horizontal + 32 * vertical, element 0 stores 3 + 32 * 5 = 163
    // and element 4 stores 1 + 32 * 2 = 65.
    space.set_element_order(0, 3, 5);
    space.set_element_order(1, 4);
    space.set_element_order(4, 1, 2);
    // Changing orders makes the numbering stale, and get_num_dofs throws on a stale space, so the
    // space is numbered again before it is saved and compared.
    space.assign_dofs();
    // One unrefined element and one son are marked as unchanged. A loader that filled in the same
    // flag for all elements would then fail the comparison below.
    space.edata[0].changed = false;
    space.edata[5].changed = false;

    TempFile file("space.bson");
    space.save_bson(file.path.c_str());
    // The essential conditions are handed in again by the caller. The loaded space keeps this very
    // pointer, as the last check shows, so bcs has to outlive it.
    SpaceSharedPtr<double> loaded = Space<double>::load_bson(file.path.c_str(), mesh, &bcs);
    EXPECT_EQ(loaded->get_type(), VOSMEK_H1_SPACE);
    EXPECT_EQ(loaded->get_num_dofs(), space.get_num_dofs());
    // The bound is the largest id plus one, so the refined element 3 is compared as well as the
    // active ones.
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        EXPECT_EQ(loaded->get_element_order(id), space.get_element_order(id)) << id;
        EXPECT_EQ(loaded->edata[id].changed, space.edata[id].changed) << id;
    }
    EXPECT_EQ(loaded->get_essential_bcs(), &bcs);
}

// The type is not passed to load_bson: it must come out of the file. The DOF count can be asked
// for straight after loading, which shows that loading also numbers the space.
TEST(SpaceFiles, EveryKindLoadsAsItsType)
{
    auto mesh = triangles_4();
    // The elements are held through the common base pointer, so saving and get_type() go through
    // the base interface and one loop serves kinds with different constructors.
    std::vector<SpaceSharedPtr<double>> spaces = {
        std::make_shared<H1Space<double>>(mesh, nullptr, 2),
        std::make_shared<HcurlSpace<double>>(mesh, nullptr, 1),
        std::make_shared<L2Space<double>>(mesh, 2),
        std::make_shared<L2MarkerWiseConstSpace<double>>(mesh)};
    for (const auto& space : spaces) {
        TempFile file("space.bson");
        space->save_bson(file.path.c_str());
        auto loaded = Space<double>::load_bson(file.path.c_str(), mesh);
        EXPECT_EQ(loaded->get_type(), space->get_type());
        EXPECT_EQ(loaded->get_num_dofs(), space->get_num_dofs());
    }
}

// Checks the table in both directions, because saving needs the name of a type and loading needs
// the type of a name.
TEST(SpaceFiles, TypeNames)
{
    const std::pair<SpaceType, const char*> rows[] = {
        {VOSMEK_H1_SPACE, "h1"},
        {VOSMEK_HCURL_SPACE, "hcurl"},
        {VOSMEK_HDIV_SPACE, "hdiv"},
        {VOSMEK_L2_SPACE, "l2"},
        {VOSMEK_L2_MARKERWISE_CONST_SPACE, "l2-markerwise"},
        {VOSMEK_INVALID_SPACE, "invalid"}};
    for (const auto& [type, name] : rows) {
        EXPECT_EQ(space_type_name(type), name);
        EXPECT_EQ(space_type_from_name(name), type);
    }
    // A name outside the table yields the invalid type instead of an exception. The caller has to
    // test for it, as the loader does when it reports a wrong spaceType.
    EXPECT_EQ(space_type_from_name("const"), VOSMEK_INVALID_SPACE);
}

// Each row writes a file that is wrong in one respect and gives the start of the expected text.
// The mesh is the same for all rows, so a row differs from a loadable file only by what its writer
// changes.
TEST(SpaceFiles, CorruptOrForeignFilesFailCleanly)
{
    auto mesh = quad_2x2();
    // The mesh is not refined, so this is 4, which is also why most rows give four orders. The
    // writers capture it by reference and run while it is still in scope.
    const int count = mesh->get_max_element_id();
    struct Row {
        const char* name;
        std::function<void(const char*)> write;
        const char* message;
    } rows[] = {
        {"more entries than elements",
         [&](const char* p) {
             // The declared count of 4 is right here, but the arrays have 9 entries, so a check of
             // element_data_count alone would let this file through.
             write_space_file(p, "h1", count, {1, 1, 1, 1}, count + 5);
         },
         "Mesh and saved space mixed in Space<Scalar>::load_bson."},
        {"fewer entries than elements",
         [&](const char* p) {
             // Here the arrays end after 3 entries while the count says 4. Reading by the count
             // would run past the end of the arrays.
             write_space_file(p, "h1", count, {1, 1, 1, 1}, count - 1);
         },
         "Mesh and saved space mixed in Space<Scalar>::load_bson."},
        {"another element count",
         [&](const char* p) {
             // Count and arrays agree with each other at 5, so only the comparison with the mesh's
             // 4 elements can reject this file.
             write_space_file(p, "h1", count + 1, {1, 1, 1, 1, 1}, count + 1);
         },
         "Mesh and saved space mixed in Space<Scalar>::load_bson."},
        {"order beyond the shapeset",
         [&](const char* p) {
             // The packed value is 31 + 32 * 31 = 1023, which unpacks to 31 in both directions.
             // Element 2 is given it so that the text must name the offending element, not just
             // the first one.
             write_space_file(p, "h1", count, {1, 1, 31 + 32 * 31, 1}, count);
         },
         "Order (31, 31) of element #2 lies outside the shapeset's range 0 to 10."},
        {"unknown type",
         [&](const char* p) {
             // The name is unknown, so it is turned into the invalid type, and the loader reports
             // that type.
             write_space_file(p, "const", count, {1, 1, 1, 1}, count);
         },
         "Space loading failed: Wrong spaceType in Space loading subroutine."},
        {"invalid type",
         [&](const char* p) {
             // This name is in the table of types, yet it stands for the invalid type. It must end
             // in the same error as an unknown name, not in a space.
             write_space_file(p, "invalid", count, {1, 1, 1, 1}, count);
         },
         "Space loading failed: Wrong spaceType in Space loading subroutine."},
        {"not a BSON document", [](const char* p) { std::ofstream(p) << "no document here"; },
         "Space loading failed: "},
    };
    for (const Row& row : rows) {
        TempFile file("space.bson");
        row.write(file.path.c_str());
        try {
            // ADD_FAILURE records the failure without leaving the test, so the remaining rows
            // still run when one file loads unexpectedly.
            Space<double>::load_bson(file.path.c_str(), mesh);
            ADD_FAILURE() << row.name << ": loaded";
        } catch (const Exceptions::Exception& e) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The row without BSON content needs it, because its expected text stops before
            // the details.
            EXPECT_EQ(e.message().rfind(row.message, 0), 0u) << row.name << ": " << e.message();
        }
    }
}

// Files that are no space file of ours fail with a text naming them; files that cannot be read
// at all fail as read failures of that file.
TEST(SpaceFiles, GarbageTruncatedAndUnreadableFilesNameTheFile)
{
    auto mesh = quad_2x2();
    // The two fixture files are read from the test data directory given by the build.
    const std::string data = ZARVO_TEST_DATA;
    for (const std::string& path : {data + "/space_garbage.bson", data + "/space_truncated.bson"}) {
        try {
            Space<double>::load_bson(path.c_str(), mesh);
            ADD_FAILURE() << path << ": loaded";
        } catch (const Exceptions::SpaceLoadFailureException& e) {
            // The closing quote and the space after it are included, so the text must contain the
            // full path and go on with a reason.
            EXPECT_EQ(e.message().rfind("Space loading failed: The file '" + path + "' ", 0), 0u)
                << e.message();
        }
    }
    // The test writes nothing to this path. The other path in the loop is a directory, so the two
    // cases cover a file that is absent and a path that can be named but not read as a file.
    TempFile missing("space_missing.bson");
    for (const std::string& path : {missing.path, ::testing::TempDir()}) {
        try {
            Space<double>::load_bson(path.c_str(), mesh);
            ADD_FAILURE() << path << ": loaded";
        } catch (const Exceptions::IOException& e) {
            // The direction tells a failed read from a failed write, and the stored file name must
            // be the path exactly as it was passed in.
            EXPECT_EQ(e.get_direction(), Exceptions::IOException::DirectionRead);
            EXPECT_EQ(e.get_filename(), path);
        }
    }
}

// Uses a square (element 0) beside a triangle (element 1), because the two store their orders
// differently: packed in two directions and as a plain number.
TEST(ReferenceSpaces, RaisesOrdersOnTheSons)
{
    auto mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}}, {{0, 1, 2, 3}, {1, 4, 2}});
    auto coarse = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    coarse->set_element_order(0, 2, 3);
    coarse->assign_dofs();
    // Only the square is marked as unchanged, so the sons below must show both values of the flag,
    // each taken from its own parent.
    coarse->edata[0].changed = false;

    auto ref_mesh = std::make_shared<Mesh>();
    // The copy keeps the element ids, so element 0 of the reference mesh is still the coarse
    // element 0 and its sons can be traced back to it. Refining the coarse mesh itself would make
    // the coarse space's numbering stale.
    ref_mesh->copy(mesh);
    ref_mesh->refine_all_elements();
    Space<double>::ReferenceSpaceCreator creator(coarse, ref_mesh, 1);
    SpaceSharedPtr<double> ref = creator.create_ref_space();
    EXPECT_TRUE(ref->is_up_to_date());
    EXPECT_EQ(ref->get_type(), VOSMEK_H1_SPACE);
    for (Element* son : ref_mesh->get_element(0)->sons) {
        // The increase of 1 applies to both directions: (2, 3) becomes (3, 4), stored as 3 + 32 *
        // 4 = 131.
        EXPECT_EQ(ref->get_element_order(son->id), 3 + 32 * 4);
        EXPECT_FALSE(ref->edata[son->id].changed);
    }
    for (Element* son : ref_mesh->get_element(1)->sons) {
        // The triangle's order 2 becomes 3 and is stored without a vertical part.
        EXPECT_EQ(ref->get_element_order(son->id), 3);
        EXPECT_TRUE(ref->edata[son->id].changed);
    }
}

// A reference space asked for without DOFs is not numbered yet; numbered then, it is numbered as
// one asked for with DOFs, essential conditions and constrained (hanging) edges included.
TEST(ReferenceSpaces, NumberedLaterAreNumberedAlike)
{
    DefaultEssentialBCConst<double> bc("left", 1.0);
    EssentialBCs bcs(&bc);
    auto mesh = quad_2x2();
    // Refining only one of the four elements leaves its neighbours coarser. Refining everything
    // once more keeps that difference, so the reference mesh still has the constrained edges this
    // test needs.
    mesh->refine_element_id(3);
    auto ref_mesh = std::make_shared<Mesh>();
    ref_mesh->copy(mesh);
    ref_mesh->refine_all_elements();
    auto h1 = std::make_shared<H1Space<double>>(mesh, &bcs, 2);
    h1->set_element_order(0, 3, 5);
    h1->set_element_order(4, 1, 2);
    h1->assign_dofs();
    // Only the H1 space carries essential conditions. The other two make sure that the equality
    // does not depend on vertex functions or on conditions.
    const SpaceSharedPtr<double> coarse_spaces[] = {
        h1, std::make_shared<HcurlSpace<double>>(mesh, nullptr, 1),
        std::make_shared<L2Space<double>>(mesh, 1)};
    for (const SpaceSharedPtr<double>& coarse : coarse_spaces) {
        SCOPED_TRACE(coarse->get_type());
        SpaceSharedPtr<double> numbered =
            Space<double>::ReferenceSpaceCreator(coarse, ref_mesh, 1).create_ref_space();
        // Passing false skips the numbering at the end of the creation; orders and conditions are
        // already in place, so a later assign_dofs needs nothing else.
        SpaceSharedPtr<double> later =
            Space<double>::ReferenceSpaceCreator(coarse, ref_mesh, 1).create_ref_space(false);
        EXPECT_FALSE(later->is_up_to_date());
        EXPECT_EQ(later->get_essential_bcs(), coarse->get_essential_bcs());
        later->assign_dofs();
        // Guards the comparison: two spaces without DOFs would agree in everything below without
        // proving anything. It stops the test, since going on would be pointless.
        ASSERT_GT(numbered->get_num_dofs(), 0);
        EXPECT_EQ(later->get_num_dofs(), numbered->get_num_dofs());
        for (int id = 0; id < ref_mesh->get_max_element_id(); id++) {
            Element* e = ref_mesh->get_element_fast(id);
            // Unused slots and refined elements are left out, because an assembly list exists only
            // for active elements; asking for one without an order throws.
            if (!e->used || !e->active)
                continue;
            EXPECT_EQ(later->get_element_order(id), numbered->get_element_order(id));
            AsmList expected, list;
            numbered->get_element_assembly_list(e, &expected);
            later->get_element_assembly_list(e, &list);
            // Stops the test on different lengths, because the loop below indexes both lists with
            // the same k.
            ASSERT_EQ(list.cnt, expected.cnt) << "element " << id;
            for (unsigned k = 0; k < list.cnt; k++) {
                EXPECT_EQ(list.idx[k], expected.idx[k]) << "element " << id;
                EXPECT_EQ(list.dof[k], expected.dof[k]) << "element " << id;
                // The coefficients are compared for exact equality. Both numberings are expected
                // to run the same computation on the same input, so no tolerance is allowed.
                EXPECT_EQ(list.coef[k], expected.coef[k]) << "element " << id;
            }
        }
    }
}

// Raises orders by amounts that leave the permitted range, or just stay in it, and checks the
// stored order of one son. The lower bound depends on the space kind: 0 is kept for Hcurl, while
// H1 and Hdiv are lifted to 1.
TEST(ReferenceSpaces, ClampsToTheKindsRange)
{
    auto mesh = quad_2x2();
    auto ref_mesh = std::make_shared<Mesh>();
    ref_mesh->copy(mesh);
    ref_mesh->refine_all_elements();
    auto h1_with_order_0 = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
    // The H1 constructor refuses an initial order of 0, so the element is given that order
    // afterwards, and the space is then numbered again.
    h1_with_order_0->set_element_order(0, 0);
    h1_with_order_0->assign_dofs();
    struct Row {
        const char* name;
        SpaceSharedPtr<double> coarse;
        int increase, expected;
    } rows[] = {
        {"hcurl order 0 keeps 0", std::make_shared<HcurlSpace<double>>(mesh, nullptr, 0), 0, 0},
        {"h1 cannot go below 1", h1_with_order_0, 0, 1 + 32},
        {"h1 at most 10", std::make_shared<H1Space<double>>(mesh, nullptr, 9), 4, 10 + 32 * 10},
        {"l2 from 0", std::make_shared<L2Space<double>>(mesh, 0), 2, 2 + 32 * 2},
        {"hdiv at least 1", std::make_shared<HdivSpace<double>>(mesh, nullptr, 0), 0, 1 + 32},
    };
    for (const Row& row : rows) {
        // For example, 9 + 4 = 13 is cut to 10 and stored as 10 + 32 * 10 = 330, while order 0
        // without an increase is lifted to 1 and stored as 1 + 32 = 33.
        Space<double>::ReferenceSpaceCreator creator(row.coarse, ref_mesh, row.increase);
        SpaceSharedPtr<double> ref = creator.create_ref_space();
        EXPECT_EQ(ref->get_type(), row.coarse->get_type()) << row.name;
        EXPECT_EQ(ref->get_element_order(ref_mesh->get_element(0)->sons[0]->id), row.expected)
            << row.name;
    }
    auto marker_wise = std::make_shared<L2MarkerWiseConstSpace<double>>(mesh);
    Space<double>::ReferenceSpaceCreator creator(marker_wise, ref_mesh, 1);
    // Comparing shared pointers compares addresses, so the creator must hand back the coarse space
    // itself. The result therefore still lives on the coarse mesh, and changing it changes the
    // coarse space.
    EXPECT_EQ(creator.create_ref_space(), marker_wise);
}

// --- error texts ------------------------------------------------------------------------------

struct ErrorCase {
    // Also becomes part of the generated test name, so it has to be unique within the suite and
    // limited to characters GoogleTest accepts there.
    const char* name;
    // Must throw an exception of the library's base type. It runs inside the test, so building a
    // case in the table has no effect of its own.
    std::function<void()> action;
    const char* message; ///< the exact text, or its start when it ends with "*"
};

// GoogleTest finds this overload through the namespace of ErrorCase and prints the name for a
// parameter, where it would otherwise print the bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class ErrorTexts : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ErrorTexts, Match)
{
    try {
        GetParam().action();
        // Reached only when the action returns normally. FAIL leaves the test at once.
        FAIL() << "no exception";
    } catch (const Exceptions::Exception& e) {
        std::string expected = GetParam().message;
        // A star at the end is cut off and just the start is compared: "Parameter number 0 is
        // nullptr*" checks the first 29 characters. A message shorter than that gives a shorter
        // substring and so a mismatch, not an error.
        if (!expected.empty() && expected.back() == '*')
            EXPECT_EQ(e.message().substr(0, expected.size() - 1),
                      expected.substr(0, expected.size() - 1));
        else
            EXPECT_EQ(e.message(), expected);
    }
}

// All four sides get the marker "wall", so a condition on any other name is one the mesh does not
// know.
MeshSharedPtr unit_square()
{
    return build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}}, {},
                      [](const Point&, const Point&) { return "wall"; });
}

// Calls the projection directly with a hand-made position on edge 0 of element 0, running from its
// first vertex to its second over the parameters 0 to 1. This lets a case pass an order that an
// ordinary numbering would not ask for.
void get_bc_projection(Space<double>& space, int order)
{
    DefaultEssentialBCConst<double> bc("wall", 1.0);
    Element* e = space.get_mesh()->get_element(0);
    EdgePosition pos{0, 0, e, e->vn[0]->id, e->vn[1]->id, 0.0, 0.0, 1.0};
    space.get_bc_projection(&pos, order, &bc);
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, ErrorTexts,
    ::testing::Values(
        ErrorCase{"MeshNotPresent", [] { H1Space<double>().check(); },
                  "Mesh not present in Space."},
        ErrorCase{"NotUpToDate",
                  [] {
                      H1Space<double> space(unit_square(), nullptr, 1);
                      // The constructor has already numbered the space for order 1. After this
                      // change the count must be refused, not answered with the old number.
                      space.set_uniform_order(2);
                      space.get_num_dofs();
                  },
                  "Space is not up to date."},
        ErrorCase{
            "NeverNumbered",
            [] {
                // An empty space has a mesh but no numbering, and check() reports that with
                // another text than a numbering that went stale.
                Space<double>::create_empty_space(VOSMEK_H1_SPACE, unit_square(), nullptr)->check();
            },
            "The instance of Space is not OK."},
        ErrorCase{"NonExistentMarker",
                  [] {
                      DefaultEssentialBCConst<double> bc("nowhere", 1.0);
                      EssentialBCs bcs(&bc);
                      H1Space<double> space(unit_square(), &bcs, 1);
                  },
                  "A boundary condition defined on a non-existent marker nowhere."},
        ErrorCase{"NoMesh", [] { H1Space<double> space(nullptr, nullptr, 1); },
                  "Parameter number 0 is nullptr*"},
        ErrorCase{"NegativeFirstDof",
                  [] { H1Space<double>(unit_square(), nullptr, 1).assign_dofs(-1); },
                  "Variable first_dof is -1*"},
        ErrorCase{"BadElementId",
                  [] { H1Space<double>(unit_square(), nullptr, 1).set_element_order(7, 2); },
                  "Invalid element ID 7, current range:[0; *"},
        ErrorCase{"ListFull",
                  [] {
                      AsmList al;
                      // The last pass makes the failing call: the list takes one entry less than
                      // V2D_MAX_LOCAL_BASIS_SIZE.
                      for (int k = 0; k < V2D_MAX_LOCAL_BASIS_SIZE; k++)
                          al.add(k, k, 1.0);
                  },
                  "Failed assertion: cnt < V2D_MAX_LOCAL_BASIS_SIZE - 1 in src/asmlist*"},
        ErrorCase{"UninitializedOrder",
                  [] {
                      auto mesh = unit_square();
                      // The refinement comes before the space is built, so the constructor gives
                      // orders to the sons only and element 0 has none.
                      mesh->refine_element_id(0);
                      H1Space<double> space(mesh, nullptr, 1);
                      AsmList al;
                      space.get_element_assembly_list(mesh->get_element(0), &al);
                  },
                  "Uninitialized element order in get_element_assembly_list(id = #0)."},
        ErrorCase{
            "AnyThenSpecific",
            [] {
                // The general condition comes first here and last in the next case; both orders
                // must be refused with the same text.
                DefaultEssentialBCConst<double> any(VOSMEK_ANY, 0.0), a("A", 0.0);
                EssentialBCs({&any, &a});
            },
            "Attempt to define a BC on VOSMEK_ANY together with a BC on a specific part: 'A'."},
        ErrorCase{
            "SpecificThenAny",
            [] {
                // The condition covers two markers, and the text names the first of them.
                DefaultEssentialBCConst<double> a(std::vector<std::string>{"A", "B"}, 0.0);
                DefaultEssentialBCConst<double> any(VOSMEK_ANY, 0.0);
                EssentialBCs({&a, &any});
            },
            "Attempt to define a BC on VOSMEK_ANY together with a BC on a specific part: 'A'."},
        ErrorCase{"TwoOnOneMarker",
                  [] {
                      // The condition on "B" stands between the two on "A", so the check has to
                      // look at the whole set and not just at the previous entry.
                      DefaultEssentialBCConst<double> a("A", 0.0), b("B", 0.0), a2("A", 1.0);
                      EssentialBCs({&a, &b, &a2});
                  },
                  "Attempt to define more than one description of the BC on the same part of the "
                  "boundary with marker 'A'."},
        ErrorCase{"L2Projection",
                  [] {
                      L2Space<double> space(unit_square(), 0);
                      get_bc_projection(space, 1);
                  },
                  "Method get_bc_projection() called from an L2Space."},
        ErrorCase{"H1ProjectionOrder",
                  [] {
                      H1Space<double> space(unit_square(), nullptr, 1);
                      // Order 0 is one below what the assertion for H1 admits. The vector spaces
                      // allow 0, so their cases use -1.
                      get_bc_projection(space, 0);
                  },
                  "Failed assertion: order >= 1 in src/space/space_h1*"},
        ErrorCase{"HcurlProjectionOrder",
                  [] {
                      HcurlSpace<double> space(unit_square(), nullptr, 0);
                      get_bc_projection(space, -1);
                  },
                  "Failed assertion: order >= 0 in src/space/space_hcurl*"},
        ErrorCase{"HdivProjectionOrder",
                  [] {
                      HdivSpace<double> space(unit_square(), nullptr, 0);
                      get_bc_projection(space, -1);
                  },
                  "Failed assertion: order >= 0 in src/space/space_hdiv*"},
        ErrorCase{"H1PInit", [] { H1Space<double>(unit_square(), nullptr, 0); },
                  "P_INIT must be >=  1 in an H1 space."},
        ErrorCase{"HcurlPInit", [] { HcurlSpace<double>(unit_square(), nullptr, -1); },
                  "P_INIT must be >= 0 in an Hcurl space."},
        ErrorCase{"HdivPInit", [] { HdivSpace<double>(unit_square(), nullptr, -1); },
                  "P_INIT must be >= 0 in an Hdiv space."},
        ErrorCase{"L2PInit", [] { L2Space<double>(unit_square(), -1); },
                  "P_INIT must be >= 0 in an L2 space."},
        ErrorCase{"HcurlScalarShapeset",
                  [] {
                      H1ShapesetJacobi shapeset;
                      // A scalar shapeset is refused by the constructor already, so no space with
                      // it comes into being.
                      HcurlSpace<double>(unit_square(), nullptr, 1, &shapeset);
                  },
                  "HcurlSpace requires a vector shapeset."},
        ErrorCase{"HdivScalarShapeset",
                  [] {
                      H1ShapesetJacobi shapeset;
                      HdivSpace<double>(unit_square(), nullptr, 1, &shapeset);
                  },
                  "HdivSpace requires a vector shapeset."},
        ErrorCase{"H1WrongShapeset",
                  [] {
                      HcurlShapesetGradLeg shapeset;
                      H1Space<double>(unit_square(), nullptr, 1).set_shapeset(&shapeset);
                  },
                  "Wrong shapeset type in H1Space<Scalar>::set_shapeset()"},
        ErrorCase{"HcurlWrongShapeset",
                  [] {
                      // Both shapesets are vector-valued here, so a check for a vector shapeset
                      // would not be enough; the space type has to be compared.
                      HdivShapesetLegendre shapeset;
                      HcurlSpace<double>(unit_square(), nullptr, 1).set_shapeset(&shapeset);
                  },
                  "Wrong shapeset type in HcurlSpace<Scalar>::set_shapeset()"},
        ErrorCase{"HdivWrongShapeset",
                  [] {
                      HcurlShapesetGradLeg shapeset;
                      HdivSpace<double>(unit_square(), nullptr, 1).set_shapeset(&shapeset);
                  },
                  "Wrong shapeset type in HdivSpace<Scalar>::set_shapeset()"},
        ErrorCase{"L2WrongShapeset",
                  [] {
                      H1ShapesetJacobi shapeset;
                      L2Space<double>(unit_square(), 1).set_shapeset(&shapeset);
                  },
                  "Wrong shapeset type in L2Space<Scalar>::set_shapeset()"},
        ErrorCase{"LoadWrongShapeset",
                  [] {
                      L2ShapesetLegendre shapeset;
                      Space<double>::create_empty_space(VOSMEK_H1_SPACE, unit_square(), &shapeset);
                  },
                  "Space loading failed: Wrong shapeset / Wrong spaceType in Space loading "
                  "subroutine."},
        ErrorCase{"LoadHcurlScalarShapeset",
                  [] {
                      // The text ends in "in Space::load.", which tells this path from the
                      // constructor's own check for the same mistake.
                      H1ShapesetJacobi shapeset;
                      Space<double>::create_empty_space(VOSMEK_HCURL_SPACE, unit_square(),
                                                        &shapeset);
                  },
                  "HcurlSpace requires a vector shapeset in Space::load."},
        ErrorCase{"LoadHdivScalarShapeset",
                  [] {
                      H1ShapesetJacobi shapeset;
                      Space<double>::create_empty_space(VOSMEK_HDIV_SPACE, unit_square(),
                                                        &shapeset);
                  },
                  "HdivSpace requires a vector shapeset in Space::load."},
        ErrorCase{
            "LoadWrongType",
            [] { Space<double>::create_empty_space(VOSMEK_INVALID_SPACE, unit_square(), nullptr); },
            "Space loading failed: Wrong spaceType in Space loading subroutine."},
        ErrorCase{"LoadNonExistentMarker",
                  [] {
                      auto mesh = unit_square();
                      H1Space<double> space(mesh, nullptr, 1);
                      TempFile file("space.bson");
                      // The file is written without conditions and is valid. The error arises only
                      // from the condition added at loading, and this text does not name the
                      // marker, unlike the constructor's.
                      space.save_bson(file.path.c_str());
                      DefaultEssentialBCConst<double> bc("nowhere", 1.0);
                      EssentialBCs bcs(&bc);
                      Space<double>::load_bson(file.path.c_str(), mesh, &bcs);
                  },
                  "A boundary condition defined on a non-existent marker."},
        ErrorCase{"SaveUnnumbered",
                  [] {
                      TempFile file("space.bson");
                      Space<double>::create_empty_space(VOSMEK_H1_SPACE, unit_square(), nullptr)
                          ->save_bson(file.path.c_str());
                  },
                  "The instance of Space is not OK."},
        ErrorCase{"RefUninitializedOrder",
                  [] {
                      auto mesh = unit_square();
                      auto coarse = std::make_shared<L2Space<double>>(mesh, 1);
                      // The mesh is refined after the coarse space was built, so the sons, with
                      // ids 1 to 4, have no order. Element 0 is no longer active, and the first
                      // element to fail is therefore 1.
                      mesh->refine_element_id(0);
                      auto ref_mesh = std::make_shared<Mesh>();
                      ref_mesh->copy(mesh);
                      Space<double>::ReferenceSpaceCreator(coarse, ref_mesh, 1).create_ref_space();
                  },
                  "Source space has an uninitialized order (element id = 1)"},
        ErrorCase{"SettableSpacesGetSpaces",
                  [] {
                      // Overrides set_spaces alone, so the call to get_spaces reaches the base
                      // class, whose version throws.
                      struct Holder : Mixins::SettableSpaces<double> {
                          void set_spaces(std::vector<SpaceSharedPtr<double>>) override {}
                      } holder;
                      holder.get_spaces();
                  },
                  "Method not overriden: SettableSpaces<Scalar>::get_spaces()"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vosmek::Vosmek2D
