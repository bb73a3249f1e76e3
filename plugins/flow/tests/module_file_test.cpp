// The flow module file as the plug-in reads it: validated against the module schema, the
// coefficient slots and the solution components in the order the forms (and the flow-to-heat
// coupling, by position) read them, the Taylor-Hood orders and the forms of every linearity.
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

TEST(FlowModuleFile, ValidatesAndKeepsTheSlotOrder)
{
    const std::unique_ptr<XMLModule::module> document =
        readModuleDocument(datadir() + "/resources/modules/flow.xml", /* validate = */ true);
    const XMLModule::field& field = document->field().get();
    EXPECT_EQ(field.general_field().id(), "flow");
    const QStringList quantities = {"flow_viscosity", "flow_density", "flow_force_x",
                                    "flow_force_y"};
    EXPECT_EQ(ids(field.volume().quantity()), quantities);
    EXPECT_TRUE(field.volume().function().empty());
    QStringList analyses;
    for (const auto& analysis : field.general_field().analyses().analysis()) {
        analyses << QString::fromStdString(analysis.id());
        EXPECT_EQ(analysis.solutions(), 3);
    }
    EXPECT_EQ(analyses, QStringList({"steadystate", "transient"}));

    const auto& weakForms = field.volume().weakforms_volume().weakform_volume();
    ASSERT_EQ(weakForms.size(), 2u);
    for (const auto& weakForm : weakForms) {
        SCOPED_TRACE(weakForm.analysistype());
        // No quantity is nonlinear: each takes one slot.
        EXPECT_EQ(ids(weakForm.quantity()), quantities);
        for (const auto& quantity : weakForm.quantity())
            EXPECT_FALSE(quantity.nonlinearity_planar().present());
        QStringList linearities;
        for (const auto& option : weakForm.linearity_option())
            linearities << QString::fromStdString(option.type());
        EXPECT_EQ(linearities, QStringList({"linear", "picard", "newton"}));
    }

    // Taylor-Hood: the pressure one order below the velocity.
    for (const auto& space : field.spaces().space()) {
        ASSERT_EQ(space.space_config().size(), 3u);
        EXPECT_EQ(space.space_config()[0].orderadjust(), 0);
        EXPECT_EQ(space.space_config()[1].orderadjust(), 0);
        EXPECT_EQ(space.space_config()[2].orderadjust(), -1);
    }

    const auto& post = field.postprocessor();
    EXPECT_EQ(ids(post.localvariables().localvariable()),
              QStringList({"flow_velocity", "flow_pressure", "flow_vorticity", "flow_density",
                           "flow_viscosity", "flow_inner_force"}));
    EXPECT_EQ(ids(post.volumeintegrals().volumeintegral()),
              QStringList({"flow_volume", "flow_cross_section"}));
    EXPECT_EQ(ids(post.surfaceintegrals().surfaceintegral()),
              QStringList({"flow_length", "flow_force_x", "flow_force_y"}));
}

} // namespace
