// A plug-in refuses an elasticity module file that left out a quantity its forms read by place
// (the file's own orders are in the elasticity golden list of the kit's plug-in checks).
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/plugin_interface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{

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
