#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

class QSocketNotifier;

/// Runs Python scripts that other processes of this machine send over TCP.
///
/// The server listens on the IPv4 loopback address at a port the system chooses. A connection
/// carries one request: the bytes the client writes until it closes its sending side (or until
/// maximumRequestSize). The request runs in the process's Python engine on this thread; the reply
/// is what the script printed, trimmed, or the engine's error text, followed by "\nOK\n" (Latin-1,
/// "?" for what Latin-1 cannot hold). The server then closes the connection. One client is served
/// at a time: another connection meanwhile gets "Server is busy." with the terminator and is closed
/// at once; the console says so too.
///
/// The client's socket is kept as a plain descriptor: a Qt socket closes itself when the peer
/// ends its sending side, before the reply could be written.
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

    QString m_command;
    QByteArray m_request;
    qintptr m_client = -1;
    QSocketNotifier* m_clientNotifier = nullptr;
    QString m_output;
};
