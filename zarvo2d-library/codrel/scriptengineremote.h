#pragma once

#include <QByteArray>
#include <QList>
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
/// closed; the console says so too. A client whose request is not complete requestTimeout()
/// milliseconds after it connected gets an error reply and is closed, so that it does not hold
/// the server, however it trickles its bytes.
///
/// Replies are written as the client reads them, from the event loop: a client that reads slowly
/// (or not at all) never blocks the thread, and is dropped after closeTimeout() milliseconds.
/// The server holds at most maximumConnections() connections at once (the one served and those
/// being answered); at that limit it stops accepting, and further clients wait in the system's
/// queue of the listening socket until a connection ends, then get their answer like the others,
/// instead of being reset. The client's socket is kept as a plain descriptor: a Qt socket closes
/// itself when the peer ends its sending side, before the reply could be written.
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
    /// How long a client may take to send its whole request, in milliseconds: a client that
    /// connects and waits, or sends a byte now and then, would otherwise hold the server for good.
    static constexpr int defaultRequestTimeout = 10000;
    /// How long a reply (or the busy text) waits for its client to read it before the connection
    /// is dropped, in milliseconds.
    static constexpr int defaultCloseTimeout = 10000;
    /// Connections held at one time: the one served and those being told "Server is busy." or
    /// reading their reply. Each holds a descriptor; beyond this, new clients wait to be accepted.
    static constexpr int defaultMaximumConnections = 256;

    int requestTimeout() const { return m_requestTimeout; }
    int closeTimeout() const { return m_closeTimeout; }
    int maximumConnections() const { return m_maximumConnections; }
    /// Other limits (tests use small ones): the request and close time-outs in milliseconds and
    /// the connections held at one time (at least 1).
    void setLimits(int requestTimeout, int closeTimeout, int maximumConnections);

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
    /// Serves the accepted connections that wait, as far as the limit allows, and accepts more
    /// only while below it.
    void serveWaiting();
    int connectionsHeld() const;
    void tellBusy(int socket);

    QString m_command;
    QByteArray m_request;
    qintptr m_client = -1;
    QSocketNotifier* m_clientNotifier = nullptr;
    QTimer* m_requestTimer = nullptr;
    int m_requestTimeout = defaultRequestTimeout;
    int m_closeTimeout = defaultCloseTimeout;
    int m_maximumConnections = defaultMaximumConnections;
    /// Accepted connections not yet served or answered, at most one accept batch (the listening
    /// socket's queue) long: accepting stops at the limit.
    QList<int> m_waiting;
    QString m_output;
};
