#pragma once

#include <QString>
#include <QWidget>

class Log;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPoint;

/// The rich-text view of a log's messages, with optional time stamps, a debug filter and a label
/// for the memory use of the process.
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
    /// Empties the view.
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
    void refreshMemory(int memoryMiB);
    void showTimestamp();
    void showDebug();
    void contextMenu(const QPoint& pos);

private:
    void createActions();

    const QObject* m_memoryMonitor;

    QMenu* mnuInfo;
    QPlainTextEdit* plainLog;
    QAction* actShowTimestamp;
    QAction* actShowDebug;
    QAction* actClear;
    QLabel* memoryLabel;
};
