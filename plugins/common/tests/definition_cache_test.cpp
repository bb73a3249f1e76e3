// A plug-in's definition file is parsed once per process: the first successful read is kept, a
// failed one is not, and threads asking at the same time share one tree.
#include "common/table_plugin.h"
#include "module_xml.h"
#include "util/global.h"
#include "util/util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

class ModuleFolder
{
public:
    ModuleFolder() { QDir().mkpath(m_dir.path() + "/resources/modules"); }
    QString path() const { return m_dir.path(); }
    QString file() const { return m_dir.path() + "/resources/modules/magnetic.xml"; }
    void install() const
    {
        ASSERT_TRUE(QFile::copy(datadir() + "/resources/modules/magnetic.xml", file()));
    }

private:
    QTemporaryDir m_dir;
};

TEST(KitDefinitionCache, KeepsTheFirstTreeReadAndReadsAgainAfterAFailure)
{
    ModuleFolder folder;
    Kit::DefinitionCache cache("magnetic");
    EXPECT_THROW(cache.definition(folder.path()), ZarvoException);

    folder.install();
    XMLModule::module& first = cache.definition(folder.path());
    EXPECT_EQ(first.field()->general_field().id(), "magnetic");

    // Neither a removed file nor another folder makes it read again.
    ASSERT_TRUE(QFile::remove(folder.file()));
    EXPECT_EQ(&cache.definition(folder.path()), &first);
    EXPECT_EQ(&cache.definition("/nowhere"), &first);
}

// The plug-ins validate their definitions: a file that breaks the schema, or describes a
// coupling where a field belongs, is refused with the schema's message (or the missing element),
// wherever the file lies and whatever schema it names.
TEST(KitDefinition, BrokenDefinitionsAreRefusedWithTheReason)
{
    QFile source(datadir() + "/resources/modules/magnetic.xml");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray sound = source.readAll();
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    for (const Case& c : {Case{"solutions=\"1\"", "solutions=\"one\"", "'one'"},
                          Case{"<module:general_field ", "<module:general_fields ",
                               "instance document parsing failed: "},
                          Case{"<module:field>", "<module:coupling>", "instance document"}}) {
        SCOPED_TRACE(c.to);
        ModuleFolder folder;
        QByteArray text = sound;
        ASSERT_TRUE(text.contains(c.from));
        text.replace(c.from, c.to);
        QFile file(folder.file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        try {
            Kit::readDefinition(folder.path(), "magnetic");
            FAIL() << "the definition was read";
        } catch (const ZarvoException& e) {
            EXPECT_TRUE(e.toString().contains(c.message)) << e.toString().toStdString();
        }
    }
}

// The forms read their coefficients by place: a module file whose volume quantities or functions
// are not those the plug-in was built for is refused, naming both layouts.
TEST(KitDefinitionCache, AModuleFileOfAnotherLayoutIsRefused)
{
    QFile source(datadir() + "/resources/modules/magnetic.xml");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray sound = source.readAll();
    const QString built =
        Kit::moduleLayout(Kit::readDefinition(datadir(), "magnetic")->field().get());
    ASSERT_TRUE(built.startsWith("magnetic_permeability',magnetic_conductivity,"))
        << built.toStdString();

    const QByteArray remanence =
        "<module:quantity id=\"magnetic_remanence\" shortname=\"mu_Brm\" default=\"0\"/>";
    ASSERT_TRUE(sound.contains(remanence));
    struct Case {
        QByteArray text;
        bool read;
    };
    for (const Case& c :
         {Case{sound, true}, Case{QByteArray(sound).replace(remanence, ""), false}}) {
        ModuleFolder folder;
        QFile file(folder.file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        const QByteArray layout = built.toLatin1();
        Kit::DefinitionCache cache("magnetic", false, layout.constData());
        try {
            cache.definition(folder.path());
            EXPECT_TRUE(c.read) << "a module file of another layout was read";
        } catch (const ZarvoModuleException& e) {
            EXPECT_FALSE(c.read);
            EXPECT_TRUE(e.toString().startsWith("The module file '" + folder.file() +
                                                "' does not match its plug-in: the plug-in "
                                                "reads the volume quantities and functions '" +
                                                built + "', the file defines '"))
                << e.toString().toStdString();
        }
    }
}

TEST(KitDefinitionCache, ThreadsAskingAtOnceShareOneTree)
{
    ModuleFolder folder;
    folder.install();
    Kit::DefinitionCache cache("magnetic");
    constexpr int threadCount = 8;
    std::vector<const XMLModule::module*> trees(threadCount, nullptr);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int k = 0; k < threadCount; ++k)
        threads.emplace_back([&, k] {
            while (!go)
                std::this_thread::yield();
            trees[k] = &cache.definition(folder.path());
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    for (const XMLModule::module* tree : trees)
        EXPECT_EQ(tree, trees.front());
    EXPECT_NE(trees.front(), nullptr);
}

} // namespace
