// The remote script server: requests from Python socket clients of this machine, their replies,
// requests written in pieces or at once, a second client while one is served, the loopback
// binding and the peer's user.

#include "codrel/scriptengineremote.h"
#include "script_environment.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <unistd.h>

namespace
{

// Runs a Python client in a process of its own while this thread serves the server's events.
// The client's code finds the port as PORT and helpers request(chunks) -> reply bytes; it prints
// what the test checks. @return the client's standard output, trimmed.
QString runClient(const ScriptEngineRemote& server, const QString& code)
{
    const QString prelude = QString("import socket, time\n"
                                    "PORT = %1\n"
                                    "def connect():\n"
                                    "    return socket.create_connection(('127.0.0.1', PORT))\n"
                                    "def finish(s):\n"
                                    "    s.shutdown(socket.SHUT_WR)\n"
                                    "    reply = b''\n"
                                    "    while True:\n"
                                    "        part = s.recv(4096)\n"
                                    "        if not part:\n"
                                    "            return reply\n"
                                    "        reply += part\n"
                                    "def request(*chunks):\n"
                                    "    s = connect()\n"
                                    "    for chunk in chunks:\n"
                                    "        s.sendall(chunk)\n"
                                    "        time.sleep(0.05)\n"
                                    "    return finish(s)\n")
                                .arg(server.serverPort());
    QProcess client;
    QEventLoop loop;
    QObject::connect(&client, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    client.start("/usr/bin/python3", {"-c", prelude + code});
    loop.exec();
    EXPECT_EQ(client.state(), QProcess::NotRunning) << "the client did not finish";
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed();
}

class ScriptServer : public ::testing::Test
{
protected:
    ScriptEngineRemote server;
};

struct RequestCase {
    const char* name;
    const char* request; // the Python expression of the bytes or chunks sent
    const char* reply;   // repr() of the expected reply
};

class ScriptServerRequest : public ScriptServer, public ::testing::WithParamInterface<RequestCase>
{
};

TEST_P(ScriptServerRequest, RepliesWithTheTrimmedOutputAndTheTerminator)
{
    EXPECT_EQ(runClient(server, QString("print(request(%1))").arg(GetParam().request)),
              GetParam().reply);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ScriptServerRequest,
    ::testing::Values(
        RequestCase{"Print", "b'print(1)'", R"(b'1\nOK\n')"},
        RequestCase{"Silent", "b'x_server = 1'", R"(b'\nOK\n')"},
        RequestCase{"BlankLines", R"py(b"print('\\n\\n a b \\n\\n')")py", R"(b'a b\nOK\n')"},
        // The request is the whole stream, however the client wrote it.
        RequestCase{"ThreeChunks", "b'for i in ra', b'nge(3): prin', b't(i)'",
                    R"(b'0\n1\n2\nOK\n')"},
        RequestCase{"Nothing", "", R"(b'\nOK\n')"},
        RequestCase{"NulEndsTheText", R"(b'print(5)\x00print(6)')", R"(b'5\nOK\n')"},
        // Latin-1 on the wire; what it cannot hold becomes "?".
        RequestCase{"Latin1", R"py("print('é€')".encode())py", R"(b'\xe9?\nOK\n')"},
        // A request may also print HTML through the engine.
        RequestCase{"Html", "b'import codrel; codrel.html(\"<b>x</b>\")'", R"(b'<b>x</b>\nOK\n')"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptServer, FailedScriptRepliesWithTheErrorOnly)
{
    const QString reply = runClient(
        server, "print(request(b'print(\\'before\\')\\nundefined_in_server_test').decode(), "
                "end='|')");
    EXPECT_TRUE(reply.startsWith("Line 2: ")) << reply.toStdString();
    EXPECT_TRUE(reply.contains("NameError")) << reply.toStdString();
    EXPECT_TRUE(reply.contains("undefined_in_server_test")) << reply.toStdString();
    EXPECT_TRUE(reply.endsWith("\nOK\n|")) << reply.toStdString();
    EXPECT_FALSE(reply.contains("before")) << reply.toStdString();
}

TEST_F(ScriptServer, ServesOneClientAtATimeAndOneRequestPerConnection)
{
    testing::internal::CaptureStdout();
    // The first client is served from its connection on; the second meanwhile is told it is
    // busy. The first connection is closed after its reply, so its next request needs another.
    const QString replies = runClient(server, "a = connect()\n"
                                              "time.sleep(0.2)\n"
                                              "b = connect()\n"
                                              "print(finish(b))\n"
                                              "a.sendall(b'print(7)')\n"
                                              "print(finish(a))\n"
                                              "print(request(b'print(8)'))\n");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(replies, "b'Server is busy.\\nOK\\n'\nb'7\\nOK\\n'\nb'8\\nOK\\n'");
    EXPECT_NE(console.find("Server is busy."), std::string::npos) << console;
    EXPECT_NE(console.find("Command: print(7)"), std::string::npos) << console;
    EXPECT_NE(console.find("Stdout: 7"), std::string::npos) << console;
}

// A client that does not read its long reply holds neither the thread nor the server: the next
// client is served meanwhile, and the first one still gets its whole reply later.
TEST_F(ScriptServer, AClientThatDoesNotReadBlocksNobody)
{
    // Far more than the socket buffers of both ends hold.
    const QString replies = runClient(server, "a = connect()\n"
                                              "a.sendall(b'print(\"x\" * 16000000)')\n"
                                              "a.shutdown(socket.SHUT_WR)\n"
                                              "time.sleep(0.5)\n"
                                              "print(request(b'print(9)'))\n"
                                              "parts = []\n"
                                              "while True:\n"
                                              "    part = a.recv(1 << 20)\n"
                                              "    if not part: break\n"
                                              "    parts.append(part)\n"
                                              "reply = b''.join(parts)\n"
                                              "print(len(reply), reply[-5:])\n");
    EXPECT_EQ(replies, "b'9\\nOK\\n'\n16000004 b'x\\nOK\\n'");
}

// Every client that arrives while one is served reads the busy text; none is reset.
TEST_F(ScriptServer, EveryExtraClientIsToldTheServerIsBusy)
{
    testing::internal::CaptureStdout();
    const QString replies = runClient(server, "import threading\n"
                                              "holder = connect()\n"
                                              "time.sleep(0.2)\n"
                                              "replies = []\n"
                                              "def busy():\n"
                                              "    replies.append(request(b'print(4)'))\n"
                                              "threads = [threading.Thread(target=busy) "
                                              "for i in range(100)]\n"
                                              "for t in threads: t.start()\n"
                                              "for t in threads: t.join()\n"
                                              "print(replies.count(b'Server is busy.\\nOK\\n'))\n"
                                              "holder.sendall(b'print(3)')\n"
                                              "print(finish(holder))\n");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(replies, "100\nb'3\\nOK\\n'");
}

// A client that has not sent its whole request a while after it connected is given up (a short
// time-out here), whether it sends nothing or trickles a byte now and then; the server then serves
// the next one.
TEST_F(ScriptServer, AnUnfinishedRequestIsTimedOut)
{
    EXPECT_EQ(server.requestTimeout(), ScriptEngineRemote::defaultRequestTimeout);
    server.setLimits(600, ScriptEngineRemote::defaultCloseTimeout,
                     ScriptEngineRemote::defaultMaximumConnections);
    for (const char* sending : {"pass", "slow.send(b' ')"}) {
        SCOPED_TRACE(sending);
        const QString replies =
            runClient(server, QString("import select\n"
                                      "slow = connect()\n"
                                      "reply = b''\n"
                                      "start = time.time()\n"
                                      "while time.time() - start < 10:\n"
                                      "    try:\n"
                                      "        %1\n"
                                      "    except OSError:\n"
                                      "        pass\n"
                                      "    if select.select([slow], [], [], 0.1)[0]:\n"
                                      "        part = slow.recv(4096)\n"
                                      "        if not part: break\n"
                                      "        reply += part\n"
                                      "print(reply)\n"
                                      "print(request(b'print(2)'))\n")
                                  .arg(sending));
        EXPECT_EQ(replies, "b'The request was not complete within 600 ms.\\nOK\\n'\n"
                           "b'2\\nOK\\n'");
    }
}

// Clients beyond the connections the server holds at once wait to be accepted instead of being
// reset: with every place taken by idle clients, a new client still gets its answer once the
// idle ones have been given up.
TEST_F(ScriptServer, ClientsBeyondTheConnectionLimitWaitForTheirAnswer)
{
    testing::internal::CaptureStdout();
    server.setLimits(300, 300, ScriptEngineRemote::defaultMaximumConnections);
    const QString replies = runClient(server, "idle = [connect() for i in range(300)]\n"
                                              "time.sleep(0.5)\n"
                                              "print(request(b'print(5)'))\n");
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(replies == "b'Server is busy.\\nOK\\n'" || replies == "b'5\\nOK\\n'")
        << replies.toStdString();
}

// A client that follows the protocol writes its whole script at once and waits, its sending side
// open: it is answered on that connection, after the quiet gap, long before the request time-out.
// Bytes that come after the request has run are not part of it.
TEST_F(ScriptServer, AClientThatWritesAtOnceAndWaitsIsAnswered)
{
    const QString replies = runClient(server, "s = connect()\n"
                                              "start = time.time()\n"
                                              "s.sendall(b'print(6 * 7)')\n"
                                              "reply = b''\n"
                                              "while True:\n"
                                              "    part = s.recv(4096)\n"
                                              "    if not part: break\n"
                                              "    reply += part\n"
                                              "print(reply, time.time() - start < 5)\n");
    EXPECT_EQ(replies, "b'42\\nOK\\n' True");
}

// The server serves the processes of its own user only: a connection from a process of another
// user (a client that gives up root for "nobody", where the tests run as root; else the served
// user changed) is closed unanswered, and the console says so; its own user's is served.
TEST_F(ScriptServer, ServesOnlyItsOwnUsersProcesses)
{
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
        ASSERT_TRUE(socket.waitForConnected(2000));
        // The server's end is the accepted socket; the table gives the client's owner either way.
        unsigned int uid = 12345;
        EXPECT_TRUE(
            ScriptEngineRemote::peerUser(static_cast<int>(socket.socketDescriptor()), &uid));
        EXPECT_EQ(uid, ::getuid());
        socket.abort();
    }
    // Closed unread, the connection may also be reset: no reply either way.
    const char* const refusedClient = "s = connect()\n"
                                      "reply = b''\n"
                                      "try:\n"
                                      "    s.sendall(b'print(13)')\n"
                                      "    s.shutdown(socket.SHUT_WR)\n"
                                      "    while True:\n"
                                      "        part = s.recv(4096)\n"
                                      "        if not part: break\n"
                                      "        reply += part\n"
                                      "except OSError:\n"
                                      "    pass\n"
                                      "print(reply)\n";
    testing::internal::CaptureStdout();
    if (::getuid() == 0) {
        EXPECT_EQ(runClient(server, QString("import os\nos.setuid(65534)\n") + refusedClient),
                  "b''");
    } else {
        server.setServedUser(::getuid() + 1);
        EXPECT_EQ(runClient(server, refusedClient), "b''");
        server.setServedUser(::getuid());
    }
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("was refused: its process belongs to user"), std::string::npos)
        << console;
    EXPECT_EQ(console.find("Command: print(13)"), std::string::npos) << console;
    EXPECT_EQ(runClient(server, "print(request(b'print(14)'))"), "b'14\\nOK\\n'");
}

TEST_F(ScriptServer, ListensOnLoopbackOnly)
{
    ASSERT_TRUE(server.isListening());
    EXPECT_EQ(server.serverAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_NE(server.serverPort(), 0);
    EXPECT_TRUE(ScriptEngineRemote::serverName().startsWith("zarvo2d-server-"));

    QHostAddress outside;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            outside = address;
    if (outside.isNull())
        GTEST_SKIP() << "this machine has no IPv4 address besides loopback";

    QTcpSocket socket;
    socket.connectToHost(outside, server.serverPort());
    EXPECT_FALSE(socket.waitForConnected(2000));
    EXPECT_EQ(socket.error(), QAbstractSocket::ConnectionRefusedError);
}

TEST_F(ScriptServer, RefusesARequestBeyondTheSizeCap)
{
    const QString reply = runClient(
        server,
        QString("print(request(b'#' * %1))").arg(ScriptEngineRemote::maximumRequestSize + 1));
    EXPECT_EQ(reply, R"(b'The request is larger than 16777216 bytes.\nOK\n')");
}

} // namespace
