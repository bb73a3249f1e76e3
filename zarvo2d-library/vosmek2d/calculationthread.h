#pragma once

#include <QThread>

/// The thread that runs one mesh or solve request of the GUI away from the GUI thread. The
/// problem owns it, sets its mode and starts it; it runs one request and ends.
class CalculationThread : public QThread
{
    Q_OBJECT

public:
    enum Mode { Mode_Mesh = 0, Mode_Solve = 1 };

    explicit CalculationThread(QObject* parent = nullptr) : QThread(parent) {}

    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }

protected:
    /// Logs the time as a heading, then meshes (with the meshed signal) or solves (not silent)
    /// the application's problem; any other mode does nothing.
    void run() override;

private:
    int m_mode = Mode_Mesh;
};
