// The RF TM module file validates against the module schema and keeps the orders other code
// reads by position (the material slots of the forms, the local variables and the integrals),
// the forms of its one analysis and the symmetry of its diagonal blocks.
#include "module_file_lists.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/form_templates.h"
#include "vosmek2d/module_document.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace
{

const XMLModule::field& rfField()
{
    // Kept static so that the document is read once, on the first call, and the returned reference
    // into it stays valid for later callers.
    static const std::unique_ptr<XMLModule::module> document =
        readModuleDocument(datadir() + "/resources/modules/rf_tm.xml", true);
    return document->field().get();
}

TEST(Rf_tmModuleFile, OrdersFormsAndBoundaries)
{
    initLists();
    const XMLModule::field& field = rfField();
    EXPECT_EQ(field.general_field().id(), "rf_tm");
    EXPECT_EQ(field.general_field().name(), "TM waves");
    // No external current density: nothing would read it.
    const QStringList quantities = {"rf_tm_permittivity", "rf_tm_permeability",
                                    "rf_tm_conductivity"};
    // The forms take these values by slot: 0 is the permittivity, 1 the permeability, 2 the
    // conductivity. Another order in the module file would hand a form another quantity's value.
    EXPECT_EQ(ids(field.volume().quantity()), quantities);
    const auto& analyses = field.general_field().analyses().analysis();
    // ASSERT stops the test here, because analyses[0] is read next and must exist.
    ASSERT_EQ(analyses.size(), 1u);
    EXPECT_EQ(analyses[0].id(), "harmonic");
    // The complex field is solved as two real solutions, 1 the real and 2 the imaginary part; the
    // i and j of the forms below count these.
    EXPECT_EQ(analyses[0].solutions(), 2);
    const auto& weakForms = field.volume().weakforms_volume().weakform_volume();
    ASSERT_EQ(weakForms.size(), 1u);
    EXPECT_EQ(ids(weakForms[0].quantity()), quantities);

    const QList<FormInfo> matrix =
        FormTemplates::volumeMatrixForms(field, AnalysisType_Harmonic, LinearityType_Linear);
    // A signature is the form's id followed by its i and j, so frequency_1_2 carries 1 and 2.
    EXPECT_EQ(signatures(matrix),
              (QStringList{"laplace_1_1 1 1", "laplace_2_2 2 2", "frequency_1_1 1 1",
                           "frequency_1_2 1 2", "frequency_2_1 2 1", "frequency_2_2 2 2"}));
    for (const FormInfo& form : matrix) {
        SCOPED_TRACE(form.id.toStdString());
        // A diagonal block is unchanged when trial and test function swap. The conduction forms
        // frequency_1_2 and frequency_2_1 have opposite signs, so neither can stand in for the
        // other by symmetry.
        const auto expected = form.i == form.j ? Vosmek::Vosmek2D::SYM : Vosmek::Vosmek2D::NONSYM;
        EXPECT_EQ(form.sym(CoordinateType_Planar), expected);
        EXPECT_EQ(form.sym(CoordinateType_Axisymmetric), expected);
    }
    EXPECT_EQ(signatures(FormTemplates::volumeVectorForms(field, AnalysisType_Harmonic,
                                                          LinearityType_Linear)),
              QStringList{"rhs_remove 1 1"});

    const auto& surfaces = field.surface().weakforms_surface().weakform_surface();
    ASSERT_EQ(surfaces.size(), 1u);
    const auto& boundaries = surfaces[0].boundary();
    // The checks below pick the conditions by index 0 to 3, so a missing entry must stop the test
    // first.
    ASSERT_EQ(boundaries.size(), 4u);
    EXPECT_EQ(ids(boundaries), (QStringList{"rf_tm_magnetic_field", "rf_tm_electric_field",
                                            "rf_tm_surface_current", "rf_tm_impedance"}));
    // The magnetic field is the unknown itself, so its boundary fixes both parts as essential
    // conditions; these have no second index, and j is 0.
    EXPECT_EQ(signatures(FormTemplates::boundaryEssentialForms(field.surface(), boundaries[0],
                                                               LinearityType_Linear)),
              (QStringList{"essential_1 1 0", "essential_2 2 0"}));
    EXPECT_EQ(signatures(FormTemplates::boundaryVectorForms(field.surface(), boundaries[1],
                                                            LinearityType_Linear)),
              (QStringList{"electric_field_1 1 1", "electric_field_2 2 2"}));
    EXPECT_EQ(signatures(FormTemplates::boundaryVectorForms(field.surface(), boundaries[2],
                                                            LinearityType_Linear)),
              (QStringList{"current_1 1 1", "current_2 2 2"}));
    // An impedance boundary ties the real part to the imaginary part, so its forms sit in the two
    // off-diagonal blocks alone.
    EXPECT_EQ(signatures(FormTemplates::boundaryMatrixForms(field.surface(), boundaries[3],
                                                            LinearityType_Linear)),
              (QStringList{"impedance_1_2 1 2", "impedance_2_1 2 1"}));

    const auto& post = field.postprocessor();
    // This order is that of OwnVariables::ids, whose positions are the case numbers in variable():
    // rf_tm_electric_field is entry 11, answered by case 11.
    EXPECT_EQ(
        ids(post.localvariables().localvariable()),
        (QStringList{
            "rf_tm_magnetic_field", "rf_tm_magnetic_field_real", "rf_tm_magnetic_field_imag",
            "rf_tm_flux_density", "rf_tm_flux_density_real", "rf_tm_flux_density_imag",
            "rf_tm_displacement", "rf_tm_displacement_real", "rf_tm_displacement_imag",
            "rf_tm_surface_current_real", "rf_tm_surface_current_imag", "rf_tm_electric_field",
            "rf_tm_electric_field_real", "rf_tm_electric_field_imag", "rf_tm_poynting_vector",
            "rf_tm_permittivity", "rf_tm_permeability", "rf_tm_conductivity"}));
    // The same id names a boundary value "Surface current - real" and a local variable
    // "Current density - real".
    for (const auto& variable : post.localvariables().localvariable()) {
        // The list above requires this id, so a loop that finds nothing cannot let the test pass.
        if (variable.id() == "rf_tm_surface_current_real") {
            EXPECT_EQ(variable.name(), "Current density - real");
        }
    }
    for (const auto& quantity : field.preprocessor().gui()[1].group()[0].quantity()) {
        if (quantity.id() == "rf_tm_surface_current_real") {
            EXPECT_EQ(quantity.name().get(), "Surface current - real");
        }
    }
    // The same order as IntegralNames::volume; the surface list below matches
    // IntegralNames::surface.
    EXPECT_EQ(ids(post.volumeintegrals().volumeintegral()),
              (QStringList{"rf_tm_volume", "rf_tm_cross_section", "rf_tm_magnetic_field"}));
    EXPECT_EQ(ids(post.surfaceintegrals().surfaceintegral()),
              (QStringList{"rf_tm_length", "rf_tm_surface"}));
    EXPECT_EQ(ids(field.error_calculator().calculator()), (QStringList{"l2", "h1"}));
}

} // namespace
