// Solution files: the BSON form written and read back bit for bit, the checks of a loaded file
// against its space and against its own counts, the XML form against its schema, and a bounded
// fuzz run over damaged BSON files.

#include "api2d.h"
#include "bson_builder.h"
#include "bson_document_view.h"
#include "bson_file.h"
#include "common/exceptions.h"
#include "function/constant_solution.h"
#include "function/constant_solution_vector.h"
#include "function/solution.h"
#include "mesh_builder.h"
#include "mesh_file_test_support.h"
#include "solution_v2d_xml.h"
#include "space/space_h1.h"
#include "space/space_hcurl.h"
#include "space/space_l2.h"
#include "weakform/func.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Vosmek::Vosmek2D;
using MeshFileTestSupport::Mutator;
using MeshFileTestSupport::read_file;
using MeshFileTestSupport::same_bits;
using MeshFileTestSupport::TempFile;
using MeshFileTestSupport::write_file;
using Vosmek::Exceptions::SolutionLoadFailureException;
using Vosmek::Vosmek2D::Testing::build_mesh;

namespace
{

// Two triangles and a quadrilateral, so that both block shapes occur.
MeshSharedPtr sample_mesh()
{
    // The two triangles split the unit square along the diagonal from (0, 0) to (1, 1), as
    // elements 0 and 1; element 2 is the quadrilateral between x = 1 and x = 2. Points with y < x
    // < 1 therefore fall in element 0.
    return build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}},
                      {{0, 1, 2}, {0, 2, 3}, {1, 4, 5, 2}});
}

// A computed solution with random DOF values.
std::shared_ptr<Solution<double>> random_solution(const SpaceSharedPtr<double>& space,
                                                  unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    // One value is drawn per degree of freedom of the space. The seed fixes them, so a failing
    // file can be produced again.
    std::vector<double> dofs(space->get_num_dofs());
    for (double& d : dofs)
        d = value(rng);
    auto sln = std::make_shared<Solution<double>>();
    sln->set_coeff_vector(space, dofs.data(), true, 0);
    return sln;
}

// Turns the outcome of a load into a string, so that success and failure compare in one
// expectation. Only engine exceptions are turned into text; any other type escapes and fails the
// test.
std::string load_error(const std::string& path, const SpaceSharedPtr<double>& space)
{
    try {
        Solution<double> sln;
        sln.load_bson(path.c_str(), space);
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.message();
    }
    return "no error";
}

TEST(SolutionFiles, BsonRoundTripIsBitIdentical)
{
    const MeshSharedPtr mesh = sample_mesh();
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 3);
    auto saved = random_solution(space, 5u);
    const TempFile path_file("solution.bson");
    // The name refers into path_file, which therefore has to stay alive as long as the path is
    // used.
    const std::string& path = path_file.path;
    saved->save_bson(path.c_str());

    Solution<double> loaded;
    loaded.load_bson(path.c_str(), space);
    EXPECT_EQ(loaded.get_type(), COMPUTED);
    EXPECT_EQ(loaded.get_space_type(), VOSMEK_H1_SPACE);
    // These two counts must stop the test when they differ, since the loops below index both
    // solutions by the saved one's counts.
    ASSERT_EQ(loaded.get_num_coeffs(), saved->get_num_coeffs());
    ASSERT_EQ(loaded.get_num_elems(), saved->get_num_elems());
    // A plain == would accept 0.0 in place of -0.0, so the coefficients go through same_bits.
    for (int i = 0; i < saved->get_num_coeffs(); ++i)
        ASSERT_TRUE(same_bits(loaded.get_mono_coeffs()[i], saved->get_mono_coeffs()[i])) << i;
    // Order and offset say where an element's block starts and how it is read, so equal
    // coefficients alone would not prove an equal solution.
    for (int id = 0; id < saved->get_num_elems(); ++id) {
        EXPECT_EQ(loaded.get_elem_order(id), saved->get_elem_order(id));
        EXPECT_EQ(loaded.get_elem_coeffs_offset(0, id), saved->get_elem_coeffs_offset(0, id));
    }
    // The loaded solution evaluates as the saved one.
    for (const auto& [x, y] :
         std::vector<std::array<double, 2>>{{0.7, 0.2}, {0.1, 0.8}, {1.6, 0.4}})
        EXPECT_EQ(loaded.get_pt_value(x, y)->val[0], saved->get_pt_value(x, y)->val[0]);

    // Saving the loaded solution gives the same bytes.
    const TempFile again_file("solution_again.bson");
    const std::string& again = again_file.path;
    loaded.save_bson(again.c_str());
    // Equal bytes mean that nothing in the file depends on when or how the solution came about,
    // only on its contents.
    EXPECT_EQ(read_file(again), read_file(path));
}

// The arrays written in one piece hold the bytes of the same entries appended one by one, empty
// arrays included.
TEST(SolutionFiles, ArraysWrittenWholeMatchEntryByEntryAppends)
{
    // The list holds a negative zero and a subnormal number, which a detour through text or
    // flushing to zero could change.
    const std::vector<double> doubles = {0.0, -0.0, 1.5, -2.25e-310, 1e300, -7.0};
    // The smallest int is written as a difference because 2147483648 does not fit an int literal.
    const std::vector<int> ints = {0, -1, 7, 2147483647, -2147483647 - 1};
    const auto bytes = [](const bson_t& doc) {
        // The length is passed explicitly, since BSON contains zero bytes that would cut off a C
        // string.
        return std::string(reinterpret_cast<const char*>(bson_get_data(&doc)), doc.len);
    };
    // The counts are 0, 1 and 6. The int list has only five entries, so its count is capped: 6
    // becomes 5.
    for (std::size_t count : {std::size_t(0), std::size_t(1), doubles.size()}) {
        bson_t whole, single;
        bson_init(&whole);
        bson_init(&single);
        BsonBuilder::append_double_array(&whole, "coeffs", "c", doubles.data(), count);
        BsonBuilder::append_int_array(&whole, "orders", "orientation", ints.data(),
                                      std::min(count, ints.size()));
        // One child document serves both arrays in turn. Each has to be closed before the parent
        // is appended to again, because an open child writes into the parent's buffer.
        bson_t array;
        BsonBuilder::begin_array(&single, "coeffs", &array);
        for (std::size_t i = 0; i < count; i++)
            BsonBuilder::append_double(&array, "c", doubles[i]);
        BsonBuilder::end_array(&single, &array);
        BsonBuilder::begin_array(&single, "orders", &array);
        for (std::size_t i = 0; i < std::min(count, ints.size()); i++)
            BsonBuilder::append_int(&array, "orientation", ints[i]);
        BsonBuilder::end_array(&single, &array);
        EXPECT_EQ(bytes(whole), bytes(single)) << count << " entries";
        // Both documents are set up anew in each round, so their memory has to be released here.
        bson_destroy(&whole);
        bson_destroy(&single);
    }
}

TEST(SolutionFiles, VectorSolutionsKeepBothComponents)
{
    const MeshSharedPtr mesh = sample_mesh();
    // Hcurl functions are vector valued, so each point has two components, and the file must give
    // back both unmixed.
    auto space = std::make_shared<HcurlSpace<double>>(mesh, nullptr, 2);
    auto saved = random_solution(space, 9u);
    const TempFile path_file("hcurl.bson");
    const std::string& path = path_file.path;
    saved->save_bson(path.c_str());
    Solution<double> loaded;
    loaded.load_bson(path.c_str(), space);
    const auto a = loaded.get_pt_value(0.6, 0.3);
    const auto b = saved->get_pt_value(0.6, 0.3);
    EXPECT_EQ(a->val0[0], b->val0[0]);
    EXPECT_EQ(a->val1[0], b->val1[0]);
}

TEST(SolutionFiles, TheFileMustFitTheSpace)
{
    const MeshSharedPtr mesh = sample_mesh();
    auto h1 = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    const TempFile path_file("h1.bson");
    const std::string& path = path_file.path;
    random_solution(h1, 3u)->save_bson(path.c_str());

    // L2 and H1 both have one component, so only the space name stored in the file can refuse this
    // load. The Hcurl space below differs in the number of components and fails with another text.
    EXPECT_EQ(load_error(path, std::make_shared<L2Space<double>>(mesh, 2)),
              "Space types not compliant in Solution::load().");
    EXPECT_EQ(load_error(path, std::make_shared<HcurlSpace<double>>(mesh, nullptr, 2)),
              "Mismatched space / saved solution.");

    // A space key that names no known type is accepted on any space of the right components.
    std::string bytes = read_file(path);
    // The explicit length keeps the terminating zero in the search, so the match has to end where
    // a stored string ends.
    const size_t at = bytes.find(std::string("h1\0", 3));
    ASSERT_NE(at, std::string::npos);
    // The new name is as long as the old one. Another length would invalidate the size fields BSON
    // keeps, and the load would then fail for a different reason.
    bytes.replace(at, 2, "zz");
    write_file(path, bytes);
    EXPECT_EQ(load_error(path, std::make_shared<L2Space<double>>(mesh, 2)), "no error");
}

// A computed-solution document with every part given, so that each case can change one.
struct SolutionDocument {
    std::string space = "h1";
    bool exact = false;
    bool complex = false;
    // The counts are stored apart from the arrays so that they can contradict them. The first two
    // have no initial value and must be set before bytes() is called; two_triangles() does so.
    int coeffs_count, orders_count, components_count = 1;
    std::vector<double> coeffs;
    std::vector<int> orders;
    // One inner list per component, giving for each element the offset of its block in coeffs.
    std::vector<std::vector<int>> components;

    std::string bytes() const
    {
        bson_t doc;
        bson_init(&doc);
        BsonBuilder::append_string(&doc, "space", space);
        BsonBuilder::append_bool(&doc, "exact", exact);
        BsonBuilder::append_bool(&doc, "complex", complex);
        BsonBuilder::append_int(&doc, "coeffs_count", coeffs_count);
        BsonBuilder::append_int(&doc, "orders_count", orders_count);
        BsonBuilder::append_int(&doc, "components_count", components_count);
        BsonBuilder::append_double_array(&doc, "coeffs", "c", coeffs);
        BsonBuilder::append_int_array(&doc, "orders", "o", orders);
        bson_t list;
        BsonBuilder::begin_array(&doc, "components", &list);
        for (const auto& c : components)
            BsonBuilder::append_int_array(&list, "component", "c", c);
        // The nested list must be closed before the document is read, or its length would not yet
        // be in the parent.
        BsonBuilder::end_array(&doc, &list);
        // Copies the bytes out before the document is destroyed, because the data pointer belongs
        // to it.
        std::string out(reinterpret_cast<const char*>(bson_get_data(&doc)), doc.len);
        bson_destroy(&doc);
        return out;
    }
};

// Two order-1 triangles: blocks of 3 coefficients at offsets 0 and 3.
SolutionDocument two_triangles()
{
    SolutionDocument d;
    d.coeffs = {1, 2, 3, 4, 5, 6};
    d.coeffs_count = 6;
    // An order-1 triangle has the three monomials 1, x and y, so two elements need the six
    // coefficients above.
    d.orders = {1, 1};
    d.orders_count = 2;
    d.components = {{0, 3}};
    return d;
}

// One way to spoil an intact document: the function changes it in place, and the message is the
// complete text expected from the load.
struct BadSolution {
    const char* label;
    std::function<void(SolutionDocument&)> damage;
    std::string message;
};

// GoogleTest finds this by argument type and prints the label; otherwise it would dump the raw
// bytes of the struct.
void PrintTo(const BadSolution& c, std::ostream* os)
{
    *os << c.label;
}

class SolutionFileErrors : public ::testing::TestWithParam<BadSolution>
{
};

TEST_P(SolutionFileErrors, FailWithTheirTexts)
{
    // The mesh has two triangles, as the document describes, so a refusal comes from the damage
    // and not from a file that fits another mesh.
    const MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}});
    SolutionDocument d = two_triangles();
    // The damage is applied before the document is turned into bytes, so it yields well-formed
    // BSON with contradictory contents. Broken encoding is left to the fuzz test.
    GetParam().damage(d);
    const TempFile path_file("damaged.bson");
    const std::string& path = path_file.path;
    write_file(path, d.bytes());
    EXPECT_EQ(load_error(path, std::make_shared<H1Space<double>>(mesh, nullptr, 1)),
              GetParam().message);
}

// The intact case is the control: it shows that the undamaged document loads, so the other cases
// fail through their own change. The labels also become test names, which limits them to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolutionFileErrors,
    ::testing::Values(
        BadSolution{"intact", [](SolutionDocument&) {}, "no error"},
        BadSolution{"count_beyond_array", [](SolutionDocument& d) { d.coeffs_count = 1000000; },
                    "Solution loading failed: The file holds 6 coefficients, but 'coeffs_count' "
                    "is 1000000."},
        BadSolution{"negative_orders_count", [](SolutionDocument& d) { d.orders_count = -2; },
                    "Solution loading failed: The file holds 2 element orders, but "
                    "'orders_count' is -2."},
        BadSolution{"offsets_short", [](SolutionDocument& d) { d.components = {{0}}; },
                    "Solution loading failed: Component 0 holds 1 element offsets, but "
                    "'orders_count' is 2."},
        BadSolution{"offset_past_the_end",
                    [](SolutionDocument& d) {
                        // The second block would take coefficients 4, 5 and 6, but the last index
                        // is 5. Element 0 still fits, so the message names element 1.
                        d.components = {{0, 4}};
                    },
                    "Solution loading failed: The coefficients of element #1 (component 0) lie "
                    "outside the 6 coefficients of the file."},
        BadSolution{"negative_offset",
                    [](SolutionDocument& d) {
                        // Only the start of the first block is below zero; its end is within the
                        // array, so a check of the upper bound alone would miss it.
                        d.components = {{-3, 3}};
                    },
                    "Solution loading failed: The coefficients of element #0 (component 0) lie "
                    "outside the 6 coefficients of the file."},
        BadSolution{"order_too_high",
                    [](SolutionDocument& d) {
                        // An order-40 triangle would also need 41 * 42 / 2 = 861 coefficients, yet
                        // the expected text names the order, so the order is judged before the
                        // extent of the block.
                        d.orders = {1, 40};
                    },
                    "Solution loading failed: Element #1 has the order 40; orders run from 0 to "
                    "11."},
        BadSolution{"complex_exact",
                    [](SolutionDocument& d) {
                        // A complex exact solution cannot go into a real Solution, and the load
                        // has to say so even though the counts still agree.
                        d.exact = true;
                        d.complex = true;
                    },
                    "Solution loading failed: Mismatched real - complex exact solutions."},
        BadSolution{"two_components_on_a_scalar_space",
                    [](SolutionDocument& d) { d.components_count = 2; },
                    "Mismatched space / saved solution."}),
    [](const ::testing::TestParamInfo<BadSolution>& info) { return info.param.label; });

TEST(SolutionFiles, UnreadableAndUnwritableFiles)
{
    const MeshSharedPtr mesh = sample_mesh();
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
    EXPECT_EQ(load_error("/nonexistent/solution.bson", space),
              "Solution loading failed: The file '/nonexistent/solution.bson' cannot be opened "
              "for reading.");
    auto sln = random_solution(space, 1u);
    // The directory does not exist, so opening for writing fails. Both writers, BSON here and XML
    // below, must report that with the same exception type.
    EXPECT_THROW(sln->save_bson("/nonexistent/dir/s.bson"),
                 Vosmek::Exceptions::SolutionSaveFailureException);
    EXPECT_THROW(sln->save("/nonexistent/dir/s.xml"),
                 Vosmek::Exceptions::SolutionSaveFailureException);
}

// The XML form of two order-1 triangles with one component, read back against the schema.
TEST(SolutionFiles, XmlOfTwoTrianglesValidates)
{
    const MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}});
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
    const TempFile path_file("solution.xml");
    const std::string& path = path_file.path;
    random_solution(space, 2u)->save(path.c_str());
    const std::string text = read_file(path);
    // A reverse search starting at position 0 can only match at the very beginning, so this tests
    // the prefix.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    // Not pretty printed: no line break after the declaration.
    EXPECT_EQ(text.find('\n', text.find("?>")), std::string::npos);

    const std::string schema =
        Api2DTable.get_text_param_value(XmlSchemasDirectory) + "/solution_v2d_xml.xsd";
    xml_schema::properties properties;
    // Ties the namespace of the document to the schema on disk, so the parser does not depend on a
    // location given in the file.
    properties.schema_location("XMLSolution", schema);
    std::istringstream in(text);
    // Validation happens inside this call: a document that breaks the schema makes the parser
    // throw, and the checks below are then not reached.
    const auto document = XMLSolution::solution_(in, 0, properties);
    // Two triangles with three coefficients each.
    EXPECT_EQ(document->nc(), 6);
    EXPECT_EQ(document->ncmp(), 1);
    EXPECT_EQ(document->nel(), 2);
    EXPECT_EQ(document->exact(), 0);
    EXPECT_EQ(document->space().get(), "h1");
    EXPECT_EQ(document->mono_coeffs().size(), 6u);
    // A real solution leaves out the imaginary part instead of writing a zero.
    EXPECT_FALSE(document->mono_coeffs()[0].im().present());
    ASSERT_EQ(document->elem_orders().size(), 2u);
    EXPECT_EQ(document->elem_orders()[1].ord(), 1);
    ASSERT_EQ(document->component().size(), 1u);
    EXPECT_EQ(document->component()[0].component_number().get(), 0);
    ASSERT_EQ(document->component()[0].elem_coeffs().size(), 2u);
    // The second block starts right after the three coefficients of the first, hence 0 and 3.
    EXPECT_EQ(document->component()[0].elem_coeffs()[0].c(), 0);
    EXPECT_EQ(document->component()[0].elem_coeffs()[1].c(), 3);
}

// Damaged solution files: each loads or fails with an engine exception; nothing reads outside
// its memory and every loaded solution evaluates (the suite runs under ASan).
TEST(SolutionFilesFuzz, DamagedFilesFailCleanly)
{
    const MeshSharedPtr mesh = sample_mesh();
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    const TempFile path_file("fuzz_solution.bson");
    const std::string& path = path_file.path;
    random_solution(space, 4u)->save_bson(path.c_str());
    const std::string sample = read_file(path);
    // With a fixed seed the same sequence of damage is drawn again on each run.
    Mutator mutator(13u);
    int failed = 0, loaded = 0;
    for (int round = 0; round < 300; ++round) {
        // Damage starts from the good sample in each round, so it does not pile up. The length 8
        // is needed because the string begins with a zero byte.
        write_file(path,
                   mutator.mutate(sample, std::string("\x00\x01\x02\x03\x04\x10\x7f\xff", 8)));
        // A new object per round keeps the remains of a failed load out of the next one.
        Solution<double> sln;
        try {
            sln.load_bson(path.c_str(), space);
            // One point lies in a triangle and the next in the quadrilateral, so a file counts as
            // loaded only after both block shapes have been evaluated.
            sln.get_pt_value(0.7, 0.2);
            sln.get_pt_value(1.5, 0.5);
            ++loaded;
        } catch (const Vosmek::Exceptions::Exception&) {
            ++failed;
        }
    }
    // Both outcomes must occur. If nothing failed the damage would be too mild, and if nothing
    // loaded the evaluation above would go untested.
    EXPECT_GT(failed, 0);
    EXPECT_GT(loaded, 0);
}

// A constant file becomes a computed solution on the given space: the constant's projection,
// which a space that holds constants reproduces exactly.
TEST(SolutionFiles, ConstantFileLoadsAsItsProjectionOntoTheSpace)
{
    const MeshSharedPtr mesh = sample_mesh();
    const TempFile path_file("constant.bson");
    const std::string& path = path_file.path;
    // The points touch the triangles and the quadrilateral; (0.5, 0.5) lies on the diagonal shared
    // by the two triangles.
    const double points[][2] = {{0.2, 0.1}, {0.5, 0.5}, {0.9, 0.8}, {1.5, 0.5}, {1.9, 0.1}};

    ConstantSolution<double>(mesh, 3.0).save_bson(path.c_str());
    auto h1 = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    Solution<double> scalar;
    scalar.load_bson(path.c_str(), h1);
    // The type is COMPUTED although the file held a constant, so the loaded object carries
    // coefficients on the space.
    EXPECT_EQ(scalar.get_type(), COMPUTED);
    for (const auto& p : points)
        EXPECT_NEAR(scalar.get_pt_value(p[0], p[1])->val[0], 3.0, 1e-12);

    // Overwrites the scalar file under the same path; the loads that follow, including the refused
    // one, read this vector constant.
    ConstantSolutionVector<double>(mesh, 2.0, -1.0).save_bson(path.c_str());
    auto hcurl = std::make_shared<HcurlSpace<double>>(mesh, nullptr, 1);
    Solution<double> vector;
    vector.load_bson(path.c_str(), hcurl);
    EXPECT_EQ(vector.get_type(), COMPUTED);
    for (const auto& p : points) {
        // Keeps the returned values alive while both components are read.
        const std::unique_ptr<Func<double>> value = vector.get_pt_value(p[0], p[1]);
        EXPECT_NEAR(value->val0[0], 2.0, 1e-12);
        EXPECT_NEAR(value->val1[0], -1.0, 1e-12);
    }

    // A vector constant does not fit a scalar space: the refused solution evaluates nothing.
    Solution<double> refused;
    // The file holds two components and the H1 space has one.
    EXPECT_THROW(refused.load_bson(path.c_str(), h1), Vosmek::Exceptions::Exception);
    // After the refusal the object must count as empty, so later use throws instead of working on
    // half-loaded data. Both ways in are checked: evaluation at a point and selecting an element.
    EXPECT_EQ(refused.get_type(), UNDEFINED);
    EXPECT_THROW(refused.get_pt_value(0.5, 0.5), Vosmek::Exceptions::Exception);
    EXPECT_THROW(refused.set_active_element(mesh->get_element(0)), Vosmek::Exceptions::Exception);
}

} // namespace
