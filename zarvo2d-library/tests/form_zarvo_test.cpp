// The bases of the generated forms and coefficient functions: markers, copies, the empty
// placeholder and the per-material tables of special functions.
#include "app_environment.h"
#include "common/exceptions.h"
#include "conduction_scene.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

std::string failureText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.message();
    }
    return "no failure";
}

class TestVectorForm : public VectorFormVolZarvo<double>
{
public:
    using VectorFormVolZarvo<double>::VectorFormVolZarvo;
};

// A special function of the conduction field whose exact value is 10 * marker + x; it counts its
// evaluations.
class TestSpecialFunction : public ZarvoSpecialExtFunction
{
public:
    TestSpecialFunction(const FieldInfo* fieldInfo, SpecialFunctionType type, int count)
        : ZarvoSpecialExtFunction(fieldInfo, nullptr, type, count)
    {
        m_boundLow = 0.0;
        m_boundHigh = 2.0;
        init();
    }

    double calculateValue(int vosmekMarker, double x) const override
    {
        evaluations++;
        return 10.0 * vosmekMarker + x;
    }
    void value(int, Vosmek::Vosmek2D::Func<double>**, Vosmek::Vosmek2D::Func<double>**,
               Vosmek::Vosmek2D::Func<double>*, Vosmek::Vosmek2D::Geom<double>*) const override
    {
    }

    using ZarvoSpecialExtFunction::valueFromTable;
    mutable int evaluations = 0;
};

int internalMarker(const FieldInfo* field, int label)
{
    return field->initialMesh()
        ->get_element_markers_conversion()
        .get_internal_marker(std::to_string(label))
        .marker;
}

} // namespace

TEST(FormZarvoInterface, MarkersMustBeSetAndCopiesShareThem)
{
    ConductionScene scene;
    Block block({scene.field}, {});
    WeakFormZarvo<double> wf(&block);
    TestVectorForm form(0, &wf);

    EXPECT_EQ(
        failureText([&] { form.markerSource(); }).rfind("Failed assertion: m_markerSource", 0), 0u);
    EXPECT_EQ(
        failureText([&] { form.markerTarget(); }).rfind("Failed assertion: m_markerTarget", 0), 0u);
    EXPECT_EQ(failureText([&] {
                  form.setMarkerTarget(nullptr);
              }).rfind("Failed assertion: marker != nullptr", 0),
              0u);

    form.setMarkerSource(scene.labels[0]);
    form.setMarkerTarget(scene.labels[1]);
    form.setMarkerVolume(2.5);
    BDF2Table* table = wf.bdf2Table();
    form.setTimeDiscretisationTable(&table);
    const TestVectorForm copy(form);
    EXPECT_EQ(copy.markerSource(), scene.labels[0]);
    EXPECT_EQ(copy.markerTarget(), scene.labels[1]);
    EXPECT_EQ(copy.markerVolume(), 2.5);
    EXPECT_EQ(copy.timeDiscretisationTable(), &table);
    EXPECT_EQ(copy.weakForm(), &wf);
    EXPECT_EQ(copy.i, 0u);
}

TEST(ZarvoEmptyExtFunction, WritesOnlyTheFirstValue)
{
    ZarvoEmptyExtFunction empty;
    Vosmek::Vosmek2D::Func<double> result(3, 1);
    for (int k = 0; k < 3; k++)
        result.val[k] = -1.0;
    empty.value(3, nullptr, nullptr, &result, nullptr);
    EXPECT_EQ(result.val[0], 123456.0);
    EXPECT_EQ(result.val[1], -1.0);
    EXPECT_EQ(result.val[2], -1.0);
}

TEST(ZarvoSpecialExtFunction, TabulatesEveryMaterialOfTheField)
{
    ConductionScene scene;
    scene.labels[1] = scene.noneMaterial;
    scene.linkScene();
    const int marker0 = internalMarker(scene.field, 0);
    const int marker1 = internalMarker(scene.field, 1);

    {
        SCOPED_TRACE("constant without a count: one value per material all the same");
        TestSpecialFunction constant(scene.field, SpecialFunctionType_Constant, 0);
        EXPECT_FALSE(constant.useInterpolation());
        EXPECT_EQ(constant.evaluations, 1);
        EXPECT_DOUBLE_EQ(constant.getValue(marker0, 1.7), 10.0 * marker0);
        // Label 1 has no material of the field.
        EXPECT_EQ(failureText([&] {
                      constant.getValue(marker1, 0.0);
                  }).rfind("Failed assertion: data.m_isValid", 0),
                  0u);
    }
    {
        SCOPED_TRACE("function without a count: exact values, no table");
        TestSpecialFunction exact(scene.field, SpecialFunctionType_Function1D, 0);
        EXPECT_EQ(exact.evaluations, 0);
        EXPECT_DOUBLE_EQ(exact.getValue(marker1, 1.25), 10.0 * marker1 + 1.25);
    }
    {
        SCOPED_TRACE("function of 5 points on [0, 2]");
        TestSpecialFunction table(scene.field, SpecialFunctionType_Function1D, 5);
        EXPECT_TRUE(table.useInterpolation());
        // The five points and the two extrapolation values.
        EXPECT_EQ(table.evaluations, 7);
        const double base = 10.0 * marker0;
        EXPECT_DOUBLE_EQ(table.getValue(marker0, -1e-9), base - 1.0);
        EXPECT_DOUBLE_EQ(table.getValue(marker0, 0.0), base);
        EXPECT_NEAR(table.getValue(marker0, 1.3), base + 1.3, 1e-12);
        EXPECT_DOUBLE_EQ(table.getValue(marker0, 2.0), base + 2.0);
        EXPECT_DOUBLE_EQ(table.getValue(marker0, 2.0 + 1e-9), base + 3.0);
        EXPECT_EQ(table.evaluations, 7);
    }
    // A table of one point has no step.
    EXPECT_THROW(TestSpecialFunction(scene.field, SpecialFunctionType_Function1D, 1),
                 Vosmek::Exceptions::ValueException);
}
