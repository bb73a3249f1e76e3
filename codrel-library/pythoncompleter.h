#pragma once

#include <QCompleter>
#include <memory>

class PythonCompleterDelegate;

/// Popup completion of Python names: case-sensitive, over a case-sensitively sorted model, shown
/// in a PythonCompleterListView painted by a PythonCompleterDelegate.
class PythonCompleter : public QCompleter
{
    Q_OBJECT

public:
    explicit PythonCompleter(QObject* parent = nullptr);
    ~PythonCompleter() override;

private:
    std::unique_ptr<PythonCompleterDelegate> m_delegate;
};
