#pragma once

// The lists a module file's tests compare: the ids of its elements in file order and the forms
// of a form list as "id i j".

#include "vosmek2d/form_info.h"

#include <QList>
#include <QString>
#include <QStringList>

template <typename Sequence> QStringList ids(const Sequence& items)
{
    QStringList result;
    for (const auto& item : items)
        result << QString::fromStdString(item.id());
    return result;
}

inline QStringList signatures(const QList<FormInfo>& forms)
{
    QStringList result;
    for (const FormInfo& form : forms)
        result << QString("%1 %2 %3").arg(form.id).arg(form.i).arg(form.j);
    return result;
}
