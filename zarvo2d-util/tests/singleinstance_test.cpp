// The single-instance layer: who holds an identity, messages between instances, identities of
// program files.

#include "gui_test_main.h"
#include "util/singleapp/singleinstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <future>

namespace
{

// An identity no other test process uses.
QString freshId()
{
    return "singleinstance-test-" + QUuid::createUuid().toString(QUuid::Id128);
}

// Sends from another thread (the sender blocks until the receiver's event loop answers).
std::future<bool> sendLater(SingleInstance& sender, const QString& message, int timeout)
{
    return std::async(std::launch::async,
                      [&sender, message, timeout] { return sender.sendMessage(message, timeout); });
}

TEST(SingleInstance, FirstHoldsTheIdentityUntilItGoes)
{
    const QString id = freshId();
    auto first = std::make_unique<SingleInstance>(id);
    EXPECT_FALSE(first->isRunning());
    {
        SingleInstance second(id);
        EXPECT_TRUE(second.isRunning());
    }
    // A later start that found it running does not take it over when it ends.
    SingleInstance third(id);
    EXPECT_TRUE(third.isRunning());

    first.reset();
    SingleInstance fourth(id);
    EXPECT_FALSE(fourth.isRunning());
    EXPECT_FALSE(SingleInstance(freshId()).isRunning()) << "identities are independent";
}

TEST(SingleInstance, MessagesArriveWhole)
{
    const QString id = freshId();
    SingleInstance first(id);
    SingleInstance second(id);
    ASSERT_TRUE(second.isRunning());
    QSignalSpy received(&first, &SingleInstance::messageReceived);

    const QString large = QString(200000, QChar(0x17e)); // 400 kB of UTF-8
    for (const QString& message : {QString("/usr/bin/codrel_ide#!#a.py#!#"), QString(),
                                   QString("žluťoučký kůň #!# ✓"), large}) {
        auto sent = sendLater(second, message, 10000);
        ASSERT_TRUE(received.wait(10000));
        EXPECT_TRUE(sent.get());
        EXPECT_EQ(received.takeFirst().first().toString(), message);
    }

    // The running instance sends nothing to itself.
    EXPECT_FALSE(first.sendMessage("to myself", 100));
}

TEST(SingleInstance, TooLargeAMessageIsNotSent)
{
    const QString id = freshId();
    SingleInstance first(id);
    SingleInstance second(id);
    QSignalSpy received(&first, &SingleInstance::messageReceived);
    EXPECT_FALSE(second.sendMessage(QString(SingleInstance::maximumMessageSize + 1, 'x'), 1000));
    EXPECT_FALSE(received.wait(200));
}

TEST(SingleInstance, SendingToAnInstanceThatIsGoneTimesOut)
{
    const QString id = freshId();
    auto first = std::make_unique<SingleInstance>(id);
    SingleInstance second(id);
    first.reset();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(second.sendMessage("lost", 300));
    EXPECT_LT(timer.elapsed(), 3000);
}

TEST(SingleInstance, IdentityComesFromTheProgramPath)
{
    QTemporaryDir folder;
    for (const char* name : {"one/codrel_ide", "two/codrel_ide"}) {
        QDir().mkpath(QFileInfo(folder.filePath(name)).absolutePath());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString one = SingleInstance::defaultId(folder.filePath("one/codrel_ide"));
    EXPECT_TRUE(one.startsWith("codrel_ide-")) << one.toStdString();
    EXPECT_EQ(one, SingleInstance::defaultId(folder.filePath("one/../one/codrel_ide")));
    EXPECT_NE(one, SingleInstance::defaultId(folder.filePath("two/codrel_ide")));

    // The socket sits in a folder of this user only.
    const QFileInfo socketFolder(QFileInfo(SingleInstance::serverName(one)).absolutePath());
    EXPECT_TRUE(socketFolder.isDir());
    for (const QFile::Permission permission :
         {QFile::ReadOther, QFile::WriteOther, QFile::ReadGroup, QFile::WriteGroup})
        EXPECT_FALSE(socketFolder.permission(permission)) << permission;
}

} // namespace
