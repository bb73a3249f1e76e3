// The electrostatic module file validates against the module schema and keeps the orders other
// code reads by position (the material slots of the forms, the integrals), the forms of its one
// analysis, and symmetry of the Laplace form.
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

// Gives the module's field element. The reference points into a document that lives until the
// program ends, so callers may keep it.
const XMLModule::field& electrostaticField()
{
    // Initialised on the first call only, so later calls reuse the parsed document; an exception
    // during the read would leave it unset and the next call would read again.
    static const std::unique_ptr<XMLModule::module> document =
        readModuleDocument(datadir() + "/resources/modules/electrostatic.xml", true);
    return document->field().get();
}

// Keeps the document's order and any duplicates, so comparing the result with a literal list
// checks order and number as well as names.
template <typename Sequence> QStringList ids(const Sequence& items)
{
    QStringList result;
    for (const auto& item : items)
        result << QString::fromStdString(item.id());
    return result;
}

// The counterpart of ids() for forms, whose id is a data member and already fits a QStringList.
QStringList signatures(const QList<FormInfo>& forms)
{
    QStringList result;
    for (const FormInfo& form : forms)
        result << form.id;
    return result;
}

TEST(ElectrostaticModuleFile, OrdersFormsAndBoundaries)
{
    initLists();
    const XMLModule::field& field = electrostaticField();
    EXPECT_EQ(field.general_field().id(), "electrostatic");
    // Permittivity is slot 0 and charge density slot 1: swapping them in the XML fails here
    // although both names are still present.
    EXPECT_EQ(ids(field.volume().quantity()),
              (QStringList{"electrostatic_permittivity", "electrostatic_charge_density"}));
    const auto& analyses = field.general_field().analyses().analysis();
    // An assertion, not an expectation: it ends the test before analyses[0] could index an empty
    // sequence.
    ASSERT_EQ(analyses.size(), 1u);
    EXPECT_EQ(analyses[0].id(), "steadystate");
    const auto& weakForms = field.volume().weakforms_volume().weakform_volume();
    ASSERT_EQ(weakForms.size(), 1u);
    // The weak form lists its quantities separately from the volume, so its order is checked on
    // its own.
    EXPECT_EQ(ids(weakForms[0].quantity()),
              (QStringList{"electrostatic_permittivity", "electrostatic_charge_density"}));

    const QList<FormInfo> matrix =
        FormTemplates::volumeMatrixForms(field, AnalysisType_SteadyState, LinearityType_Linear);
    EXPECT_EQ(signatures(matrix), QStringList{"laplace"});
    ASSERT_EQ(matrix.size(), 1);
    // Symmetry is asked for per coordinate type, so each needs its own check.
    EXPECT_EQ(matrix[0].sym(CoordinateType_Planar), Vosmek::Vosmek2D::SYM);
    EXPECT_EQ(matrix[0].sym(CoordinateType_Axisymmetric), Vosmek::Vosmek2D::SYM);
    EXPECT_EQ(signatures(FormTemplates::volumeVectorForms(field, AnalysisType_SteadyState,
                                                          LinearityType_Linear)),
              QStringList{"rhs"});

    const auto& surfaces = field.surface().weakforms_surface().weakform_surface();
    ASSERT_EQ(surfaces.size(), 1u);
    ASSERT_EQ(surfaces[0].boundary().size(), 2u);
    // Taken by position; the id checks below make sure that the form checks after them look at the
    // intended boundary.
    const auto& potential = surfaces[0].boundary()[0];
    const auto& charge = surfaces[0].boundary()[1];
    EXPECT_EQ(potential.id(), "electrostatic_potential");
    EXPECT_EQ(charge.id(), "electrostatic_surface_charge_density");
    EXPECT_EQ(signatures(FormTemplates::boundaryEssentialForms(field.surface(), potential,
                                                               LinearityType_Linear)),
              QStringList{"essential"});
    EXPECT_EQ(signatures(FormTemplates::boundaryVectorForms(field.surface(), charge,
                                                            LinearityType_Linear)),
              QStringList{"neumann"});

    const auto& post = field.postprocessor();
    EXPECT_EQ(ids(post.localvariables().localvariable()),
              (QStringList{"electrostatic_potential", "electrostatic_electric_field",
                           "electrostatic_displacement", "electrostatic_energy_density",
                           "electrostatic_permittivity", "electrostatic_charge_density"}));
    // The volume calculator's three quantities come first, then the egg shell's three, torque
    // before force.
    EXPECT_EQ(ids(post.volumeintegrals().volumeintegral()),
              (QStringList{"electrostatic_volume", "electrostatic_cross_section",
                           "electrostatic_energy", "electrostatic_tensor_torque",
                           "electrostatic_tensor_force_x", "electrostatic_tensor_force_y"}));
    // Torque, x and y sit at positions 3, 4 and 5, the values of stress_indices in
    // ElectrostaticSurfaceIntegralCalculator. The force ids here lack the "force" of the volume
    // ones.
    EXPECT_EQ(ids(post.surfaceintegrals().surfaceintegral()),
              (QStringList{"electrostatic_length", "electrostatic_surface", "electrostatic_charge",
                           "electrostatic_tensor_torque", "electrostatic_tensor_x",
                           "electrostatic_tensor_y"}));
    // Case matters in these ids: the error calculator has a form for "l2" but none for "L2".
    EXPECT_EQ(ids(field.error_calculator().calculator()), (QStringList{"l2", "h1", "energy"}));
}

} // namespace
