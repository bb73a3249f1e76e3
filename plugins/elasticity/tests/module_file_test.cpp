// The elasticity module file as the plug-in reads it: validated against the module schema, the
// coefficient slots in the order the forms read them (and the heat-to-elasticity coupling by
// position), and the forms of both linearities; a plug-in refuses a module file that left one
// out.
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/module_document.h"
#include "vosmek2d/plugin_interface.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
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

// A data folder whose elasticity module file lost the definition of the Young modulus: the slots
// of the other quantities would move up by one under the forms, which read them by place. The
// plug-in refuses the file when it loads, as a module error, and solves nothing with it.
TEST(ElasticityModuleFile, APluginRefusesAModuleFileThatLeftAQuantityOut)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/resources/modules"));
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/libs"));
    ASSERT_TRUE(QFile::copy(ZARVO_ELASTICITY_TEST_PLUGIN,
                            folder.path() + "/libs/libzarvo2d_plugin_elasticity.so"));
    QFile source(datadir() + "/resources/modules/elasticity.xml");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    const QByteArray young = "<module:quantity id=\"elasticity_young_modulus\" shortname=\"st_E\" "
                             "default=\"200000000000\"/>";
    ASSERT_TRUE(text.contains(young));
    text.replace(young, "");
    QFile mutated(folder.path() + "/resources/modules/elasticity.xml");
    ASSERT_TRUE(mutated.open(QIODevice::WriteOnly));
    mutated.write(text);
    mutated.close();

    try {
        std::unique_ptr<PluginInterface>(Zarvo2D::loadPlugin("elasticity", folder.path()));
        FAIL() << "the plug-in loaded a module file without the Young modulus";
    } catch (const ZarvoModuleException& e) {
        EXPECT_TRUE(e.toString().contains("does not match its plug-in: the plug-in reads the "
                                          "volume quantities and functions "
                                          "'elasticity_young_modulus,elasticity_poisson_ratio,"))
            << e.toString().toStdString();
    }
}

} // namespace
