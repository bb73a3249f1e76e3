#include "util/singleapp/singleinstance.h"

#include "util/util.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QtEndian>
#include <unistd.h>

namespace
{

// The acknowledgement the running instance writes once a message is complete.
constexpr char acknowledgement = 'A';
// Length prefix of a message: its size in bytes, big-endian.
constexpr int headerSize = 4;
// Pause between attempts to reach an instance that is still starting.
constexpr int retryPauseMs = 50;

const char* const bufferProperty = "singleInstanceBuffer";

// The folder of locks and sockets: private to the user.
QString instanceFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;

    const QString folder = QString("%1/zarvo2d/instances-%2")
                               .arg(QDir(QDir::tempPath()).absolutePath())
                               .arg(::geteuid());
    QString error;
    if (!preparePrivateDirectory(folder, &error))
        qWarning().noquote() << "Single instance:" << error;
    return folder;
}

QString plainId(const QString& id)
{
    QString plain = id;
    for (QChar& c : plain)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '-' && c != '_' && c != '.')
            c = '_';
    return plain;
}

int remaining(const QElapsedTimer& timer, int timeout)
{
    return int(qMax<qint64>(0, timeout - timer.elapsed()));
}

} // namespace

SingleInstance::SingleInstance(const QString& id, QObject* parent)
    : QObject(parent), m_id(plainId(id))
{
    const QString base = instanceFolder() + "/" + m_id;
    m_lock = std::make_unique<QLockFile>(base + ".lock");
    // Only a dead holder makes a lock stale, never its age: the first instance may run for days.
    m_lock->setStaleLockTime(0);

    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            m_running = true;
            return;
        }
        // Without a usable lock this process runs on its own, unreachable for later starts.
        qWarning().noquote() << "Single instance: cannot lock" << base + ".lock";
        return;
    }

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a holder that died is ours to replace: we hold the lock now.
    QLocalServer::removeServer(serverName(m_id));
    if (!m_server->listen(serverName(m_id)))
        qWarning().noquote() << "Single instance: cannot listen on" << serverName(m_id) << ":"
                             << m_server->errorString();
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    // The lock goes with m_lock.
}

QString SingleInstance::defaultId(const QString& programPath)
{
    const QFileInfo info(programPath);
    const QString canonical =
        info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return plainId(info.fileName()) + "-" + QString::fromLatin1(hash.left(16));
}

QString SingleInstance::serverName(const QString& id)
{
    return instanceFolder() + "/" + plainId(id) + ".socket";
}

bool SingleInstance::sendMessage(const QString& message, int timeout)
{
    if (!m_running)
        return false;

    const QByteArray payload = message.toUtf8();
    if (payload.size() > maximumMessageSize)
        return false;

    QElapsedTimer timer;
    timer.start();
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(serverName(m_id));
        if (socket.waitForConnected(remaining(timer, timeout)))
            break;
        if (timer.elapsed() >= timeout)
            return false;
        // The running instance may not listen yet.
        QThread::msleep(retryPauseMs);
    }

    QByteArray frame(headerSize, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    frame += payload;
    socket.write(frame);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(remaining(timer, timeout)))
            return false;

    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(remaining(timer, timeout)))
            return false;
    char answer = 0;
    const bool acknowledged = socket.getChar(&answer) && answer == acknowledgement;
    socket.disconnectFromServer();
    return acknowledged;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket* socket)
{
    QByteArray buffer = socket->property(bufferProperty).toByteArray() + socket->readAll();
    if (buffer.size() < headerSize) {
        socket->setProperty(bufferProperty, buffer);
        return;
    }

    const quint32 size = qFromBigEndian<quint32>(buffer.constData());
    if (size > quint32(maximumMessageSize)) {
        socket->abort();
        return;
    }
    if (buffer.size() < headerSize + int(size)) {
        socket->setProperty(bufferProperty, buffer);
        return;
    }

    // Acknowledge first: what the message starts here (even a modal question) must not keep the
    // sender waiting.
    const QString message = QString::fromUtf8(buffer.mid(headerSize, int(size)));
    socket->setProperty(bufferProperty, QByteArray());
    socket->write(&acknowledgement, 1);
    socket->flush();
    socket->disconnectFromServer();
    emit messageReceived(message);
}
