#include "util/logstdout.h"

#include "common/console_output.h"
#include "common/mixins.h"
#include "util/log.h"

#include <QByteArray>
#include <algorithm>

namespace
{
// The engine's console lines hold at most max_message_length characters. They are written to
// standard output directly: the engine's own messages reach the log through the console callback,
// and a copy of the log sent that way would come back to this sink without end.
void writeLine(char code, const QString& line)
{
    // In the locale's encoding (UTF-8 in a UTF-8 locale), in pieces of whole characters.
    const int piece = Vosmek::Mixins::Loggable::max_message_length;
    int start = 0;
    do {
        int length = piece;
        QByteArray text = line.mid(start, length).toLocal8Bit();
        while (text.size() > piece) {
            length = std::max(1, length * piece / int(text.size()));
            text = line.mid(start, length).toLocal8Bit();
        }
        // A pair of surrogates stays together.
        if (length > 1 && start + length < line.size() &&
            line.at(start + length - 1).isHighSurrogate()) {
            --length;
            text = line.mid(start, length).toLocal8Bit();
        }
        Vosmek::Mixins::write_console_line(code, text.constData());
        start += length;
    } while (start < line.size());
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
    writeLine('W', message);
}

void LogStdOut::printMessage(const QString& module, const QString& message)
{
    writeLine('W', moduleLine(module, message));
}

void LogStdOut::printError(const QString& module, const QString& message)
{
    writeLine('E', moduleLine(module, message));
}

void LogStdOut::printWarning(const QString& module, const QString& message)
{
    writeLine('I', moduleLine(module, message));
}

void LogStdOut::printDebug(const QString& module, const QString& message)
{
    writeLine('I', moduleLine(module, message));
}
