#include "codrel/scriptengineremote.h"

#include "common/mixins.h"
#include "pythonengine.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{

const char terminator[] = "\nOK\n";

// A client that stops reading its reply must not hold the application for long.
constexpr int sendTimeoutSeconds = 10;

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

// Writes all bytes, waiting while the socket's buffer is full. @return false on failure.
bool sendAll(int socket, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t sent = ::send(socket, data, static_cast<size_t>(left), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += sent;
        left -= sent;
    }
    return true;
}

} // namespace

ScriptEngineRemote::ScriptEngineRemote(QObject* parent) : QTcpServer(parent)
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
}

QString ScriptEngineRemote::serverName()
{
    return QString("zarvo2d-server-%1").arg(QCoreApplication::applicationPid());
}

void ScriptEngineRemote::incomingConnection(qintptr socketDescriptor)
{
    if (m_client >= 0) {
        // Told so and closed at once, so that its client does not wait for a reply.
        const QString busy = tr("Server is busy.");
        consoleError(busy);
        const QByteArray reply = busy.toLatin1() + terminator;
        const int socket = static_cast<int>(socketDescriptor);
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
        ::send(socket, reply.constData(), static_cast<size_t>(reply.size()), MSG_NOSIGNAL);
        ::close(socket);
        return;
    }
    connected(socketDescriptor);
}

void ScriptEngineRemote::connected(qintptr socketDescriptor)
{
    m_client = socketDescriptor;
    m_request.clear();
    const int socket = static_cast<int>(m_client);
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);

    m_clientNotifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(m_clientNotifier, &QSocketNotifier::activated, this, &ScriptEngineRemote::readCommand);

    if (PythonEngine* engine = currentPythonEngine()) {
        connect(engine, &PythonEngine::pythonShowMessage, this, &ScriptEngineRemote::stdOut);
        connect(engine, &PythonEngine::pythonShowHtml, this, &ScriptEngineRemote::stdHtml);
    }
}

void ScriptEngineRemote::disconnected()
{
    // Often called from the notifier's own signal.
    m_clientNotifier->setEnabled(false);
    m_clientNotifier->deleteLater();
    m_clientNotifier = nullptr;
    ::close(static_cast<int>(m_client));
    m_client = -1;
    m_request.clear();
    m_output.clear();

    if (PythonEngine* engine = currentPythonEngine()) {
        disconnect(engine, &PythonEngine::pythonShowMessage, this, &ScriptEngineRemote::stdOut);
        disconnect(engine, &PythonEngine::pythonShowHtml, this, &ScriptEngineRemote::stdHtml);
    }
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
    if (engine->runScript(m_command, QString())) {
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
    const int socket = static_cast<int>(m_client);
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) & ~O_NONBLOCK);
    timeval timeout{sendTimeoutSeconds, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    sendAll(socket, text.toLatin1() + terminator);
}
