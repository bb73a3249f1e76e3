// The magnetic module file keeps the orders and the form lists that the compiled magnetic forms
// rely on (it validates, and its orders are in the magnetic golden list of the kit's checks).
#include "common/exceptions.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/form_templates.h"
#include "vosmek2d/module_document.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

QString modulesFolder()
{
    return datadir() + "/resources/modules";
}

// The first call parses the file and keeps the document in a function-local static, so the
// references that this and the lookups below hand out stay valid until the process ends. If the
// read throws, the static stays uninitialised and the next call tries again.
const XMLModule::field& magneticField()
{
    static const std::unique_ptr<XMLModule::module> document =
        readModuleDocument(modulesFolder() + "/magnetic.xml", true);
    return document->field().get();
}

// The coefficient slots of the magnetic forms: every volume quantity of the module in file
// order, then every function.
const QStringList slotQuantities = {"magnetic_permeability",
                                    "magnetic_conductivity",
                                    "magnetic_remanence",
                                    "magnetic_remanence_angle",
                                    "magnetic_velocity_x",
                                    "magnetic_velocity_y",
                                    "magnetic_velocity_angular",
                                    "magnetic_current_density_external_real",
                                    "magnetic_current_density_external_imag",
                                    "magnetic_total_current_prescribed",
                                    "magnetic_total_current_real",
                                    "magnetic_total_current_imag"};
// The analyses test picks from this list by position: steady state takes entries 0 and 3 to 6,
// transient takes mid(3), which is entries 3 to 6, and harmonic takes the whole list. Inserting or
// moving an entry here therefore changes those expectations too.
const QStringList slotFunctions = {"magnetic_func_current_density_external_real_complete",
                                   "magnetic_func_current_density_external_imag_complete",
                                   "magnetic_func_current_density_is_variable",
                                   "magnetic_func_one_over_mu",
                                   "magnetic_func_one_over_norm_a",
                                   "magnetic_func_sin_Bra",
                                   "magnetic_func_cos_Bra"};

// Returns the first volume weak form whose analysis type equals the given key, as a reference into
// the shared document. A missing analysis throws, so the calling test fails with the key in the
// message and never works on a wrong form.
const XMLModule::weakform_volume& volumeWeakForm(const QString& analysis)
{
    for (const auto& form : magneticField().volume().weakforms_volume().weakform_volume())
        if (QString::fromStdString(form.analysistype()) == analysis)
            return form;
    throw std::runtime_error("no weak form of " + analysis.toStdString());
}

// Finds a boundary kind by analysis and then by id. The same id can stand under several analyses,
// so both have to match. A surface weak form of the right analysis that lacks the id does not end
// the search; the loop goes on to the next one and throws only when all are exhausted.
const XMLModule::boundary& boundary(const QString& analysis, const QString& id)
{
    for (const auto& surface : magneticField().surface().weakforms_surface().weakform_surface())
        if (QString::fromStdString(surface.analysistype()) == analysis)
            for (const auto& kind : surface.boundary())
                if (QString::fromStdString(kind.id()) == id)
                    return kind;
    throw std::runtime_error("no boundary " + id.toStdString());
}

// Works for any sequence whose items have an id() that gives a std::string. Order and duplicates
// are kept, so comparing the result with an expected list checks the names, their order and their
// number at once.
template <typename Sequence> QStringList ids(const Sequence& items)
{
    QStringList result;
    for (const auto& item : items)
        result << QString::fromStdString(item.id());
    return result;
}

// id, i, j of every form of a list.
QStringList signatures(const QList<FormInfo>& forms)
{
    // The id alone would not show a form placed at the wrong block position, so the indices go
    // into the text: a form "steady_laplace" with i = 1 and j = 1 becomes "steady_laplace 1 1".
    QStringList result;
    for (const FormInfo& form : forms)
        result << QString("%1 %2 %3").arg(form.id).arg(form.i).arg(form.j);
    return result;
}

class ModuleFiles : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, and so before the module file is read, because
    // magneticField() is first called from a test body.
    static void SetUpTestSuite() { initLists(); }
};

// The lists are compared as whole sequences: two swapped entries fail just as a missing or an
// additional one does.
TEST_F(ModuleFiles, MagneticQuantitiesAndFunctionsKeepTheSlotOrder)
{
    const auto& volume = magneticField().volume();
    EXPECT_EQ(ids(volume.quantity()), slotQuantities);
    EXPECT_EQ(ids(volume.function()), slotFunctions);

    // Only the permeability is nonlinear, in every analysis, planar and axisymmetric.
    for (const auto& weakForm : volume.weakforms_volume().weakform_volume())
        for (const auto& quantity : weakForm.quantity()) {
            // The flag is the expected value for both checks below, so they work in both
            // directions: the permeability without a nonlinear expression fails, and so does, for
            // example, the conductivity with one.
            const bool permeability = quantity.id() == "magnetic_permeability";
            EXPECT_EQ(quantity.nonlinearity_planar().present(), permeability) << quantity.id();
            EXPECT_EQ(quantity.nonlinearity_axi().present(), permeability) << quantity.id();
        }
}

TEST_F(ModuleFiles, MagneticAnalysesListTheirQuantitiesAndFunctions)
{
    struct Row {
        const char* analysis;
        int solutions;
        QStringList quantities;
        QStringList functions;
    };
    // The first eight entries end with magnetic_current_density_external_real, so the imaginary
    // density and the three total-current quantities are left out.
    const QStringList common = slotQuantities.mid(0, 8);
    // Rows stand in the order of the analyses in the module file, since they are matched by index.
    // Expected sizes are 8 + 2 = 10 quantities and 5 functions for steady state, 8 and 4 for
    // transient, 12 and 7 for harmonic.
    const std::vector<Row> rows = {
        {"steadystate",
         1,
         common + QStringList{"magnetic_total_current_prescribed", "magnetic_total_current_real"},
         {slotFunctions[0], slotFunctions[3], slotFunctions[4], slotFunctions[5],
          slotFunctions[6]}},
        {"transient", 2, common, slotFunctions.mid(3)},
        {"harmonic", 4, slotQuantities, slotFunctions},
    };
    const auto& analyses = magneticField().general_field().analyses().analysis();
    // This has to be an assertion that ends the test: the loop indexes analyses[k] for each row,
    // and a shorter list would be read past its end.
    ASSERT_EQ(analyses.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row& row = rows[k];
        SCOPED_TRACE(row.analysis);
        EXPECT_EQ(analyses[k].id(), row.analysis);
        EXPECT_EQ(analyses[k].type(), row.analysis);
        EXPECT_EQ(analyses[k].solutions(), row.solutions);
        const auto& weakForm = volumeWeakForm(row.analysis);
        EXPECT_EQ(ids(weakForm.quantity()), row.quantities);
        EXPECT_EQ(ids(weakForm.function_use()), row.functions);
    }
}

// Each row asks FormTemplates for the matrix and vector forms of one analysis and linearity and
// compares ids, indices and order. Transient with Newton has no row because that request must
// throw, which is checked after the loop.
TEST_F(ModuleFiles, MagneticVolumeFormsOfEveryAnalysisAndLinearity)
{
    const QStringList steadyMatrix = {"steady_laplace 1 1", "steady_velocity 1 1"};
    const QStringList steadyVector = {"steady_rhs_remanence 1 1", "steady_rhs_current 1 1"};
    // The transient matrix keeps both steady forms and adds the ones that involve the second
    // solution component. The vector list below shares only the remanence form with steady state;
    // the current has a transient form of its own.
    const QStringList transientMatrix =
        steadyMatrix +
        QStringList{"transient_mat_1_2 1 2", "transient_mat_2_2 2 2", "transient_mat_2_1 2 1"};
    const QStringList transientVector = {"steady_rhs_remanence 1 1", "transient_rhs_current 1 1",
                                         "transient_vec_2_1 2 1"};
    const QStringList harmonicMatrix = {
        "harmonic_laplace_1_1 1 1",  "harmonic_laplace_2_2 2 2", "harmonic_velocity_1_1 1 1",
        "harmonic_velocity_2_2 2 2", "harmonic_gamma_1_2 1 2",   "harmonic_gamma_2_1 2 1",
        "harmonic_current_1_4 1 4",  "harmonic_current_2_3 2 3", "harmonic_current_3_1 3 1",
        "harmonic_current_4_2 4 2",  "harmonic_current_3_3 3 3", "harmonic_current_4_4 4 4"};
    const QStringList harmonicVector = {
        "harmonic_rhs_1_1_remanence 1 1", "harmonic_rhs_1_1_current 1 1",
        "harmonic_rhs_2_2_current 2 2", "harmonic_vec_current_3_3 3 3",
        "harmonic_vec_current_4_4 4 4"};

    struct Row {
        AnalysisType analysis;
        LinearityType linearity;
        QStringList matrix;
        QStringList vector;
    };
    // Picard expects the same lists as linear in each analysis. Newton adds Jacobian forms to the
    // matrix and repeats matrix ids in the vector list: steady state grows from 2 to 3 matrix and
    // from 2 to 4 vector forms, harmonic from 12 to 14 and from 5 to 11. The harmonic_current
    // forms are not among those repeated.
    const std::vector<Row> rows = {
        {AnalysisType_SteadyState, LinearityType_Linear, steadyMatrix, steadyVector},
        {AnalysisType_SteadyState, LinearityType_Picard, steadyMatrix, steadyVector},
        {AnalysisType_SteadyState, LinearityType_Newton,
         steadyMatrix + QStringList{"steady_jac_laplace 1 1"},
         steadyVector + QStringList{"steady_laplace 1 1", "steady_velocity 1 1"}},
        {AnalysisType_Transient, LinearityType_Linear, transientMatrix, transientVector},
        {AnalysisType_Transient, LinearityType_Picard, transientMatrix, transientVector},
        {AnalysisType_Harmonic, LinearityType_Linear, harmonicMatrix, harmonicVector},
        {AnalysisType_Harmonic, LinearityType_Picard, harmonicMatrix, harmonicVector},
        {AnalysisType_Harmonic, LinearityType_Newton,
         harmonicMatrix +
             QStringList{"harmonic_jac_laplace_1_1 1 1", "harmonic_jac_laplace_2_2 2 2"},
         harmonicVector + QStringList{"harmonic_laplace_1_1 1 1", "harmonic_laplace_2_2 2 2",
                                      "harmonic_velocity_1_1 1 1", "harmonic_velocity_2_2 2 2",
                                      "harmonic_gamma_1_2 1 2", "harmonic_gamma_2_1 2 1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(analysisTypeToStringKey(row.analysis).toStdString() + " " +
                     linearityTypeToStringKey(row.linearity).toStdString());
        EXPECT_EQ(signatures(FormTemplates::volumeMatrixForms(magneticField(), row.analysis,
                                                              row.linearity)),
                  row.matrix);
        const QList<FormInfo> vector =
            FormTemplates::volumeVectorForms(magneticField(), row.analysis, row.linearity);
        EXPECT_EQ(signatures(vector), row.vector);
        // Residuals are the bilinear definitions on the previous iterate.
        for (const FormInfo& form : vector) {
            // A signature does not show the variant: "steady_laplace 1 1" reads the same in the
            // matrix and the vector list. The planar expression is therefore searched for the
            // previous iterate's x derivative; forms of other variants are passed over.
            if (form.variant == WeakFormVariant_Residual) {
                EXPECT_TRUE(form.exprPlanar.contains("updx")) << form.id.toStdString();
            }
        }
    }
    // A transient magnetic field has no Newton volume forms.
    EXPECT_THROW(FormTemplates::volumeMatrixForms(magneticField(), AnalysisType_Transient,
                                                  LinearityType_Newton),
                 ZarvoGeneratorException);
}

TEST_F(ModuleFiles, MagneticSymmetryOnlyWhereTheOperatorIsSymmetric)
{
    using Vosmek::Vosmek2D::NONSYM;
    using Vosmek::Vosmek2D::SYM;
    for (const FormInfo& form : FormTemplates::volumeMatrixForms(
             magneticField(), AnalysisType_Transient, LinearityType_Linear)) {
        SCOPED_TRACE(form.id.toStdString());
        // Of the five transient matrix forms, these two are expected to be symmetric in the plane.
        // The velocity form and the off-diagonal 1 2 and 2 1 forms must be NONSYM in both
        // coordinate systems.
        const bool laplace = form.id == "steady_laplace";
        const bool mass = form.id == "transient_mat_2_2";
        EXPECT_EQ(form.sym(CoordinateType_Planar), laplace || mass ? SYM : NONSYM);
        // The axisymmetric Laplace term adds u v_r / r.
        EXPECT_EQ(form.sym(CoordinateType_Axisymmetric), mass ? SYM : NONSYM);
    }
}

// A potential boundary must give essential forms and no vector forms; a surface current must give
// vector forms and no matrix forms. The harmonic analysis has two of each, for components 1 and 2.
TEST_F(ModuleFiles, MagneticBoundaryConditions)
{
    using Forms = std::tuple<QStringList, QStringList>; // essential, vector
    struct Row {
        const char* analysis;
        Forms potential;
        Forms current;
    };
    const std::vector<Row> rows = {
        {"steadystate", {{"steady_essential 1 0"}, {}}, {{}, {"steady_current 1 1"}}},
        {"transient", {{"steady_essential 1 0"}, {}}, {{}, {"steady_current 1 1"}}},
        {"harmonic",
         {{"harmonic_essential_1 1 0", "harmonic_essential_2 2 0"}, {}},
         {{}, {"harmonic_current_1 1 1", "harmonic_current_2 2 2"}}},
    };
    const auto& surface = magneticField().surface();
    // One expectation serves all three linearities, so boundary forms must not depend on the
    // linearity. This includes transient with Newton, which the volume forms refuse.
    for (const Row& row : rows)
        for (LinearityType linearity :
             {LinearityType_Linear, LinearityType_Picard, LinearityType_Newton}) {
            SCOPED_TRACE(std::string(row.analysis) + " " +
                         linearityTypeToStringKey(linearity).toStdString());
            const auto& potential = boundary(row.analysis, "magnetic_potential");
            const auto& current = boundary(row.analysis, "magnetic_surface_current");
            EXPECT_EQ(
                signatures(FormTemplates::boundaryEssentialForms(surface, potential, linearity)),
                std::get<0>(row.potential));
            EXPECT_EQ(signatures(FormTemplates::boundaryVectorForms(surface, potential, linearity)),
                      std::get<1>(row.potential));
            EXPECT_TRUE(FormTemplates::boundaryMatrixForms(surface, current, linearity).isEmpty());
            EXPECT_EQ(signatures(FormTemplates::boundaryVectorForms(surface, current, linearity)),
                      std::get<1>(row.current));
        }
}

TEST_F(ModuleFiles, MagneticPostprocessorIdsInTheirOrder)
{
    const auto& post = magneticField().postprocessor();
    // Ids need to be distinct only within their own list: magnetic_tensor_torque is expected among
    // both the volume and the surface integrals.
    EXPECT_EQ(ids(post.volumeintegrals().volumeintegral()),
              (QStringList{
                  "magnetic_volume", "magnetic_cross_section", "magnetic_current_external_real",
                  "magnetic_current_external_imag", "magnetic_current_induced_transform_real",
                  "magnetic_current_induced_transform_imag", "magnetic_current_velocity_real",
                  "magnetic_current_total_real", "magnetic_current_total_imag", "magnetic_energy",
                  "magnetic_losses", "magnetic_lorentz_torque", "magnetic_lorentz_force_x",
                  "magnetic_lorentz_force_y", "magnetic_tensor_torque", "magnetic_tensor_force_x",
                  "magnetic_tensor_force_y"}));
    EXPECT_EQ(ids(post.surfaceintegrals().surfaceintegral()),
              (QStringList{"magnetic_length", "magnetic_surface", "magnetic_tensor_torque",
                           "magnetic_tensor_x", "magnetic_tensor_y"}));
    EXPECT_EQ(ids(magneticField().error_calculator().calculator()),
              (QStringList{"l2", "h1", "energy"}));
    // For local variables only the number is compared, so adding or removing one in the module
    // file means changing this value; their ids and order are not looked at here.
    EXPECT_EQ(post.localvariables().localvariable().size(), 32u);
}

} // namespace
