#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

/// One running instance per identity and user. The first process that claims an identity holds
/// its lock file and listens on a local socket; a later process with the same identity finds the
/// lock held and can hand a text message over to the first one, which emits messageReceived().
///
/// Lock and socket live in a folder that only the user can enter: $XDG_RUNTIME_DIR when it is set,
/// else "<system temp>/zarvo2d/instances-<uid>" (mode 0700). A lock left by a process that no
/// longer runs is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// Claims @p id (letters, digits, "-", "_" and "." keep the file names plain; anything else is
    /// replaced). When no other process holds it, this object becomes the running instance and
    /// listens for messages at once.
    explicit SingleInstance(const QString& id, QObject* parent = nullptr);
    /// Gives the identity up: the socket closes and the lock is released.
    ~SingleInstance() override;

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// Whether another process held the identity when this object was made.
    bool isRunning() const { return m_running; }

    /// Delivers @p message to the running instance and waits for its acknowledgement, trying again
    /// to connect while that instance is still starting up. Blocks, without an event loop, for at
    /// most @p timeout milliseconds. @return whether the message arrived; false also when this
    /// object is the running instance itself.
    bool sendMessage(const QString& message, int timeout);

    /// The identity of a program file: its file name and a hash of its canonical path, so that
    /// every start of one executable finds the running one and copies at other paths do not.
    static QString defaultId(const QString& programPath);
    /// The path of the local socket of @p id (what the running instance listens on).
    static QString serverName(const QString& id);

    /// Largest message accepted, in bytes of UTF-8; a longer one is dropped.
    static constexpr int maximumMessageSize = 1 << 20;

signals:
    /// A message from another start arrived (emitted on this object's thread, after the sender
    /// has been acknowledged).
    void messageReceived(const QString& message);

private slots:
    void acceptConnections();

private:
    void readMessage(QLocalSocket* socket);

    QString m_id;
    bool m_running = false;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
