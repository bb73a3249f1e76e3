#pragma once

#include <QListView>

/// The popup list of the completer.
class PythonCompleterListView : public QListView
{
    Q_OBJECT

public:
    explicit PythonCompleterListView(QWidget* parent = nullptr) : QListView(parent) {}
};
