#include "codrel/scriptengineremote.h"

#include "codrel/pythonengine_zarvo.h"
#include "common/mixins.h"
#include "pythonengine.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

const char terminator[] = "\nOK\n";

void consoleInfo(const QString& text)
{
    Vosmek::Mixins::Loggable::Static::info("%s", text.toUtf8().constData());
}

void consoleWarning(const QString& text)
{
    Vosmek::Mixins::Loggable::Static::warn("%s", text.toUtf8().constData());
}

void consoleError(const QString& text)
{
    Vosmek::Mixins::Loggable::Static::error("%s", text.toUtf8().constData());
}

/// A connection whose last bytes are on their way: written as the client reads them, then the
/// sending side is shut and what the client still sends is read and dropped until it closes its
/// side. Closing at once with unread bytes in the socket would reset the connection, and the
/// client would never see its reply. The object deletes itself (and closes the descriptor) when
/// done or after the close time-out.
class ClosingConnection : public QObject
{
public:
    ClosingConnection(int socket, const QByteArray& bytes, int timeout, QObject* parent)
        : QObject(parent), m_socket(socket), m_bytes(bytes)
    {
        ++s_count;
        ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
        m_write = new QSocketNotifier(m_socket, QSocketNotifier::Write, this);
        m_read = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
        m_read->setEnabled(false);
        connect(m_write, &QSocketNotifier::activated, this, &ClosingConnection::write);
        connect(m_read, &QSocketNotifier::activated, this, &ClosingConnection::drain);
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &ClosingConnection::finish);
        timer->start(timeout);
        write();
    }
    ~ClosingConnection() override
    {
        --s_count;
        ::close(m_socket);
    }

    /// Connections not yet closed.
    static int count() { return s_count; }

private:
    void write()
    {
        while (m_sent < m_bytes.size()) {
            const ssize_t sent = ::send(m_socket, m_bytes.constData() + m_sent,
                                        static_cast<size_t>(m_bytes.size() - m_sent), MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EINTR)
                    continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK)
                    finish();
                return; // the notifier calls again when the client has read some
            }
            m_sent += sent;
        }
        m_write->setEnabled(false);
        ::shutdown(m_socket, SHUT_WR);
        m_read->setEnabled(true);
        drain();
    }

    void drain()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t received = ::recv(m_socket, buffer, sizeof(buffer), 0);
            if (received > 0)
                continue;
            if (received < 0 && errno == EINTR)
                continue;
            if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            finish(); // the client has closed its side (or the connection failed)
            return;
        }
    }

    void finish()
    {
        m_write->setEnabled(false);
        m_read->setEnabled(false);
        deleteLater();
    }

    static inline int s_count = 0;
    int m_socket;
    QByteArray m_bytes;
    qint64 m_sent = 0;
    QSocketNotifier* m_write = nullptr;
    QSocketNotifier* m_read = nullptr;
};

} // namespace

ScriptEngineRemote::ScriptEngineRemote(QObject* parent)
    : QTcpServer(parent), m_servedUser(::getuid())
{
    if (listen(QHostAddress::LocalHost, 0)) {
        consoleWarning(tr("The server '%1' is running on IP: %2, port: %3")
                           .arg(serverName())
                           .arg(serverAddress().toString())
                           .arg(serverPort()));
    } else {
        consoleError(
            tr("Error: Unable to start the server (zarvo2d-server): %1.").arg(errorString()));
    }
}

ScriptEngineRemote::~ScriptEngineRemote()
{
    if (m_client >= 0)
        disconnected();
    for (const int socket : m_waiting)
        ::close(socket);
}

QString ScriptEngineRemote::serverName()
{
    return QString("zarvo2d-server-%1").arg(QCoreApplication::applicationPid());
}

void ScriptEngineRemote::setLimits(int requestTimeout, int closeTimeout, int maximumConnections)
{
    m_requestTimeout = requestTimeout;
    m_closeTimeout = closeTimeout;
    m_maximumConnections = qMax(1, maximumConnections);
}

void ScriptEngineRemote::incomingConnection(qintptr socketDescriptor)
{
    const int socket = static_cast<int>(socketDescriptor);
    if (!isServedUser(socket)) {
        ::close(socket);
        return;
    }
    m_waiting.append(socket);
    serveWaiting();
}

bool ScriptEngineRemote::peerUser(int socket, unsigned int* uid)
{
    sockaddr_in peer{};
    sockaddr_in own{};
    socklen_t peerSize = sizeof(peer);
    socklen_t ownSize = sizeof(own);
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&own), &ownSize) != 0 ||
        peer.sin_family != AF_INET || own.sin_family != AF_INET)
        return false;

    // The peer's socket is the line whose local end is the peer and whose remote end is this
    // socket; addresses are written as the 32-bit words in memory order, ports in host order.
    // Columns: sl, local, remote, state, queues, timer, retransmits, uid, ...
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const auto endpoint = [](const sockaddr_in& address) {
        return QString("%1:%2")
            .arg(address.sin_addr.s_addr, 8, 16, QChar('0'))
            .arg(ntohs(address.sin_port), 4, 16, QChar('0'))
            .toUpper();
    };
    const QString peerEnd = endpoint(peer);
    const QString ownEnd = endpoint(own);
    table.readLine(); // the heading
    while (!table.atEnd()) {
        const QStringList columns =
            QString::fromLatin1(table.readLine()).split(' ', Qt::SkipEmptyParts);
        if (columns.size() < 8 || columns[1].toUpper() != peerEnd || columns[2].toUpper() != ownEnd)
            continue;
        bool ok = false;
        const unsigned int owner = columns[7].toUInt(&ok);
        if (!ok)
            return false;
        *uid = owner;
        return true;
    }
    return false;
}

bool ScriptEngineRemote::isServedUser(int socket) const
{
    unsigned int uid = 0;
    const bool known = peerUser(socket, &uid);
    if (known && uid == m_servedUser)
        return true;
    sockaddr_in peer{};
    socklen_t size = sizeof(peer);
    QString from = tr("an unknown peer");
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) == 0 &&
        peer.sin_family == AF_INET) {
        char address[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, address, sizeof(address));
        from = QString("%1:%2").arg(address).arg(ntohs(peer.sin_port));
    }
    consoleError(known ? tr("Error: the connection from %1 was refused: its process belongs to "
                            "user %2, and the server serves only user %3.")
                             .arg(from)
                             .arg(uid)
                             .arg(m_servedUser)
                       : tr("Error: the connection from %1 was refused: the user of its process "
                            "is not known.")
                             .arg(from));
    return false;
}

int ScriptEngineRemote::connectionsHeld() const
{
    return ClosingConnection::count() + (m_client >= 0 ? 1 : 0);
}

void ScriptEngineRemote::serveWaiting()
{
    while (!m_waiting.isEmpty() && connectionsHeld() < m_maximumConnections) {
        const int socket = m_waiting.takeFirst();
        if (m_client >= 0)
            tellBusy(socket);
        else
            connected(socket);
    }
    // The system keeps the clients beyond the limit waiting in the listening socket's queue.
    if (connectionsHeld() >= m_maximumConnections)
        pauseAccepting();
    else
        resumeAccepting();
}

void ScriptEngineRemote::tellBusy(int socket)
{
    // Told so and closed, so that its client does not wait for a reply.
    const QString busy = tr("Server is busy.");
    consoleError(busy);
    auto* closing =
        new ClosingConnection(socket, busy.toLatin1() + terminator, m_closeTimeout, this);
    connect(closing, &QObject::destroyed, this, &ScriptEngineRemote::serveWaiting,
            Qt::QueuedConnection);
}

void ScriptEngineRemote::connected(qintptr socketDescriptor)
{
    m_client = socketDescriptor;
    m_request.clear();
    const int socket = static_cast<int>(m_client);
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);

    m_clientNotifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(m_clientNotifier, &QSocketNotifier::activated, this, &ScriptEngineRemote::readCommand);
    if (!m_requestTimer) {
        m_requestTimer = new QTimer(this);
        m_requestTimer->setSingleShot(true);
        connect(m_requestTimer, &QTimer::timeout, this, &ScriptEngineRemote::timedOut);
    }
    // From the connection on, not from the last byte: a client cannot stretch it.
    m_requestTimer->start(m_requestTimeout);
    if (!m_quietTimer) {
        m_quietTimer = new QTimer(this);
        m_quietTimer->setSingleShot(true);
        connect(m_quietTimer, &QTimer::timeout, this, [this] {
            if (m_client >= 0 && !m_running) {
                runCommand();
                disconnected();
            }
        });
    }

    if (PythonEngine* engine = currentPythonEngine()) {
        connect(engine, &PythonEngine::pythonShowMessage, this, &ScriptEngineRemote::stdOut);
        connect(engine, &PythonEngine::pythonShowHtml, this, &ScriptEngineRemote::stdHtml);
    }
}

void ScriptEngineRemote::timedOut()
{
    // A request that runs is complete: it is answered when it ends.
    if (m_client < 0 || m_running)
        return;
    const QString error = tr("The request was not complete within %1 ms.").arg(m_requestTimeout);
    consoleError(tr("Error: %1").arg(error));
    sendReply(error);
    disconnected();
}

void ScriptEngineRemote::disconnected()
{
    // Often called from the notifier's own signal.
    m_clientNotifier->setEnabled(false);
    m_clientNotifier->deleteLater();
    m_clientNotifier = nullptr;
    m_requestTimer->stop();
    m_quietTimer->stop();
    // A reply handed over to a closing connection owns the descriptor from then on.
    if (m_client >= 0)
        ::close(static_cast<int>(m_client));
    m_client = -1;
    m_request.clear();
    m_output.clear();

    if (PythonEngine* engine = currentPythonEngine()) {
        disconnect(engine, &PythonEngine::pythonShowMessage, this, &ScriptEngineRemote::stdOut);
        disconnect(engine, &PythonEngine::pythonShowHtml, this, &ScriptEngineRemote::stdHtml);
    }
    // The next waiting client, once the caller (often the notifier's slot) has returned.
    QMetaObject::invokeMethod(this, &ScriptEngineRemote::serveWaiting, Qt::QueuedConnection);
}

void ScriptEngineRemote::stdOut(const QString& message)
{
    m_output.append(message);
}

void ScriptEngineRemote::stdHtml(const QString& html)
{
    m_output.append(html);
}

void ScriptEngineRemote::readCommand()
{
    if (m_running)
        return;
    char buffer[64 * 1024];
    while (m_client >= 0) {
        const ssize_t received = ::recv(static_cast<int>(m_client), buffer, sizeof(buffer), 0);
        if (received > 0) {
            m_request.append(buffer, static_cast<int>(received));
            if (m_request.size() > maximumRequestSize) {
                consoleError(
                    tr("Error: %1")
                        .arg(tr("The request is larger than %1 bytes.").arg(maximumRequestSize)));
                sendReply(tr("The request is larger than %1 bytes.").arg(maximumRequestSize));
                disconnected();
            }
        } else if (received == 0) {
            // The client has closed its side: the request is complete.
            runCommand();
            disconnected();
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // All there is for now: what the client wrote at once may still come in pieces, so
            // the request is run once none has come for the quiet gap. A notification without
            // bytes (the client closed at once) is answered by the read of 0 above.
            if (!m_request.isEmpty())
                m_quietTimer->start(m_requestQuietGap);
            return;
        } else if (errno != EINTR) {
            disconnected();
        }
    }
}

void ScriptEngineRemote::runCommand()
{
    m_clientNotifier->setEnabled(false);

    PythonEngine* engine = currentPythonEngine();
    if (m_request.isEmpty() || !engine) {
        sendReply(QString());
        return;
    }

    // A NUL byte ends the text.
    const int end = m_request.indexOf('\0');
    m_command = QString::fromUtf8(end < 0 ? m_request : m_request.left(end));
    consoleInfo(tr("Command: %1").arg(m_command));

    m_output.clear();
    m_running = true;
    m_requestTimer->stop();
    m_quietTimer->stop();
    // The script runs for a client that waits for its reply: no question to the user.
    PythonEngineZarvo* zarvoEngine = currentPythonEngineZarvo();
    const bool mayAsk = zarvoEngine ? zarvoEngine->mayAskUser() : false;
    if (zarvoEngine)
        zarvoEngine->setMayAskUser(false);
    const bool successfulRun = engine->runScript(m_command, QString());
    if (zarvoEngine)
        zarvoEngine->setMayAskUser(mayAsk);
    m_running = false;
    if (successfulRun) {
        const QString output = m_output.trimmed();
        if (!output.isEmpty())
            consoleWarning(tr("Stdout: %1").arg(output));
        sendReply(output);
    } else {
        const QString error = engine->parseError().error().trimmed();
        consoleError(tr("Error: %1").arg(error));
        sendReply(error);
    }
}

void ScriptEngineRemote::sendReply(const QString& text)
{
    // Written from the event loop as the client reads it; the connection is no longer served.
    auto* closing = new ClosingConnection(static_cast<int>(m_client), text.toLatin1() + terminator,
                                          m_closeTimeout, this);
    connect(closing, &QObject::destroyed, this, &ScriptEngineRemote::serveWaiting,
            Qt::QueuedConnection);
    m_client = -1;
}
