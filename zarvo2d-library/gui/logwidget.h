#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class Log;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPoint;
class QTimer;

/// The rich-text view of a log's messages, with optional time stamps, a debug filter and a label
/// for the memory use of the process.
///
/// Entries are shown in batches: each one parsed, laid out and scrolled to on its own cost more
/// than a time step of a small transient problem that writes one. The entries printed while the
/// event loop does not turn are shown together when it turns next; an entry printed when the
/// view was last brought up to date more than 0.1 s ago is shown at once, with those waiting.
///
/// Settings: "LogWidget/ShowTimestamp" and "LogWidget/ShowDebug" (bools, false by default) keep
/// the two checkable actions of the context menu.
class LogWidget : public QWidget
{
    Q_OBJECT

public:
    /// Builds the view and connects the five message signals of the log.
    /// @param log the log whose messages it shows; null shows only what is printed directly.
    /// @param memoryMonitor an object with the signal refreshMemory(int) (memory in MiB) that
    /// the memory label follows while it is visible; may be null.
    explicit LogWidget(const Log* log, const QObject* memoryMonitor = nullptr,
                       QWidget* parent = nullptr);

    /// Adds the entry "version: <application version>" of the module "Zarvo2D" in green.
    void welcomeMessage();
    /// Empties the view, with the entries not yet shown.
    void clear();

    /// Showing the label connects it to the memory monitor, hiding disconnects it.
    void setMemoryLabelVisible(bool visible);
    bool isMemoryLabelVisible() const;

public slots:
    /// A heading, written as the module "Start" in green.
    void printHeading(const QString& message);
    void printMessage(const QString& module, const QString& message);
    void printError(const QString& module, const QString& message);
    void printWarning(const QString& module, const QString& message);
    /// Written in gray, and only while "Show debug" is checked.
    void printDebug(const QString& module, const QString& message);

protected:
    /// Appends one entry: the time stamp (when asked for) in gray, then the module in bold and the
    /// message in the colour. The message is shown as text; the module is markup.
    void print(const QString& module, const QString& message, const QString& colour);

private slots:
    /// Appends the entries waiting to the view and scrolls to the last.
    void showPending();
    void refreshMemory(int memoryMiB);
    void showTimestamp();
    void showDebug();
    void contextMenu(const QPoint& pos);

private:
    void createActions();

    const QObject* m_memoryMonitor;
    /// The markup of the entries not yet shown, in order.
    QString m_pending;
    QTimer* m_showTimer;
    QElapsedTimer m_sinceShown;

    QMenu* mnuInfo;
    QPlainTextEdit* plainLog;
    QAction* actShowTimestamp;
    QAction* actShowDebug;
    QAction* actClear;
    QLabel* memoryLabel;
};
