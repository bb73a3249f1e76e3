#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

class QSocketNotifier;
class QTimer;

/// Runs Python scripts that other processes of this machine send over TCP.
///
/// The server listens on the IPv4 loopback address at a port the system chooses, and serves only
/// processes of the user who started it: a connection whose peer socket belongs to another user
/// (the system knows the owner of each loopback socket) is closed unanswered, and the console says
/// so. A connection carries one request: the bytes available when the server is first told that
/// data has arrived, with what follows them within requestQuietGap() milliseconds, or all bytes
/// up to the client's closing its sending side, whichever ends first (and at most
/// maximumRequestSize). The request runs in the process's Python engine on this thread, never
/// inside another request: while one runs, no other is read or run. A request never waits for a
/// question to the user (the engine is told so): a script that would replace a problem with
/// unsaved changes gets the engine's error instead. The reply is what the script printed, trimmed,
/// or the engine's error text, followed by "\nOK\n" (Latin-1, "?" for what Latin-1 cannot hold),
/// written on the open connection; the server then closes it. One client is served at a time:
/// every other connection meanwhile gets "Server is busy." with the terminator and is closed; the
/// console says so too. A client whose request has not arrived requestTimeout() milliseconds
/// after it connected gets an error reply and is closed, so that it does not hold the server,
/// however it trickles its bytes.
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
    /// How long the server waits after the last bytes of a request for more before it runs what
    /// it has, in milliseconds: a client writes its whole script at once, and what it wrote may
    /// still arrive in several pieces.
    static constexpr int defaultRequestQuietGap = 200;

    int requestTimeout() const { return m_requestTimeout; }
    int closeTimeout() const { return m_closeTimeout; }
    int maximumConnections() const { return m_maximumConnections; }
    int requestQuietGap() const { return m_requestQuietGap; }
    /// Other limits (tests use small ones): the request and close time-outs in milliseconds and
    /// the connections held at one time (at least 1).
    void setLimits(int requestTimeout, int closeTimeout, int maximumConnections);
    /// The user whose processes are served (the user of this process unless a test says
    /// otherwise).
    void setServedUser(unsigned int uid) { m_servedUser = uid; }

    /// The user owning the loopback TCP socket at the other end of the connected socket, from the
    /// system's table of sockets; false when the peer's socket is not found there.
    static bool peerUser(int socket, unsigned int* uid);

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
    /// Whether the connection's peer belongs to the served user; logs a refusal.
    bool isServedUser(int socket) const;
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
    QTimer* m_quietTimer = nullptr;
    int m_requestQuietGap = defaultRequestQuietGap;
    unsigned int m_servedUser;
    // A request is running: nothing else is read, run or timed out meanwhile.
    bool m_running = false;
    int m_requestTimeout = defaultRequestTimeout;
    int m_closeTimeout = defaultCloseTimeout;
    int m_maximumConnections = defaultMaximumConnections;
    /// Accepted connections not yet served or answered, at most one accept batch (the listening
    /// socket's queue) long: accepting stops at the limit.
    QList<int> m_waiting;
    QString m_output;
};
