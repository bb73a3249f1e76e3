// The heat module file: the orders other code reads by position (the coefficient slots, the
// boundary values, the integrals), the forms of every analysis and linearity, and symmetry only
// where the operator is symmetric. (That it validates is checked with every shipped module file.)
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/form_templates.h"
#include "vosmek2d/module_document.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// Returns a reference into a document that lives until the program ends, so the tests can hold on
// to parts of it without copying. The tests share this one parsed tree and only read from it; a
// change made through one test would show up in the others.
const XMLModule::field& heatField()
{
    // A local static is initialised on the first call only, so the XML is parsed once however many
    // tests and loops ask for it. If reading throws, the static stays uninitialised and the next
    // call tries again.
    static const std::unique_ptr<XMLModule::module> document =
        readModuleDocument(datadir() + "/resources/modules/heat.xml", true);
    return document->field().get();
}

// Collects ids in document order without sorting or dropping duplicates, so comparing the result
// with a list checks order and count as well as names. It works on any sequence whose items have
// an id() giving a std::string; an empty sequence gives an empty list.
template <typename Sequence> QStringList ids(const Sequence& items)
{
    QStringList result;
    for (const auto& item : items)
        result << QString::fromStdString(item.id());
    return result;
}

// The counterpart of ids() for the forms FormTemplates returns, where the id is a data member and
// already a QString. Order and repeats are kept here too.
QStringList signatures(const QList<FormInfo>& forms)
{
    QStringList result;
    for (const FormInfo& form : forms)
        result << form.id;
    return result;
}

class HeatModuleFile : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, not before each test.
    static void SetUpTestSuite() { initLists(); }
};

TEST_F(HeatModuleFile, QuantitiesKeepTheSlotOrder)
{
    const QStringList quantities = {"heat_conductivity",    "heat_volume_heat", "heat_density",
                                    "heat_specific_heat",   "heat_velocity_x",  "heat_velocity_y",
                                    "heat_velocity_angular"};
    // The check works in both directions: these three must carry the nonlinearity attribute for
    // both coordinate types, and the other four must not. For "heat_volume_heat", marked is false,
    // so an attribute present in either place fails.
    const QStringList nonlinear = {"heat_conductivity", "heat_density", "heat_specific_heat"};
    EXPECT_EQ(ids(heatField().volume().quantity()), quantities);
    const auto& analyses = heatField().general_field().analyses().analysis();
    // An assertion that ends the test, because the next lines index entries 0 and 1.
    ASSERT_EQ(analyses.size(), 2u);
    EXPECT_EQ(analyses[0].id(), "steadystate");
    EXPECT_EQ(analyses[1].id(), "transient");
    // Each analysis lists its quantities again, so the full order is compared per weak form, not
    // just once for the volume.
    for (const auto& weakForm : heatField().volume().weakforms_volume().weakform_volume()) {
        SCOPED_TRACE(weakForm.analysistype());
        EXPECT_EQ(ids(weakForm.quantity()), quantities);
        for (const auto& quantity : weakForm.quantity()) {
            const bool marked = nonlinear.contains(QString::fromStdString(quantity.id()));
            EXPECT_EQ(quantity.nonlinearity_planar().present(), marked) << quantity.id();
            EXPECT_EQ(quantity.nonlinearity_axi().present(), marked) << quantity.id();
        }
    }
    const auto& post = heatField().postprocessor();
    EXPECT_EQ(ids(post.volumeintegrals().volumeintegral()),
              (QStringList{"heat_volume", "heat_cross_section", "heat_temperature",
                           "heat_temperature_degrees"}));
    EXPECT_EQ(ids(post.surfaceintegrals().surfaceintegral()),
              (QStringList{"heat_length", "heat_surface", "heat_temperature", "heat_heat_flux"}));
    EXPECT_EQ(ids(heatField().error_calculator().calculator()), (QStringList{"l2", "h1"}));
}

TEST_F(HeatModuleFile, VolumeFormsOfEveryAnalysisAndLinearity)
{
    // The form ids expected for one pair of analysis and linearity, in the order the templates
    // return them.
    struct Row {
        AnalysisType analysis;
        LinearityType linearity;
        QStringList matrix;
        QStringList vector;
    };
    const QStringList steady = {"laplace", "velocity"};
    const QStringList transient = {"laplace", "velocity", "time_mat"};
    // In the Newton rows the ids of the operator forms return in the vector list, since the
    // residual holds the operator applied to the current iterate. "jac_laplace" stays in the
    // matrix only: it is the extra derivative term of a conductivity that depends on temperature.
    // The transient rows add "time_mat" to the matrix and "time_vec" to the vector, and Newton
    // needs "time_mat" in its residual as well.
    const std::vector<Row> rows = {
        {AnalysisType_SteadyState, LinearityType_Linear, steady, {"rhs"}},
        {AnalysisType_SteadyState, LinearityType_Picard, steady, {"rhs"}},
        {AnalysisType_SteadyState,
         LinearityType_Newton,
         steady + QStringList{"jac_laplace"},
         {"rhs", "laplace", "velocity"}},
        {AnalysisType_Transient, LinearityType_Linear, transient, {"rhs", "time_vec"}},
        {AnalysisType_Transient, LinearityType_Picard, transient, {"rhs", "time_vec"}},
        {AnalysisType_Transient,
         LinearityType_Newton,
         transient + QStringList{"jac_laplace"},
         {"rhs", "time_vec", "laplace", "velocity", "time_mat"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(analysisTypeToStringKey(row.analysis).toStdString() + " " +
                     linearityTypeToStringKey(row.linearity).toStdString());
        // Kept in a variable because the loop below goes through the same forms again for their
        // symmetry.
        const QList<FormInfo> matrix =
            FormTemplates::volumeMatrixForms(heatField(), row.analysis, row.linearity);
        EXPECT_EQ(signatures(matrix), row.matrix);
        EXPECT_EQ(
            signatures(FormTemplates::volumeVectorForms(heatField(), row.analysis, row.linearity)),
            row.vector);
        // Conduction and the time term are symmetric in u and v; convection and the Jacobian of
        // a temperature-dependent conductivity are not.
        for (const FormInfo& form : matrix) {
            const bool symmetric = form.id == "laplace" || form.id == "time_mat";
            EXPECT_EQ(form.sym(CoordinateType_Planar),
                      symmetric ? Vosmek::Vosmek2D::SYM : Vosmek::Vosmek2D::NONSYM)
                << form.id.toStdString();
            // The radius that weights an axisymmetric integrand multiplies u and v alike, so the
            // expected symmetry is the planar one.
            EXPECT_EQ(form.sym(CoordinateType_Axisymmetric),
                      symmetric ? Vosmek::Vosmek2D::SYM : Vosmek::Vosmek2D::NONSYM)
                << form.id.toStdString();
        }
    }
}

TEST_F(HeatModuleFile, BoundaryConditions)
{
    for (const auto& surface : heatField().surface().weakforms_surface().weakform_surface()) {
        // Both boundary types are taken by position below, so a different count has to stop the
        // test first.
        ASSERT_EQ(surface.boundary().size(), 2u);
        const auto& temperature = surface.boundary()[0];
        const auto& flux = surface.boundary()[1];
        EXPECT_EQ(temperature.id(), "heat_temperature");
        EXPECT_EQ(flux.id(), "heat_heat_flux");
        EXPECT_EQ(ids(flux.quantity()),
                  (QStringList{"heat_heat_flux", "heat_convection_heat_transfer_coefficient",
                               "heat_convection_external_temperature", "heat_radiation_emissivity",
                               "heat_radiation_ambient_temperature"}));
        for (LinearityType linearity :
             {LinearityType_Linear, LinearityType_Picard, LinearityType_Newton}) {
            SCOPED_TRACE(surface.analysistype() + " " +
                         linearityTypeToStringKey(linearity).toStdString());
            const bool newton = linearity == LinearityType_Newton;
            const auto& all = heatField().surface();
            // A prescribed temperature needs the same single form in every linearity.
            EXPECT_EQ(
                signatures(FormTemplates::boundaryEssentialForms(all, temperature, linearity)),
                QStringList{"essential"});
            // Radiation gets a matrix form of its own only under Newton, as the derivative of the
            // emission term. In the other two linearities it is linearised into the flux forms, so
            // an emission form listed there would count it twice.
            EXPECT_EQ(signatures(FormTemplates::boundaryMatrixForms(all, flux, linearity)),
                      newton ? (QStringList{"flux_matrix", "emission_jacobian"})
                             : QStringList{"flux_matrix"});
            // "flux_matrix" appears among the Newton vector forms for the same reason as the
            // volume operators: the residual needs its value at the iterate.
            EXPECT_EQ(signatures(FormTemplates::boundaryVectorForms(all, flux, linearity)),
                      newton ? (QStringList{"flux_vector", "flux_matrix", "emission_vector"})
                             : QStringList{"flux_vector"});
        }
    }
}

} // namespace
