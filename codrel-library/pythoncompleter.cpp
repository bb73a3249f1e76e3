#include "pythoncompleter.h"

#include "pythoncompleterdelegate.h"
#include "pythoncompleterlistview.h"

#include <QAbstractItemView>

PythonCompleter::PythonCompleter(QObject* parent)
    : QCompleter(parent), m_delegate(std::make_unique<PythonCompleterDelegate>())
{
    // The popup belongs to the completer once set.
    auto* listView = new PythonCompleterListView();
    listView->setItemDelegateForColumn(0, m_delegate.get());
    setPopup(listView);

    setCompletionMode(QCompleter::PopupCompletion);
    setCaseSensitivity(Qt::CaseSensitive);
    setModelSorting(QCompleter::CaseSensitivelySortedModel);
}

PythonCompleter::~PythonCompleter()
{
    // The popup outlives this body; it must not keep a delegate that is about to go.
    if (auto* view = qobject_cast<QAbstractItemView*>(popup()))
        view->setItemDelegateForColumn(0, nullptr);
}
