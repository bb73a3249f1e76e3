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
