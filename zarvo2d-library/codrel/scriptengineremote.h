#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

class QSocketNotifier;
class QTimer;

/// Runs Python scripts that other processes of this machine send over TCP.
///
/// The server listens on the IPv4 loopback address at a port the system chooses. A connection
/// carries one request: the bytes the client writes until it closes its sending side (or until
/// maximumRequestSize). The request runs in the process's Python engine on this thread; the reply
/// is what the script printed, trimmed, or the engine's error text, followed by "\nOK\n" (Latin-1,
/// "?" for what Latin-1 cannot hold). The server then closes the connection. One client is served
/// at a time: every other connection meanwhile gets "Server is busy." with the terminator and is
/// closed; the console says so too. A client that sends nothing for idleTimeout() milliseconds
/// gets an error reply and is closed, so that it does not hold the server.
///
/// Replies are written as the client reads them, from the event loop: a client that reads slowly
/// (or not at all) never blocks the thread, and is dropped after closeTimeoutSeconds. The
/// client's socket is kept as a plain descriptor: a Qt socket closes itself when the peer ends its
/// sending side, before the reply could be written.
class ScriptEngineRemote : public QTcpServer
{
    Q_OBJECT

public:
    /// Listens at once; when that fails the console says why and the server stays idle.
    explicit ScriptEngineRemote(QObject* parent = nullptr);
    ~ScriptEngineRemote() override;

    /// "zarvo2d-server-%1" with the process id.
    static QString serverName();

    /// A request that grows beyond this many bytes is refused with an error reply.
    static constexpr int maximumRequestSize = 16 * 1024 * 1024;
    /// How long a client may send nothing before its request is given up: a client that
    /// connects and waits would otherwise hold the server for good.
    static constexpr int defaultIdleTimeout = 30000;
    /// How long a reply (or the busy text) waits for its client to read it before the connection
    /// is dropped, in seconds.
    static constexpr int closeTimeoutSeconds = 10;
    /// Connections that are being told "Server is busy." or are reading their reply at one time;
    /// beyond this a new busy connection is closed at once (each holds a descriptor).
    static constexpr int maximumClosingConnections = 256;

    int idleTimeout() const { return m_idleTimeout; }
    /// Another idle time-out in milliseconds (tests use short ones).
    void setIdleTimeout(int milliseconds);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private slots:
    void readCommand();
    void stdOut(const QString& message);
    void stdHtml(const QString& html);

private:
    void connected(qintptr socketDescriptor);
    void disconnected();
    void runCommand();
    void sendReply(const QString& text);
    void timedOut();

    QString m_command;
    QByteArray m_request;
    qintptr m_client = -1;
    QSocketNotifier* m_clientNotifier = nullptr;
    QTimer* m_idleTimer = nullptr;
    int m_idleTimeout = defaultIdleTimeout;
    QString m_output;
};
