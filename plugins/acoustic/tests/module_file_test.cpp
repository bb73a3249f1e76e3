// The acoustic module file as the plug-in reads it: validated against the module schema, the
// coefficient slots in the order the forms read them, and the forms of both analyses.
#include "module_file_lists.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/module_document.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace
{

TEST(AcousticModuleFile, ValidatesAndKeepsTheSlotOrder)
{
    const std::unique_ptr<XMLModule::module> document =
        readModuleDocument(datadir() + "/resources/modules/acoustic.xml", /* validate = */ true);
    const XMLModule::field& field = document->field().get();
    EXPECT_EQ(field.general_field().id(), "acoustic");
    const QStringList quantities = {"acoustic_density", "acoustic_speed"};
    EXPECT_EQ(ids(field.volume().quantity()), quantities);
    EXPECT_EQ(ids(field.volume().function()),
              QStringList({"acoustic_func_one_over_rho", "acoustic_func_one_over_rho_vel_vel"}));
    const auto& weakForms = field.volume().weakforms_volume().weakform_volume();
    ASSERT_EQ(weakForms.size(), 2u);
    EXPECT_EQ(weakForms[0].analysistype(), "harmonic");
    EXPECT_EQ(weakForms[1].analysistype(), "transient");
    for (const auto& weakForm : weakForms) {
        EXPECT_EQ(ids(weakForm.quantity()), quantities);
        ASSERT_EQ(weakForm.linearity_option().size(), 1u);
        EXPECT_EQ(weakForm.linearity_option()[0].type(), "linear");
    }
}

} // namespace
