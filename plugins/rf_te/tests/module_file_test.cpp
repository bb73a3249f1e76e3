// The RF TE module file validates against the module schema and keeps the orders other code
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

// The returned reference points into the static document and so stays valid after the call.
const XMLModule::field& rfField()
{
    // Read on the first call only. If reading throws, the static stays uninitialised and the next
    // call reads again.
    static const std::unique_ptr<XMLModule::module> document =
        readModuleDocument(datadir() + "/resources/modules/rf_te.xml", true);
    return document->field().get();
}

TEST(Rf_teModuleFile, OrdersFormsAndBoundaries)
{
    initLists();
    const XMLModule::field& field = rfField();
    EXPECT_EQ(field.general_field().id(), "rf_te");
    EXPECT_EQ(field.general_field().name(), "TE waves");
    // The position is the slot a form reads: permittivity 0, permeability 1, conductivity 2, the
    // external current density's real part 3 and imaginary part 4. Swapped entries would still
    // parse but hand the forms the wrong coefficient.
    const QStringList quantities = {"rf_te_permittivity", "rf_te_permeability",
                                    "rf_te_conductivity", "rf_te_current_density_external_real",
                                    "rf_te_current_density_external_imag"};
    EXPECT_EQ(ids(field.volume().quantity()), quantities);
    const auto& analyses = field.general_field().analyses().analysis();
    // ASSERT ends the test on a mismatch, because the lines after it index element 0.
    ASSERT_EQ(analyses.size(), 1u);
    EXPECT_EQ(analyses[0].id(), "harmonic");
    // The two solutions are the real and the imaginary part of the field, numbered 1 and 2 in the
    // form ids below.
    EXPECT_EQ(analyses[0].solutions(), 2);
    const auto& weakForms = field.volume().weakforms_volume().weakform_volume();
    ASSERT_EQ(weakForms.size(), 1u);
    // The weak form repeats the quantities in a list of its own, which has to keep the same order.
    EXPECT_EQ(ids(weakForms[0].quantity()), quantities);

    const QList<FormInfo> matrix =
        FormTemplates::volumeMatrixForms(field, AnalysisType_Harmonic, LinearityType_Linear);
    // Each signature is the form's id followed by its i and j, the row and column of its block.
    EXPECT_EQ(signatures(matrix),
              (QStringList{"laplace_1_1 1 1", "laplace_2_2 2 2", "frequency_1_1 1 1",
                           "frequency_1_2 1 2", "frequency_2_1 2 1", "frequency_2_2 2 2"}));
    for (const FormInfo& form : matrix) {
        SCOPED_TRACE(form.id.toStdString());
        // The diagonal integrands are unchanged when u and v are swapped. The off-diagonal
        // conduction terms have opposite signs (+sigma omega in 1_2, -sigma omega in 2_1) and are
        // both listed, so neither may be treated as a symmetric block.
        const auto expected = form.i == form.j ? Vosmek::Vosmek2D::SYM : Vosmek::Vosmek2D::NONSYM;
        EXPECT_EQ(form.sym(CoordinateType_Planar), expected);
        EXPECT_EQ(form.sym(CoordinateType_Axisymmetric), expected);
    }
    EXPECT_EQ(signatures(FormTemplates::volumeVectorForms(field, AnalysisType_Harmonic,
                                                          LinearityType_Linear)),
              (QStringList{"rhs_1 1 1", "rhs_2 2 2"}));

    const auto& surfaces = field.surface().weakforms_surface().weakform_surface();
    ASSERT_EQ(surfaces.size(), 1u);
    const auto& boundaries = surfaces[0].boundary();
    // The checks below pick the boundaries by index 0 to 3, so their number must be right first.
    ASSERT_EQ(boundaries.size(), 4u);
    EXPECT_EQ(ids(boundaries), (QStringList{"rf_te_electric_field", "rf_te_magnetic_field",
                                            "rf_te_surface_current", "rf_te_impedance"}));
    EXPECT_EQ(signatures(FormTemplates::boundaryEssentialForms(field.surface(), boundaries[0],
                                                               LinearityType_Linear)),
              (QStringList{"essential_1 1 0", "essential_2 2 0"}));
    // A given magnetic field or surface current does not depend on the unknown, so these two
    // boundaries have right-hand side forms.
    EXPECT_EQ(signatures(FormTemplates::boundaryVectorForms(field.surface(), boundaries[1],
                                                            LinearityType_Linear)),
              (QStringList{"magnetic_1 1 1", "magnetic_2 2 2"}));
    EXPECT_EQ(signatures(FormTemplates::boundaryVectorForms(field.surface(), boundaries[2],
                                                            LinearityType_Linear)),
              (QStringList{"current_1 1 1", "current_2 2 2"}));
    // The impedance term is proportional to the field and belongs in the matrix. Its factor j
    // couples the real part to the imaginary one, which is why the blocks are 1_2 and 2_1 and none
    // is diagonal.
    EXPECT_EQ(signatures(FormTemplates::boundaryMatrixForms(field.surface(), boundaries[3],
                                                            LinearityType_Linear)),
              (QStringList{"impedance_1_2 1 2", "impedance_2_1 2 1"}));

    const auto& post = field.postprocessor();
    // Has to match OwnVariables<Rf_te::Wave>::ids entry by entry, since variable() chooses its
    // formula by position: index 3 is the displacement and 14 the Poynting vector.
    EXPECT_EQ(
        ids(post.localvariables().localvariable()),
        (QStringList{"rf_te_electric_field", "rf_te_electric_field_real",
                     "rf_te_electric_field_imag", "rf_te_displacement", "rf_te_displacement_real",
                     "rf_te_displacement_imag", "rf_te_surface_current_real",
                     "rf_te_surface_current_imag", "rf_te_magnetic_field",
                     "rf_te_magnetic_field_real", "rf_te_magnetic_field_imag", "rf_te_flux_density",
                     "rf_te_flux_density_real", "rf_te_flux_density_imag", "rf_te_poynting_vector",
                     "rf_te_permittivity", "rf_te_permeability", "rf_te_conductivity"}));
    // The same id names a boundary value "Surface current - real" and a local variable
    // "Current density - real".
    for (const auto& variable : post.localvariables().localvariable()) {
        // The list above already requires this id, so the loop is certain to meet it if that check
        // held.
        if (variable.id() == "rf_te_surface_current_real") {
            EXPECT_EQ(variable.name(), "Current density - real");
        }
    }
    // The boundary quantities are looked up by position, in the first group of the second gui
    // block.
    for (const auto& quantity : field.preprocessor().gui()[1].group()[0].quantity()) {
        if (quantity.id() == "rf_te_surface_current_real") {
            EXPECT_EQ(quantity.name().get(), "Surface current - real");
        }
    }
    // Same order as the arrays in rf_te_post.cpp. An id is unique only within its own list:
    // "rf_te_electric_field" is a boundary type, a local variable and a volume integral.
    EXPECT_EQ(ids(post.volumeintegrals().volumeintegral()),
              (QStringList{"rf_te_volume", "rf_te_cross_section", "rf_te_electric_field"}));
    EXPECT_EQ(ids(post.surfaceintegrals().surfaceintegral()),
              (QStringList{"rf_te_length", "rf_te_surface"}));
    EXPECT_EQ(ids(field.error_calculator().calculator()), (QStringList{"l2", "h1"}));
}

} // namespace
