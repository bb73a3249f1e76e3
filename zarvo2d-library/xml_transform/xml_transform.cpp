// The XSLT transformation of the conversion of older problem files: Qt's XML query engine behind
// the module's one function.

#include "util/xml_transform_function.h"

#include <QString>
#include <QUrl>
#include <QXmlNamePool>
#include <QXmlQuery>

namespace
{

QString transform(const QString& fileName, const QString& stylesheetFileName)
{
    QXmlQuery query(QXmlQuery::XSLT20, QXmlNamePool());
    query.setFocus(QUrl::fromLocalFile(fileName));
    query.setQuery(QUrl::fromLocalFile(stylesheetFileName));

    QString result;
    query.evaluateTo(&result);
    return result;
}

} // namespace

extern "C" Q_DECL_EXPORT TransformXmlFunction zarvo2d_transform_xml()
{
    return transform;
}
