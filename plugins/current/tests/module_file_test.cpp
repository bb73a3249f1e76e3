// The current module file validates against the module schema and keeps the orders other code
// reads by position: the conductivity first among the volume quantities and alone in the weak
// form (the current-to-heat coupling reads it at the start of this field's block), the integrals,
// and the forms of the linear and Newton solves.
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

// A template because each section of the module document has its own element type; an element
// needs only an id() that converts to a std::string. The sequence's order is kept, which the
// comparisons rely on.
template <typename Sequence> QStringList ids(const Sequence& items)
{
    QStringList result;
    for (const auto& item : items)
        result << QString::fromStdString(item.id());
    return result;
}

// The same for form lists, where the id is a plain member that goes into the list without
// conversion.
QStringList signatures(const QList<FormInfo>& forms)
{
    QStringList result;
    for (const FormInfo& form : forms)
        result << form.id;
    return result;
}

TEST(CurrentModuleFile, OrdersFormsAndBoundaries)
{
    initLists();
    const std::unique_ptr<XMLModule::module> document =
        readModuleDocument(datadir() + "/resources/modules/current.xml", true);
    // A reference into the document, which must therefore stay alive until the end of the test.
    const XMLModule::field& field = document->field().get();
    EXPECT_EQ(field.general_field().id(), "current");
    // List equality covers order and length, so a swapped, added or missing quantity fails. The
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ids(field.volume().quantity()),
              (QStringList{"current_conductivity", "current_permittivity"}));
    const auto& weakForms = field.volume().weakforms_volume().weakform_volume();
    // Stops the test here on a wrong size, since the next check indexes the first entry.
    ASSERT_EQ(weakForms.size(), 1u);
    EXPECT_EQ(ids(weakForms[0].quantity()), QStringList{"current_conductivity"});

    EXPECT_EQ(signatures(FormTemplates::volumeMatrixForms(field, AnalysisType_SteadyState,
                                                          LinearityType_Linear)),
              QStringList{"steady_laplace"});
    // The linear solve has no volume vector form; the Newton solve below has one, under the same
    // id as its matrix form.
    EXPECT_TRUE(
        FormTemplates::volumeVectorForms(field, AnalysisType_SteadyState, LinearityType_Linear)
            .isEmpty());
    const QList<FormInfo> newton =
        FormTemplates::volumeMatrixForms(field, AnalysisType_SteadyState, LinearityType_Newton);
    EXPECT_EQ(signatures(newton), QStringList{"steady_laplace"});
    // The comparison above lets the test go on after a failure, so the size is asserted before
    // newton[0] is read.
    ASSERT_EQ(newton.size(), 1);
    EXPECT_EQ(newton[0].sym(CoordinateType_Planar), Vosmek::Vosmek2D::SYM);
    EXPECT_EQ(signatures(FormTemplates::volumeVectorForms(field, AnalysisType_SteadyState,
                                                          LinearityType_Newton)),
              QStringList{"steady_laplace"});

    const auto& surfaces = field.surface().weakforms_surface().weakform_surface();
    ASSERT_EQ(surfaces.size(), 1u);
    ASSERT_EQ(surfaces[0].boundary().size(), 2u);
    EXPECT_EQ(surfaces[0].boundary()[0].id(), "current_potential");
    EXPECT_EQ(surfaces[0].boundary()[1].id(), "current_inward_current_flow");
    // Both solves must give the same boundary forms: the potential, at index 0, is imposed as an
    // essential condition, and the inward current, at index 1, enters as a vector form. The
    // indices rest on the order checked just above.
    for (LinearityType linearity : {LinearityType_Linear, LinearityType_Newton}) {
        EXPECT_EQ(signatures(FormTemplates::boundaryEssentialForms(
                      field.surface(), surfaces[0].boundary()[0], linearity)),
                  QStringList{"essential"});
        EXPECT_EQ(signatures(FormTemplates::boundaryVectorForms(
                      field.surface(), surfaces[0].boundary()[1], linearity)),
                  QStringList{"neumann"});
    }

    const auto& post = field.postprocessor();
    // Six entries, as many as the count given to Current::Variables.
    EXPECT_EQ(ids(post.localvariables().localvariable()),
              (QStringList{"current_potential_real", "current_electric_field_real",
                           "current_current_density_conductive_real",
                           "current_current_density_total_real", "current_joule_losses",
                           "current_conductivity"}));
    // The same ids in the same order as CurrentVolumetricIntegralCalculator::ids, whose positions
    // are the indices of result in its integrand. A change of order has to be made in both places.
    EXPECT_EQ(ids(post.volumeintegrals().volumeintegral()),
              (QStringList{"current_volume", "current_cross_section", "current_joule_losses",
                           "current_current_density_conductive_real",
                           "current_current_density_conductive_real_x",
                           "current_current_density_conductive_real_y"}));
    // Likewise the order of CurrentSurfaceIntegralCalculator::ids.
    EXPECT_EQ(
        ids(post.surfaceintegrals().surfaceintegral()),
        (QStringList{"current_length", "current_surface", "current_current_conductive_real"}));
    // The ids are case-sensitive: the error calculator has a form for "h1" and none for "H1".
    EXPECT_EQ(ids(field.error_calculator().calculator()), (QStringList{"l2", "h1"}));
}

} // namespace
