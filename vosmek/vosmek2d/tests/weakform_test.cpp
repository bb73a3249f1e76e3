/*
 * Checks how a weak form takes in, describes and copies its forms. The tests add heap-allocated
 * forms to a WeakForm, then read its lists back or compare the message of the exception it threw.
 * An accepted form belongs to the weak form and points back to it, while a refused one stays with
 * the caller. Further tests follow the data derived from the forms: the matrix blocks they fill,
 * the internal markers of their areas, and clones that must outlive their source. The last test
 * covers the base form classes, whose evaluation and cloning have to be overridden.
 */
#include "assembly_test_support.h"
#include "common/exceptions.h"
#include "function/constant_solution.h"
#include "function/uext_function.h"
#include "space/space_h1.h"
#include "temp_file.h"
#include "weakform/weakform.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;
using Vosmek::Ord;

namespace
{

// Returns the message of the library's exception, or an empty string if the call succeeded, so
// acceptance and refusal can be compared in one check. Exceptions of other types pass through and
// fail the test.
std::string refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.message();
    }
    return "";
}

// One form to add and the expected answer. Vector forms use only i; j and sym are then ignored.
struct AddCase {
    const char* name;
    char kind; // 'V' volume matrix, 'S' surface matrix, 'v' volume vector, 's' surface vector
    unsigned int i, j;
    int sym;
    const char* error; // empty: accepted
};

class AddingForms : public ::testing::TestWithParam<AddCase>
{
};

TEST_P(AddingForms, ChecksIndicesAndSymmetry)
{
    const AddCase& c = GetParam();
    // Two equations make 0 and 1 the valid indices, so 2 is the first one refused.
    WeakForm<double> wf(2);
    // Each case declares its own concrete type, which the add method needs. This base pointer
    // keeps the form reachable after the switch.
    Form<double>* form = nullptr;
    std::string message;
    switch (c.kind) {
    case 'V': {
        auto* f = new MassForm(c.i, c.j, c.sym);
        form = f;
        message = refusal([&] { wf.add_matrix_form(f); });
        break;
    }
    case 'S': {
        auto* f = new SurfaceMassForm(c.i, c.j);
        // The symmetry is set separately because the constructor call here doesn't take it.
        f->set_sym(c.sym);
        form = f;
        message = refusal([&] { wf.add_matrix_form_surf(f); });
        break;
    }
    case 'v': {
        auto* f = new SourceForm(
            c.i, [](double, double) { return 1.0; }, 0);
        form = f;
        message = refusal([&] { wf.add_vector_form(f); });
        break;
    }
    default: {
        auto* f = new SurfaceSourceForm(c.i, 1.0);
        form = f;
        message = refusal([&] { wf.add_vector_form_surf(f); });
        break;
    }
    }
    EXPECT_EQ(message, c.error);
    // Ownership depends on the outcome. After success wf deletes the form, so deleting it here
    // would free it twice; after a refusal nothing else holds it, so it must be deleted here.
    if (message.empty()) {
        ASSERT_EQ(wf.get_forms().size(), 1u);
        EXPECT_EQ(form->wf, &wf);
    } else {
        EXPECT_TRUE(wf.get_forms().empty());
        delete form;
    }
}

// The pair (1, 1) with sym -1 appears twice on purpose: a volume form is refused, since a diagonal
// block can't be antisymmetric, while a surface form is accepted with the same values. The case
// names become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddingForms,
    ::testing::Values(AddCase{"VolumeRowOutOfRange", 'V', 2, 0, 0, "Invalid equation number."},
                      AddCase{"VolumeColumnOutOfRange", 'V', 0, 2, 0, "Invalid equation number."},
                      AddCase{"SymTooLarge", 'V', 0, 1, 2, "\"sym\" must be -1, 0 or 1."},
                      AddCase{"SymTooSmall", 'V', 0, 1, -2, "\"sym\" must be -1, 0 or 1."},
                      AddCase{"AntisymmetricDiagonal", 'V', 1, 1, -1,
                              "Only off-diagonal forms can be antisymmetric."},
                      AddCase{"AntisymmetricOffDiagonal", 'V', 0, 1, -1, ""},
                      AddCase{"SurfaceAnySym", 'S', 1, 1, -1, ""},
                      AddCase{"SurfaceColumnOutOfRange", 'S', 0, 5, 0, "Invalid equation number."},
                      AddCase{"VectorInRange", 'v', 1, 0, 0, ""},
                      AddCase{"VectorOutOfRange", 'v', 2, 0, 0, "Invalid equation number."},
                      AddCase{"SurfaceVectorOutOfRange", 's', 3, 0, 0, "Invalid equation number."}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return info.param.name; });

TEST(WeakForm, NullFormIsRefused)
{
    WeakForm<double> wf;
    EXPECT_THROW(wf.add_matrix_form(nullptr), Vosmek::Exceptions::NullException);
    EXPECT_THROW(wf.add_vector_form_surf(nullptr), Vosmek::Exceptions::NullException);
}

// Counts lines, not occurrences within a line. A file that can't be opened gives 0, so the count
// also works before anything has been logged.
int count_lines_with(const std::string& file, const std::string& text)
{
    std::ifstream in(file);
    std::string line;
    int count = 0;
    while (std::getline(in, line))
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

TEST(WeakForm, ManyVolumeFormsAreAcceptedWithOneWarning)
{
    const Vosmek::Vosmek2D::Testing::TempFile log_file("weakform_test_many_forms.log");
    const std::string& log = log_file.path;
    WeakForm<double> wf;
    wf.set_verbose_output(true);
    wf.set_log_file_name(log.c_str());
    const std::string warning = "Large number of forms (> 100). Is this the intent?";
    for (int k = 0; k < 101; k++)
        wf.add_matrix_form(new MassForm(0, 0));
    // The limit is tested from both sides. After 101 additions there is no warning; the 102nd logs
    // it, being the first to find more than 100 forms already there.
    EXPECT_EQ(count_lines_with(log, warning), 0);
    wf.add_matrix_form(new MassForm(0, 0));
    EXPECT_EQ(count_lines_with(log, warning), 1);
    EXPECT_EQ(wf.get_mfvol().size(), 102u);
}

TEST(WeakForm, BlocksFollowTheMatrixForms)
{
    WeakForm<double> vectors_only(3);
    vectors_only.add_vector_form(new SourceForm(
        1, [](double, double) { return 1.0; }, 0));
    // With no matrix forms the argument decides the result: true gives the diagonal, false gives
    // no blocks at all. The vector form on equation 1 has no influence.
    const auto identity = vectors_only.get_blocks(true);
    const auto none = vectors_only.get_blocks(false);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            EXPECT_EQ(identity[i][j], i == j);
            EXPECT_FALSE(none[i][j]);
        }

    WeakForm<double> wf(3);
    wf.add_matrix_form(new MassForm(0, 1, SYM));    // mirrored: (0, 1) and (1, 0)
    wf.add_matrix_form(new MassForm(2, 0, NONSYM)); // (2, 0) only
    auto* negligible = new MassForm(2, 2);
    // A scaling factor this small counts as zero, so the form is kept in the list but block (2, 2)
    // stays empty.
    negligible->scaling_factor = 1e-9;
    wf.add_matrix_form(negligible);
    wf.add_matrix_form_surf(new SurfaceMassForm(1, 2));
    const auto blocks = wf.get_blocks(false);
    // Row 0 has (0, 1) from the symmetric form. Row 1 has that form's mirror image (1, 0) and the
    // surface form's (1, 2). Row 2 has only (2, 0), which isn't mirrored to (0, 2).
    const bool expected[3][3] = {{false, true, false}, {true, false, true}, {true, false, false}};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_EQ(blocks[i][j], expected[i][j]) << i << ", " << j;
}

TEST(WeakForm, FormAreasBecomeInternalMarkers)
{
    MeshSharedPtr mesh = square_mesh(2, false);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
    const Vosmek::vector<SpaceSharedPtr<double>> spaces = {space};

    WeakForm<double> wf;
    auto* everywhere = new MassForm(0, 0);
    // One VOSMEK_ANY is enough to assemble everywhere, even beside a named area, and the list of
    // internal markers then stays empty.
    everywhere->areas = {"area", VOSMEK_ANY};
    wf.add_matrix_form(everywhere);
    auto* in_area = new SourceForm(
        0, [](double, double) { return 1.0; }, 0);
    in_area->set_area("area");
    wf.add_vector_form(in_area);
    auto* on_left = new SurfaceSourceForm(0, 1.0);
    on_left->areas = {"left", "top"};
    wf.add_vector_form_surf(on_left);
    // The names can be resolved only with the spaces, because the marker numbers belong to their
    // mesh. Volume forms are looked up among the element markers and surface forms among the
    // boundary markers.
    wf.convert_form_areas(spaces);

    EXPECT_TRUE(everywhere->assemble_everywhere);
    EXPECT_TRUE(everywhere->areas_internal.empty());
    EXPECT_FALSE(in_area->assemble_everywhere);
    EXPECT_EQ(in_area->areas_internal,
              std::vector<int>{
                  mesh->get_element_markers_conversion().get_internal_marker("area").marker});
    const auto& boundary = mesh->get_boundary_markers_conversion();
    EXPECT_EQ(on_left->areas_internal,
              (std::vector<int>{boundary.get_internal_marker("left").marker,
                                boundary.get_internal_marker("top").marker}));

    // Element markers are not boundary markers.
    auto* wrong = new SurfaceSourceForm(0, 1.0);
    wrong->set_area("area");
    // Adding the form succeeds, since area names aren't checked at that point. The unknown name is
    // reported only by the conversion.
    wf.add_vector_form_surf(wrong);
    EXPECT_EQ(refusal([&] { wf.convert_form_areas(spaces); }),
              "Marker not valid in assembling: area.");
}

/// A user function that only counts how often it is evaluated.
class CountingFunction : public UExtFunction<double>
{
public:
    // The clone test needs only the identity of this object, so both bodies are empty.
    void value(int, Func<double>**, Func<double>**, Func<double>*, Geom<double>*) const override {}
    void ord(Func<Ord>**, Func<Ord>**, Func<Ord>*) const override {}
};

TEST(WeakForm, ClonesOwnTheirFormsAndExternalFunctions)
{
    MeshSharedPtr mesh = square_mesh(1, false);
    auto source = std::make_unique<WeakForm<double>>(1);
    auto* form = new LaplaceForm(0, 0, SYM, 3.0);
    form->scaling_factor = 0.5;
    form->u_ext_offset = 2;
    form->ext = {std::make_shared<ConstantSolution<double>>(mesh, 4.0)};
    source->add_matrix_form(form);
    source->add_vector_form(new SourceForm(
        0, [](double, double) { return 2.0; }, 0));
    auto user_function = std::make_shared<CountingFunction>();
    source->set_u_ext_fn({user_function});
    source->set_ext(std::make_shared<ConstantSolution<double>>(mesh, 7.0));

    // Cloning takes two steps: clone() makes an object without forms, and clone_members() fills it
    // from the source.
    std::unique_ptr<WeakForm<double>> clone(source->clone());
    EXPECT_TRUE(clone->get_forms().empty());
    clone->clone_members(source.get());
    // Holding these two pointers keeps the original functions alive after the source is gone. A
    // copy therefore can't have the same address by chance.
    const auto original_ext = source->get_ext()[0];
    const auto original_form_ext = form->ext[0];
    // The source and its forms are destroyed before the checks, so the clone must stand on its
    // own. From here on form may be compared but not dereferenced.
    source.reset();

    ASSERT_EQ(clone->get_mfvol().size(), 1u);
    ASSERT_EQ(clone->get_vfvol().size(), 1u);
    // The cast shows that the concrete type was kept, so the copy went through the form's own
    // clone() and has its coefficient too.
    auto* copy = dynamic_cast<LaplaceForm*>(clone->get_mfvol()[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, form);
    EXPECT_EQ(copy->wf, clone.get());
    EXPECT_EQ(copy->coefficient, 3.0);
    EXPECT_EQ(copy->scaling_factor, 0.5);
    EXPECT_EQ(copy->u_ext_offset, 2);
    // Mesh functions are deep copies; user functions are shared.
    ASSERT_EQ(copy->ext.size(), 1u);
    EXPECT_NE(copy->ext[0], original_form_ext);
    EXPECT_EQ(dynamic_cast<ConstantSolution<double>*>(copy->ext[0].get())->value(0.5, 0.5), 4.0);
    ASSERT_EQ(clone->get_ext().size(), 1u);
    EXPECT_NE(clone->get_ext()[0], original_ext);
    EXPECT_EQ(dynamic_cast<ConstantSolution<double>*>(clone->get_ext()[0].get())->value(0, 0), 7.0);
    ASSERT_EQ(clone->get_u_ext_fn().size(), 1u);
    EXPECT_EQ(clone->get_u_ext_fn()[0], user_function);
}

TEST(WeakForm, BaseFormsRefuseToBeUsed)
{
    // One call that must throw, and the method name expected at the end of the message.
    struct Case {
        std::function<void()> call;
        const char* text;
    };
    // The base classes can be created, so a missing override shows up only when the method is
    // called. Null arguments do no harm here because the base versions throw without reading them.
    MatrixFormVol<double> mv(0, 0);
    MatrixFormSurf<double> ms(0, 0);
    VectorFormVol<double> vv(0);
    VectorFormSurf<double> vs(0);
    const Case cases[] = {
        {[&] { mv.value(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
         "MatrixForm<Scalar>::value"},
        {[&] { ms.ord(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
         "MatrixForm<Scalar>::ord"},
        {[&] { vv.value(0, nullptr, nullptr, nullptr, nullptr, nullptr); },
         "VectorForm<Scalar>::value"},
        {[&] { vs.ord(0, nullptr, nullptr, nullptr, nullptr, nullptr); },
         "VectorForm<Scalar>::ord"},
        {[&] { delete mv.clone(); }, "MatrixFormVol<Scalar>::clone()"},
        {[&] { delete ms.clone(); }, "MatrixFormSurf<Scalar>::clone()"},
        {[&] { delete vv.clone(); }, "VectorFormVol<Scalar>::clone()"},
        {[&] { delete vs.clone(); }, "VectorFormSurf<Scalar>::clone()"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only if the call returned. ADD_FAILURE records the failure without leaving
            // the test, so the remaining cases still run.
            ADD_FAILURE() << c.text;
        } catch (const Vosmek::Exceptions::MethodNotOverridenException& e) {
            EXPECT_EQ(e.message(), std::string("Method not overriden: ") + c.text);
        }
    }
}

} // namespace
