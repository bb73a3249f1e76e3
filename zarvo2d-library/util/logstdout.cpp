#include "util/logstdout.h"

#include "common/mixins.h"
#include "util/log.h"

#include <QByteArray>

namespace
{
using Printer = void (*)(const char*, ...);

// The console printers hold one line of at most max_message_length characters.
void writeLine(Printer printer, const QString& line)
{
    const QByteArray text = line.toLatin1();
    const int piece = Vosmek::Mixins::Loggable::max_message_length;
    int start = 0;
    do {
        printer("%s", text.mid(start, piece).constData());
        start += piece;
    } while (start < text.size());
}

QString moduleLine(const QString& module, const QString& message)
{
    return QString("%1: %2").arg(module, message);
}
} // namespace

LogStdOut::LogStdOut(const Log* log, QObject* parent) : QObject(parent)
{
    connect(log, &Log::headingMsg, this, &LogStdOut::printHeading);
    connect(log, &Log::messageMsg, this, &LogStdOut::printMessage);
    connect(log, &Log::errorMsg, this, &LogStdOut::printError);
    connect(log, &Log::warningMsg, this, &LogStdOut::printWarning);
    connect(log, &Log::debugMsg, this, &LogStdOut::printDebug);
}

void LogStdOut::printHeading(const QString& message)
{
    writeLine(Vosmek::Mixins::Loggable::Static::warn, message);
}

void LogStdOut::printMessage(const QString& module, const QString& message)
{
    writeLine(Vosmek::Mixins::Loggable::Static::warn, moduleLine(module, message));
}

void LogStdOut::printError(const QString& module, const QString& message)
{
    writeLine(Vosmek::Mixins::Loggable::Static::error, moduleLine(module, message));
}

void LogStdOut::printWarning(const QString& module, const QString& message)
{
    writeLine(Vosmek::Mixins::Loggable::Static::info, moduleLine(module, message));
}

void LogStdOut::printDebug(const QString& module, const QString& message)
{
    writeLine(Vosmek::Mixins::Loggable::Static::info, moduleLine(module, message));
}
