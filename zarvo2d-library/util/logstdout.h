#pragma once

#include <QObject>
#include <QString>

class Log;

/// Copies every message of a log to the console, one line each, debug lines included:
/// headings and messages in yellow, errors in red, warnings and debug lines in green.
/// The text is written as data: a percent sign stays a percent sign. A line longer than the
/// console printer takes is written in several pieces, so nothing is lost.
class LogStdOut : public QObject
{
    Q_OBJECT

public:
    /// Connects to the five message signals of the log.
    explicit LogStdOut(const Log* log, QObject* parent = nullptr);

private slots:
    void printHeading(const QString& message);
    void printMessage(const QString& module, const QString& message);
    void printError(const QString& module, const QString& message);
    void printWarning(const QString& module, const QString& message);
    void printDebug(const QString& module, const QString& message);
};
