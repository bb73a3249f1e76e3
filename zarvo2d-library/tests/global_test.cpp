// The singleton and its parts, loading plug-ins by id from a data folder, the removal of stale
// cache directories, the memory monitor and the XSLT helper.
#include "app_environment.h"
#include "module_xml.h"
#include "plugin_data_folder.h"
#include "pythonengine.h"
#include "util/conf.h"
#include "util/log.h"
#include "util/memory_monitor.h"
#include "util/system_utils.h"
#include "util/util.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace
{

TEST(Singleton, HandsOutItsParts)
{
    ASSERT_NE(Zarvo2D::singleton(), nullptr);
    EXPECT_NE(Zarvo2D::configComputer(), nullptr);
    EXPECT_NE(Zarvo2D::log(), nullptr);
    EXPECT_NE(Zarvo2D::memoryMonitor(), nullptr);
    EXPECT_NE(Zarvo2D::problem(), nullptr);
    ASSERT_NE(Zarvo2D::pythonEngine(), nullptr);
    EXPECT_EQ(Zarvo2D::pythonEngine(), currentPythonEngine());
    double value = 0.0;
    EXPECT_TRUE(Zarvo2D::pythonEngine()->runExpression("6*7", &value));
    EXPECT_EQ(value, 42.0);
}

// ------------------------------------------------------------------------------------------------

std::string loadFailure(const QString& id, const QString& dataDir)
{
    try {
        std::unique_ptr<PluginInterface> plugin(Zarvo2D::loadPlugin(id, dataDir));
        return plugin ? "loaded" : "null";
    } catch (const ZarvoPluginException& e) {
        return e.toString().toStdString();
    }
}

TEST(LoadPlugin, ByIdFromTheDataFolder)
{
    PluginDataFolder data;
    std::unique_ptr<PluginInterface> plugin(Zarvo2D::loadPlugin("poisson", data.path()));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->fieldId(), "poisson");
    EXPECT_EQ(plugin->module()->general_field().name(), "Poisson equation");
    EXPECT_THROW(plugin->coupling(), Vosmek::Exceptions::Exception);
    EXPECT_EQ(plugin->localeName("Unknown text"), "Unknown text");

    // Every holder gets an object of its own, all sharing the parsed definition; deleting one
    // leaves the others whole.
    std::unique_ptr<PluginInterface> second(Zarvo2D::loadPlugin("poisson", data.path()));
    EXPECT_NE(second.get(), plugin.get());
    EXPECT_EQ(second->module(), plugin->module());
    plugin.reset();
    EXPECT_EQ(second->fieldId(), "poisson");
}

TEST(LoadPlugin, FailuresNameTheId)
{
    PluginDataFolder data;
    // A module without its library.
    data.addModule("missing", QStringLiteral(ZARVO_TEST_DATA "/plugin/poisson.xml"));
    // A library file that is none.
    data.addModule("broken", QStringLiteral(ZARVO_TEST_DATA "/plugin/poisson.xml"));
    QFile broken(data.librariesFolder() + "/libzarvo2d_plugin_broken.so");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    broken.close();
    // A library whose id is no installed module is never loaded.
    ASSERT_TRUE(
        QFile::copy(ZARVO_TEST_PLUGIN, data.librariesFolder() + "/libzarvo2d_plugin_orphan.so"));

    EXPECT_EQ(loadFailure("missing", data.path()), "Could not find 'zarvo2d_plugin_missing'");
    EXPECT_EQ(loadFailure("orphan", data.path()), "Could not find 'zarvo2d_plugin_orphan'");
    const std::string loadError = loadFailure("broken", data.path());
    EXPECT_EQ(loadError.rfind("Could not load 'zarvo2d_plugin_broken' (", 0), 0u) << loadError;
    EXPECT_EQ(loadError.back(), ')');
}

TEST(LoadPlugin, IdsThatAreNoInstalledModuleAreRefusedByTheirText)
{
    PluginDataFolder data;
    // The library of "poisson" would be found along these paths; the ids never get that far.
    for (const char* id : {"../libs/../poisson", "Poisson", "", "poisson.xml", "poisson ",
                           "poisson/", "-poisson", "poisson-"}) {
        EXPECT_FALSE(Zarvo2D::isInstalledPluginId(id, data.path())) << id;
        EXPECT_EQ(loadFailure(id, data.path()),
                  QString("Could not find 'zarvo2d_plugin_%1'").arg(id).toStdString());
    }
    EXPECT_TRUE(Zarvo2D::isInstalledPluginId("poisson", data.path()));

    // A coupling id needs its coupling file.
    EXPECT_FALSE(Zarvo2D::isInstalledPluginId("poisson-poisson", data.path()));
    QFile coupling(data.path() + "/resources/couplings/poisson-poisson.xml");
    ASSERT_TRUE(coupling.open(QIODevice::WriteOnly));
    EXPECT_TRUE(Zarvo2D::isInstalledPluginId("poisson-poisson", data.path()));
}

// ------------------------------------------------------------------------------------------------

TEST(StaleCache, OnlyDirectoriesOfEndedProcessesGo)
{
    const QString parent = QFileInfo(cacheProblemDir()).absolutePath();
    const QString own = cacheProblemDir();
    // Ids above the kernel's largest process id never run.
    const QString ended = parent + "/999999999";
    const QString running = parent + "/" + QString::number(::getppid());
    const QString notANumber = parent + "/cache-of-nobody";
    const QString file = parent + "/888888888";

    for (const QString& dir : {ended, running, notANumber})
        ASSERT_TRUE(QDir().mkpath(dir + "/inner"));
    QFile(ended + "/inner/solution").open(QIODevice::WriteOnly);
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    Zarvo2D::removeStaleCacheDirectories();

    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_FALSE(QFileInfo::exists(notANumber));
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(own));
    EXPECT_TRUE(QFileInfo::exists(file));

    removeDirectory(running);
    QFile::remove(file);
}

// ------------------------------------------------------------------------------------------------

void tick(MemoryMonitor& monitor)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(&monitor, "sample", Qt::DirectConnection));
}

TEST(MemoryMonitor, SamplesTimeAndResidentMemory)
{
    MemoryMonitor monitor;
    EXPECT_EQ(monitor.interval(), 1000);
    EXPECT_EQ(monitor.appTime(), 0);
    EXPECT_EQ(monitor.lastMemoryUsage(), 0);

    QSignalSpy spy(&monitor, &MemoryMonitor::refreshMemory);
    for (int i = 0; i < 3; i++)
        tick(monitor);
    EXPECT_EQ(monitor.appTime(), 3);
    EXPECT_EQ(monitor.memoryTime(), QList<int>({1, 2, 3}));
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.last().at(0).toInt(), monitor.lastMemoryUsage());

    // The resident set the kernel reports in /proc/self/status, in MiB.
    const long statusMiB = SystemUtils::getCurrentRSS() / 1024 / 1024;
    EXPECT_GT(monitor.lastMemoryUsage(), 0);
    EXPECT_NEAR(MemoryMonitor::currentMemoryUsage(), statusMiB, 16);

    // Below a second per tick the time stands still while the values grow.
    monitor.setInterval(500);
    tick(monitor);
    tick(monitor);
    EXPECT_EQ(monitor.appTime(), 3);
    EXPECT_EQ(monitor.memoryUsage().size(), 5);
}

// ------------------------------------------------------------------------------------------------

TEST(TransformXML, AppliesTheStylesheet)
{
    QTemporaryDir dir;
    const QString xml = dir.path() + "/in.xml";
    const QString xsl = dir.path() + "/convert.xsl";
    QFile in(xml);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write("<problem version=\"2.1\"><name>coil</name></problem>");
    in.close();
    QFile stylesheet(xsl);
    ASSERT_TRUE(stylesheet.open(QIODevice::WriteOnly));
    stylesheet.write(
        "<xsl:stylesheet version=\"2.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/problem\"><document version=\"3.1\">"
        "<xsl:value-of select=\"name\"/></document></xsl:template></xsl:stylesheet>");
    stylesheet.close();

    EXPECT_TRUE(transformXML(xml, xsl).contains("<document version=\"3.1\">coil</document>"))
        << qPrintable(transformXML(xml, xsl));
    EXPECT_TRUE(transformXML(dir.path() + "/none.xml", xsl).isEmpty());
}

} // namespace
