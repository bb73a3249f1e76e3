#pragma once

#include <QApplication>
#include <QString>

class SingleInstance;

/// A widget application of which one instance runs per program file and user: a later start of
/// the same executable finds the running one (isRunning()) and hands it a message (sendMessage()),
/// which arrives there as messageReceived(). See SingleInstance.
class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    /// The application over the arguments; its identity comes from the program's own file path
    /// (SingleInstance::defaultId()).
    SingleApplication(int& argc, char** argv);
    ~SingleApplication() override;

    /// Whether another instance of this program held the identity at start-up.
    bool isRunning() const;
    /// Hands @p message to the running instance; waits at most @p timeout milliseconds.
    /// @return whether it arrived.
    bool sendMessage(const QString& message, int timeout);

signals:
    void messageReceived(const QString& message);

private:
    SingleInstance* m_instance;
};
