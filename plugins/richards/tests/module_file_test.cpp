// The Richards module file as the plug-in reads it: validated against the module schema, the
// coefficient slots in the order the forms read them, the functions used by both analyses, and
// the linearities each analysis offers (the steady state Newton only: it has no Picard forms).
#include "module_file_lists.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/module_document.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace
{

TEST(RichardsModuleFile, ValidatesAndKeepsTheSlotOrder)
{
    const std::unique_ptr<XMLModule::module> document =
        readModuleDocument(datadir() + "/resources/modules/richards.xml", /* validate = */ true);
    const XMLModule::field& field = document->field().get();
    EXPECT_EQ(field.general_field().id(), "richards");
    EXPECT_EQ(field.general_field().name(), "Richard's equation");
    const QStringList quantities = {"richards_ks",     "richards_a",           "richards_m",
                                    "richards_n",      "richards_storativity", "richards_theta_s",
                                    "richards_theta_r"};
    const QStringList functions = {"richards_func_k", "richards_func_dkdh", "richards_func_ddkdhh",
                                   "richards_func_c"};
    EXPECT_EQ(ids(field.volume().quantity()), quantities);
    EXPECT_EQ(ids(field.volume().function()), functions);
    // No quantity is nonlinear: one slot each.
    for (const auto& weakForm : field.volume().weakforms_volume().weakform_volume())
        for (const auto& used : weakForm.quantity()) {
            EXPECT_FALSE(used.nonlinearity_planar().present()) << used.id();
            EXPECT_FALSE(used.nonlinearity_axi().present()) << used.id();
        }

    struct Analysis {
        const char* id;
        QStringList linearities;
    };
    const Analysis analyses[] = {{"steadystate", {"newton"}}, {"transient", {"newton", "picard"}}};
    const auto& weakForms = field.volume().weakforms_volume().weakform_volume();
    ASSERT_EQ(weakForms.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(analyses[k].id);
        EXPECT_EQ(weakForms[k].analysistype(), analyses[k].id);
        EXPECT_EQ(ids(weakForms[k].quantity()), quantities);
        EXPECT_EQ(ids(weakForms[k].function_use()), functions);
        QStringList linearities;
        for (const auto& option : weakForms[k].linearity_option())
            linearities << QString::fromStdString(option.type());
        EXPECT_EQ(linearities, analyses[k].linearities);
    }
}

} // namespace
