/*
 * Wraps a SingleInstance, which does the locking and messaging, in the application object and
 * forwards its calls and its signal.
 */
#include "util/singleapp/singleapplication.h"

#include "util/singleapp/singleinstance.h"

// QApplication is built first because applicationFilePath() needs it; as the parent, this object
// deletes m_instance.
SingleApplication::SingleApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      m_instance(new SingleInstance(SingleInstance::defaultId(applicationFilePath()), this))
{
    connect(m_instance, &SingleInstance::messageReceived, this,
            &SingleApplication::messageReceived);
}

SingleApplication::~SingleApplication() = default;

bool SingleApplication::isRunning() const
{
    return m_instance->isRunning();
}

bool SingleApplication::sendMessage(const QString& message, int timeout)
{
    return m_instance->sendMessage(message, timeout);
}
