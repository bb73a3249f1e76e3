/*
 * Runs the version check against a small HTTP server inside the test process and compares the
 * request it sends and the message boxes it shows with what is expected. A test sets the server's
 * reply, points a CheckVersion at its URL, starts a MessageBoxWatcher where boxes matter, and runs
 * the check. Server, check and watcher share one thread, so they advance only while an event loop
 * runs; the tests therefore wait with QTest's waiting functions. The last test goes through
 * checkForNewVersion instead, which takes its address and permission from QSettings.
 */
#include "gui_test_main.h"
#include "util/checkversion.h"
#include "util/system_utils.h"
#include "util/util.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QScreen>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
// An HTTP server on the loopback interface that answers every request with one fixed body, or
// drops the connection without an answer.
class VersionServer
{
public:
    VersionServer()
    {
        // No port is given, so the system picks a free one; url() reads it back, and test programs
        // running side by side do not collide.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
    }

    QUrl url() const
    {
        return QUrl(
            QString("http://127.0.0.1:%1/version/log/version.php").arg(m_server.serverPort()));
    }
    void setReply(const QByteArray& body) { m_body = body; }
    void dropConnections() { m_drop = true; }
    int connections() const { return m_connections; }
    // The last request: head (request line and headers) and body.
    const QByteArray& head() const { return m_head; }
    const QByteArray& body() const { return m_requestBody; }

private:
    void accept()
    {
        // One newConnection signal may stand for several waiting connections, so the queue is
        // emptied.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            if (m_drop) {
                // The socket closes without a byte of reply. It is deleted here because the
                // disconnected handler further down is not attached on this path.
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // A request may arrive in pieces. The handler's copy of the pointer keeps the
            // collected bytes alive between calls and releases them when the socket is deleted.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const int end = buffer->indexOf("\r\n\r\n");
                // The blank line that ends the headers has not arrived yet; the next readyRead
                // continues with the same buffer.
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                // Header names are case-insensitive, so the search runs on a lower-case copy. The
                // offset fits the original as well, and 15 is the length of the searched text:
                // "Content-Length: 42" gives 42, a missing header 0.
                const int lengthAt = head.toLower().indexOf("content-length:");
                const int length =
                    lengthAt < 0 ? 0
                                 : head.mid(lengthAt + 15).split('\r').first().trimmed().toInt();
                // The body starts 4 bytes after end, behind the blank line. With end = 200 and
                // length = 50 the request is complete at 254 bytes; until then nothing is stored
                // or answered.
                if (buffer->size() < end + 4 + length)
                    return;
                m_head = head;
                m_requestBody = buffer->mid(end + 4, length);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n"
                              "Content-Length: " +
                              QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                // Closes only after the pending reply has been written, unlike abort(). The
                // disconnected signal that follows deletes the socket.
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QTcpServer m_server;
    QByteArray m_body;
    bool m_drop = false;
    int m_connections = 0;
    QByteArray m_head;
    QByteArray m_requestBody;
};

// Closes every message box that appears while it lives and keeps what the boxes said.
class MessageBoxWatcher
{
public:
    MessageBoxWatcher()
    {
        // The timer also fires in the nested event loop of a modal box, so a box that blocks the
        // code under test is still found and closed.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible()) {
                    m_shown.append(box->windowTitle() + "|" + box->text());
                    // Accepting hides the box, so the visibility test above keeps the next tick
                    // from recording it a second time.
                    box->accept();
                }
            }
        });
        m_timer.start(10);
    }
    const QStringList& shown() const { return m_shown; }

private:
    QTimer m_timer;
    QStringList m_shown;
};

// Runs @p checkVersion once and waits until its reply has been evaluated.
bool runAndWait(CheckVersion& checkVersion, bool quiet)
{
    auto* manager = checkVersion.networkManager();
    bool finished = false;
    // Connected after the check's own slot, so it runs once the reply has been evaluated.
    const auto connection = QObject::connect(manager, &QNetworkAccessManager::finished,
                                             [&finished] { finished = true; });
    checkVersion.run(quiet);
    // Waiting runs the event loop, which the server needs to answer from this same thread. After
    // 10 seconds without a reply the result is false.
    const bool ok = QTest::qWaitFor([&finished] { return finished; }, 10000);
    // The handler refers to the local flag, so it must not outlive this function; a later reply
    // would write to a variable that is gone.
    QObject::disconnect(connection);
    return ok;
}

// One row of the reply table. The name becomes part of the test's name, so it has to be unique and
// made of letters, digits or underscores.
struct ReplyCase {
    const char* name;
    QByteArray reply; // "{running}" stands for the running version
    bool quiet;
    const char* expected; // the box's title and text; "" for no box
};

// GoogleTest finds this function through the namespace of ReplyCase, so the two have to stay
// together. It makes messages show the case's name instead of the bytes of the struct.
void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Has to stay above the running version, or the "newer" cases fail. The form matters too: the
// table expects a two-digit part or a seven-digit date to be taken as no version number.
const QByteArray newer = "9.9.9.99991231";

class CheckVersionReply : public ::testing::TestWithParam<ReplyCase>
{
};
} // namespace

TEST_P(CheckVersionReply, ShowsWhatTheReplyCallsFor)
{
    const ReplyCase& c = GetParam();
    VersionServer server;
    QByteArray reply = c.reply;
    // The replacement works on a copy, as the parameter is const. A reply of "{running}" thus
    // becomes exactly the version of this build, and the table needs no change at a release.
    server.setReply(reply.replace("{running}", versionString().toUtf8()));

    CheckVersion checkVersion(server.url(), false);
    const MessageBoxWatcher watcher;
    ASSERT_TRUE(runAndWait(checkVersion, c.quiet));

    EXPECT_EQ(server.connections(), 1);
    const QString expected = QString(c.expected).replace("{running}", versionString());
    if (expected.isEmpty())
        EXPECT_TRUE(watcher.shown().isEmpty()) << watcher.shown().join("\n").toStdString();
    else
        EXPECT_EQ(watcher.shown(), QStringList(expected));
}

namespace
{
// Title and text are joined by a bar, as MessageBoxWatcher records them.
const char new_box[] = "New version|<b>New version available.</b><br/><br/>"
                       "Actual version: {running}<br/>New version: 9.9.9.99991231<br/><br/>";
const char no_version_box[] = "Check version|The version service gave no version number."
                              "<br/><br/>This is version {running}.";
} // namespace

// A row runs as, for example, Replies/CheckVersionReply.ShowsWhatTheReplyCallsFor/NewerLoud. In
// the quiet rows only a newer version brings up a box; the same version or an unusable reply shows
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Replies, CheckVersionReply,
    ::testing::Values(
        ReplyCase{"NewerLoud", newer, false, new_box},
        ReplyCase{"NewerQuiet", newer, true, new_box},
        ReplyCase{"NewerWithWhiteSpace", " \n" + newer + "\r\n", true, new_box},
        // Only the version number of the reply is shown, and never as markup.
        ReplyCase{"NewerWithMarkup", newer + "<img src=\"x\"><a href=\"y\">z</a>", true, new_box},
        ReplyCase{"SameLoud", "{running}", false, "New version|You are using actual version."},
        ReplyCase{"SameQuiet", "{running}", true, ""},
        // Text behind the number changes nothing: versions compare as numbers.
        ReplyCase{"SameWithComment", "{running}\n# stable", false,
                  "New version|You are using actual version."},
        ReplyCase{"OlderLoud", "0.0.1.20000101", false,
                  "New version|You are using actual version."},
        // A reply without a version number: asked for, the check says so; at start-up it is
        // silent.
        ReplyCase{"TwoDigitPart", "3.10.0.20150101", false, no_version_box},
        ReplyCase{"DotsAreDots", "9x9x9x99991231", false, no_version_box},
        ReplyCase{"ShortDate", "9.9.9.9999123", false, no_version_box},
        ReplyCase{"Empty", "", false, no_version_box}, ReplyCase{"EmptyQuiet", "", true, ""},
        ReplyCase{"WhiteSpaceOnly", " \r\n\t", false, no_version_box},
        ReplyCase{"Html", "<html><body>Not found</body></html>", false, no_version_box},
        ReplyCase{"HtmlQuiet", "<html><body>Not found</body></html>", true, ""}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(CheckVersion, PostsTheMachineDataAsAForm)
{
    QCoreApplication::setApplicationVersion(versionString());
    VersionServer server;
    // An empty reply to a quiet check opens no box, so this test needs no watcher.
    server.setReply("");
    CheckVersion checkVersion(server.url(), true);
    ASSERT_TRUE(runAndWait(checkVersion, true));

    EXPECT_TRUE(server.head().startsWith("POST /version/log/version.php HTTP/1.1\r\n"));
    EXPECT_TRUE(
        server.head().toLower().contains("content-type: application/x-www-form-urlencoded\r\n"));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QList<QPair<QByteArray, QString>> expected = {
        {"OS", SystemUtils::operatingSystem()},
        {"PROCESSOR", SystemUtils::cpuType()},
        {"THREADS", QString::number(SystemUtils::numberOfThreads())},
        {"MEMORY", QString::number(SystemUtils::totalMemorySize())},
        {"RESOLUTION", QString("%1 x %2").arg(screen.width()).arg(screen.height())},
        {"ZARVO2D_VERSION", versionString()},
        {"ZARVO2D_ARCH", sizeof(void*) == 8 ? "64 bit" : "32 bit"},
        {"ZARVO2D_SOLVER", "1"}};

    // The last field ends with "&" too. It is cut off before splitting, since "A=1&B=2&" would
    // otherwise give a third, empty field.
    ASSERT_TRUE(server.body().endsWith('&'));
    const QList<QByteArray> fields = server.body().chopped(1).split('&');
    // The loop indexes both lists, so a differing size has to stop the test here.
    ASSERT_EQ(fields.size(), expected.size()) << server.body().toStdString();
    for (int i = 0; i < fields.size(); ++i) {
        const int equals = fields[i].indexOf('=');
        EXPECT_EQ(fields[i].left(equals), expected[i].first);
        // Only percent codes are decoded: "64%20bit" becomes "64 bit", while a "+" written for a
        // space would stay and fail the comparison.
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(fields[i].mid(equals + 1))),
                  expected[i].second)
            << expected[i].first.toStdString();
    }
}

// Without an address nothing is sent; asked for, the check says why, quiet it says nothing.
TEST(CheckVersion, NoAddressSendsNothingAndSaysWhyWhenAsked)
{
    for (const bool quiet : {false, true}) {
        CheckVersion checkVersion(QUrl(), false);
        const MessageBoxWatcher watcher;
        bool finished = false;
        QObject::connect(checkVersion.networkManager(), &QNetworkAccessManager::finished,
                         [&finished] { finished = true; });
        checkVersion.run(quiet);
        // There is no signal to wait for when nothing is to happen, so the event loop runs for a
        // fixed time in which a request or a box could show up.
        QTest::qWait(300);
        EXPECT_FALSE(finished);
        if (quiet)
            EXPECT_TRUE(watcher.shown().isEmpty());
        else
            EXPECT_EQ(watcher.shown(),
                      QStringList("Check version|No version service is set up (setting "
                                  "&quot;CheckVersion/Address&quot;), so nothing was asked."
                                  "<br/><br/>This is version " +
                                  versionString() + "."));
    }
}

// A service that cannot be reached: the user who asked learns it; at start-up nothing shows.
TEST(CheckVersion, UnreachableServiceIsReportedWhenAsked)
{
    for (const bool quiet : {false, true}) {
        VersionServer server;
        server.dropConnections();
        CheckVersion checkVersion(server.url(), false);
        const MessageBoxWatcher watcher;
        ASSERT_TRUE(runAndWait(checkVersion, quiet));
        // At least one, not exactly one: a repeated attempt after the dropped connection is
        // accepted.
        EXPECT_GE(server.connections(), 1);
        if (quiet) {
            EXPECT_TRUE(watcher.shown().isEmpty());
        } else {
            ASSERT_EQ(watcher.shown().size(), 1);
            EXPECT_TRUE(watcher.shown()[0].startsWith(
                "Check version|The version service could not be reached: "))
                << watcher.shown()[0].toStdString();
        }
    }
}

TEST(CheckVersion, AllowedAddresses)
{
    // The cases fix the rule: https passes for a remote host, plain http only for the loopback
    // addresses and localhost itself. A private network address, a host name that merely begins
    // with "localhost", another scheme and an empty address are refused.
    const QList<QPair<const char*, bool>> cases = {
        {"https://versions.example.org/version/log/version.php", true},
        {"HTTPS://versions.example.org/", true},
        {"http://versions.example.org/version/log/version.php", false},
        {"http://127.0.0.1:8080/version/log/version.php", true},
        {"http://127.3.4.5/", true},
        {"http://localhost:8080/", true},
        {"http://[::1]:8080/", true},
        {"http://10.0.0.1/", false},
        {"http://localhost.example.org/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"", false}};
    for (const auto& [address, allowed] : cases)
        EXPECT_EQ(CheckVersion::isAllowedAddress(QUrl(address)), allowed) << address;
}

// The process-wide check takes its address from the settings; the quiet check at start-up sends
// only where the user allowed it, and the first call's solver flag stays.
TEST(CheckForNewVersion, FollowsTheSettings)
{
    QTemporaryDir settingsDir;
    ASSERT_TRUE(settingsDir.isValid());
    // Redirects the settings into the temporary folder, so that the user's own are neither read
    // nor changed. It affects only QSettings objects created afterwards and therefore comes first.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication::setOrganizationName("zarvo2d-tests");
    QCoreApplication::setApplicationName("checkversion");

    VersionServer server;
    server.setReply(versionString().toUtf8());
    QSettings().setValue(CheckVersionSettings::address, server.url().toString());

    const MessageBoxWatcher watcher;
    // Quiet, with the solver flag set. The permission for checks at start-up is not stored yet, so
    // the address alone must not lead to a request.
    checkForNewVersion(true, true);
    QTest::qWait(300);
    EXPECT_EQ(server.connections(), 0);

    auto* checkVersion = QCoreApplication::instance()->findChild<CheckVersion*>();
    ASSERT_NE(checkVersion, nullptr);
    // A start that asks nothing starts no network access either.
    EXPECT_EQ(checkVersion->findChild<QNetworkAccessManager*>(), nullptr);
    // Asked for only after the search above, because this call may itself bring the manager into
    // being.
    auto* manager = checkVersion->networkManager();
    int finished = 0;
    QObject::connect(manager, &QNetworkAccessManager::finished, [&finished] { ++finished; });

    // A check the user asks for needs no stored permission. It passes false as the solver flag,
    // yet the form must still carry the 1 of the first call.
    checkForNewVersion(false, false);
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished == 1; }, 10000));
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(server.body().endsWith("ZARVO2D_SOLVER=1&"));
    EXPECT_EQ(watcher.shown(), QStringList("New version|You are using actual version."));

    QSettings().setValue(CheckVersionSettings::checkAtStart, true);
    checkForNewVersion(true, false);
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished == 2; }, 10000));
    EXPECT_EQ(server.connections(), 2);
    // Still the one box of the loud check: the quiet one found the same version and stayed silent.
    EXPECT_EQ(watcher.shown().size(), 1);
}
