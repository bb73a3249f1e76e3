/*
 * Loads and stores material trees through the XmlDocument helpers and turns the nonlinearity of a
 * property into points. read and write name the same schema file. propertyPoints takes a table
 * through tablePoints and has the current Python engine sample a function, joining both into one
 * list.
 */
#include "util/material_document.h"

#include "codrel/pythonengine_zarvo.h"
#include "material_xml.h"
#include "util/xml_document.h"

#include <QStringList>
#include <QVector>

namespace MaterialDocument
{

std::unique_ptr<XMLMaterial::material> read(const QString& fileName)
{
    return XmlDocument::read(&XMLMaterial::material_, fileName, schemaFile);
}

bool write(const QString& fileName, const XMLMaterial::material& material)
{
    return XmlDocument::write(&XMLMaterial::material_, fileName, material,
                              XmlDocument::namespaceMap("material", "XMLMaterial",
                                                        XmlDocument::schemaLocation(schemaFile)));
}

bool isValidName(const QString& name)
{
    // The dot is looked for in the untrimmed name, so ".." and ".steel" fail, while "steel 1.0"
    // passes.
    if (name.trimmed().isEmpty() || name.startsWith('.'))
        return false;
    for (const QChar c : name)
        if (c == '/' || c == '\\' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QList<QPointF> tablePoints(const QString& keys, const QString& values)
{
    // Lines pair by index, so empty parts must stay in both lists: keys 1, 2, 3 with values 10,
    // blank, 30 give (1, 10) and (3, 30). Dropping blanks first would pair 2 with 30.
    const QStringList keyLines = keys.split("\n");
    const QStringList valueLines = values.split("\n");
    QList<QPointF> points;
    for (int i = 0; i < keyLines.count() && i < valueLines.count(); ++i)
        if (!keyLines[i].isEmpty() && !valueLines[i].isEmpty())
            points.append(QPointF(keyLines[i].toDouble(), valueLines[i].toDouble()));
    return points;
}

QList<QPointF> propertyPoints(const XMLMaterial::property& property, int count)
{
    QList<QPointF> points;
    if (!property.nonlinearity().present())
        return points;

    const XMLMaterial::nonlinearity& nonlinearity = property.nonlinearity().get();
    if (nonlinearity.table().present())
        points = tablePoints(QString::fromStdString(nonlinearity.table()->keys()),
                             QString::fromStdString(nonlinearity.table()->values()));
    // This does not exclude the table: a property with both gets the table's points first and the
    // samples after them. Without an engine both vectors stay empty and the function adds nothing.
    if (nonlinearity.function().present()) {
        QVector<double> keys;
        QVector<double> values;
        if (PythonEngineZarvo* engine = currentPythonEngineZarvo())
            engine->materialValues(QString::fromStdString(nonlinearity.function()->body()),
                                   nonlinearity.function()->interval_from(),
                                   nonlinearity.function()->interval_to(), &keys, &values, count);
        for (int i = 0; i < keys.count() && i < values.count(); ++i)
            points.append(QPointF(keys[i], values[i]));
    }
    return points;
}

} // namespace MaterialDocument
