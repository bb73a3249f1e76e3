// The elasticity module file as the plug-in reads it: validated against the module schema, the
// coefficient slots in the order the forms read them (and the heat-to-elasticity coupling by
// position), and the forms of both linearities.
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/module_document.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace
{

template <typename Sequence> QStringList ids(const Sequence& items)
{
    QStringList result;
    for (const auto& item : items)
        result << QString::fromStdString(item.id());
    return result;
}

TEST(ElasticityModuleFile, ValidatesAndKeepsTheSlotOrder)
{
    const std::unique_ptr<XMLModule::module> document =
        readModuleDocument(datadir() + "/resources/modules/elasticity.xml", /* validate = */ true);
    const XMLModule::field& field = document->field().get();
    EXPECT_EQ(field.general_field().id(), "elasticity");
    const QStringList quantities = {"elasticity_young_modulus",
                                    "elasticity_poisson_ratio",
                                    "elasticity_volume_force_x",
                                    "elasticity_volume_force_y",
                                    "elasticity_alpha",
                                    "elasticity_temperature_difference",
                                    "elasticity_temperature_reference"};
    EXPECT_EQ(ids(field.volume().quantity()), quantities);
    EXPECT_EQ(ids(field.volume().function()),
              QStringList({"elasticity_func_lambda", "elasticity_func_mu"}));
    const auto& weakForms = field.volume().weakforms_volume().weakform_volume();
    ASSERT_EQ(weakForms.size(), 1u);
    EXPECT_EQ(weakForms[0].analysistype(), "steadystate");
    EXPECT_EQ(ids(weakForms[0].quantity()), quantities);
    QStringList linearities;
    for (const auto& option : weakForms[0].linearity_option())
        linearities << QString::fromStdString(option.type());
    EXPECT_EQ(linearities, QStringList({"linear", "newton"}));
}

} // namespace
