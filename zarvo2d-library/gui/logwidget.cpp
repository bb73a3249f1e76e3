/*
 * Turns log messages into HTML entries and shows them in batches. The log's signals reach print()
 * through one slot per kind of message, which picks the colour. print() adds the entry to
 * m_pending and either calls showPending() directly or starts a timer that calls it when the event
 * loop next turns. The two checkable actions hold the current options, which print() and
 * printDebug() read for each message, and their slots store them in the settings.
 */
#include "gui/logwidget.h"

#include "util/gui_utils.h"
#include "util/log.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextCursor>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// The view keeps the latest messages only.
constexpr int maximumBlocks = 500;
// The longest a new entry waits for the event loop while the log was last shown longer ago: a
// computation that keeps the GUI thread busy (a script's solve) still shows its progress.
constexpr qint64 longestWaitMs = 100;
const char* const showTimestampKey = "LogWidget/ShowTimestamp";
const char* const showDebugKey = "LogWidget/ShowDebug";
} // namespace

LogWidget::LogWidget(const Log* log, const QObject* memoryMonitor, QWidget* parent)
    : QWidget(parent), m_memoryMonitor(memoryMonitor)
{
    plainLog = new QPlainTextEdit(this);
    plainLog->setReadOnly(true);
    plainLog->setMaximumBlockCount(maximumBlocks);
    plainLog->setMinimumSize(160, 80);

    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    // A single shot with interval 0 fires as soon as the event loop gets to run, so entries
    // printed before that share one update.
    m_showTimer->setInterval(0);
    connect(m_showTimer, &QTimer::timeout, this, &LogWidget::showPending);
    // The clock must run before the first print(), which reads the time elapsed on it.
    m_sinceShown.start();

    memoryLabel = new QLabel(QString(57, ' '), this);
    memoryLabel->setVisible(false);

    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plainLog, 1);
    layout->addWidget(memoryLabel, 0, Qt::AlignLeft);
    setLayout(layout);

    createActions();

    mnuInfo = new QMenu(this);
    mnuInfo->addAction(actShowTimestamp);
    mnuInfo->addAction(actShowDebug);
    mnuInfo->addSeparator();
    mnuInfo->addAction(actClear);

    if (log) {
        connect(log, &Log::headingMsg, this, &LogWidget::printHeading);
        connect(log, &Log::messageMsg, this, &LogWidget::printMessage);
        connect(log, &Log::errorMsg, this, &LogWidget::printError);
        connect(log, &Log::warningMsg, this, &LogWidget::printWarning);
        connect(log, &Log::debugMsg, this, &LogWidget::printDebug);
    }

    plainLog->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(plainLog, &QPlainTextEdit::customContextMenuRequested, this, &LogWidget::contextMenu);
}

void LogWidget::createActions()
{
    // The stored states are set with setChecked(), which does not emit triggered(), so building
    // the actions writes nothing back to the settings.
    QSettings settings;

    actShowTimestamp = new QAction(icon(""), tr("Show timestamp"), this);
    actShowTimestamp->setCheckable(true);
    actShowTimestamp->setChecked(settings.value(showTimestampKey, false).toBool());
    connect(actShowTimestamp, &QAction::triggered, this, &LogWidget::showTimestamp);

    actShowDebug = new QAction(icon(""), tr("Show debug"), this);
    actShowDebug->setCheckable(true);
    actShowDebug->setChecked(settings.value(showDebugKey, false).toBool());
    connect(actShowDebug, &QAction::triggered, this, &LogWidget::showDebug);

    actClear = new QAction(icon(""), tr("Clear"), this);
    connect(actClear, &QAction::triggered, this, &LogWidget::clear);
}

void LogWidget::welcomeMessage()
{
    print("Zarvo2D", tr("version: %1").arg(QApplication::applicationVersion()), "green");
}

void LogWidget::clear()
{
    // Waiting entries are dropped together with the timer; otherwise they would appear in the view
    // just after it was emptied.
    m_pending.clear();
    m_showTimer->stop();
    plainLog->clear();
}

void LogWidget::setMemoryLabelVisible(bool visible)
{
    if (m_memoryMonitor) {
        // The monitor is known only as a QObject, so the connection is made by signal name.
        // Qt::UniqueConnection keeps repeated calls with true from connecting twice and updating
        // the label twice per signal.
        if (visible)
            connect(m_memoryMonitor, SIGNAL(refreshMemory(int)), this, SLOT(refreshMemory(int)),
                    Qt::UniqueConnection);
        else
            disconnect(m_memoryMonitor, SIGNAL(refreshMemory(int)), this, SLOT(refreshMemory(int)));
    }
    memoryLabel->setVisible(visible);
}

bool LogWidget::isMemoryLabelVisible() const
{
    // Gives the state set for the label itself, even while the widget around it is not on screen.
    return !memoryLabel->isHidden();
}

void LogWidget::printHeading(const QString& message)
{
    print(tr("Start"), message, "green");
}

void LogWidget::printMessage(const QString& module, const QString& message)
{
    print(module, message, "black");
}

void LogWidget::printError(const QString& module, const QString& message)
{
    print(module, message, "red");
}

void LogWidget::printWarning(const QString& module, const QString& message)
{
    print(module, message, "blue");
}

void LogWidget::printDebug(const QString& module, const QString& message)
{
    // A debug message that arrives while the option is off is dropped, so switching the option on
    // later does not bring it back.
    if (actShowDebug->isChecked())
        print(module, message, "gray");
}

// The time stamp is the time of printing, not of showing. All four texts go into one arg() call,
// which replaces the markers in a single pass, so a "%1" inside a message stays as it is.
void LogWidget::print(const QString& module, const QString& message, const QString& colour)
{
    QString timestamp;
    if (actShowTimestamp->isChecked())
        timestamp = (QTime::currentTime().toString("hh:mm:ss.zzz") + ": ").toHtmlEscaped();

    // The module is the caller's markup; the message is text.
    const QString entry = QString("<div><span style=\"color: gray;\">%1</span>"
                                  "<span style=\"color: %2;\"><strong>%3</strong>: %4</span></div>")
                              .arg(timestamp, colour, module, message.toHtmlEscaped());
    m_pending += entry;
    // If the view was updated 150 ms ago, the entry is shown now; after only 40 ms it waits for
    // the timer. A timer that is already running also covers this entry.
    if (m_sinceShown.elapsed() > longestWaitMs)
        showPending();
    else if (!m_showTimer->isActive())
        m_showTimer->start();
}

void LogWidget::showPending()
{
    // A direct call from print() may come while the timer is running; stopping it avoids a second,
    // empty pass.
    m_showTimer->stop();
    m_sinceShown.restart();
    if (m_pending.isEmpty())
        return;
    // One paragraph per entry, all parsed, laid out and scrolled to at once.
    plainLog->appendHtml(m_pending);
    m_pending.clear();

    plainLog->moveCursor(QTextCursor::End);
    plainLog->ensureCursorVisible();
    // Paints at once, so that progress can be seen even while a computation keeps the event loop
    // from turning.
    plainLog->repaint();
}

void LogWidget::refreshMemory(int memoryMiB)
{
    memoryLabel->setText(tr("Physical memory: %1 MB").arg(memoryMiB));
    memoryLabel->repaint();
}

void LogWidget::showTimestamp()
{
    // Affects only entries printed from now on; those already in the view keep their form.
    QSettings().setValue(showTimestampKey, actShowTimestamp->isChecked());
}

void LogWidget::showDebug()
{
    QSettings().setValue(showDebugKey, actShowDebug->isChecked());
}

void LogWidget::contextMenu(const QPoint& pos)
{
    // exec() needs global coordinates, while pos is relative to the text view.
    mnuInfo->exec(QCursor::pos());
}
