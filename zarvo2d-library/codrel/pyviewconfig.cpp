/*
 * Reads and writes view settings by key, and the two font families by their configuration types.
 * The getters answer in silent mode too, while the setters return before they look at their
 * arguments.
 */
#include "codrel/pyviewconfig.h"

#include "codrel/pyviewsupport.h"
#include "pythonengine.h"
#include "util/global.h"
#include "util/util.h"

#include <QDir>
#include <QFileInfo>

using namespace PyViewSupport;

bool PyViewConfig::getBoolParameter(const std::string& key) const
{
    return parameter(key).toBool();
}

int PyViewConfig::getIntParameter(const std::string& key) const
{
    return parameter(key).toInt();
}

double PyViewConfig::getDoubleParameter(const std::string& key) const
{
    return parameter(key).toDouble();
}

void PyViewConfig::setParameter(const std::string& key, bool value)
{
    // The qualifier is needed: an unqualified call would find this class's own overload and
    // recurse without end.
    if (!silentMode())
        PyViewSupport::setParameter(key, value);
}

void PyViewConfig::setParameter(const std::string& key, int value)
{
    if (!silentMode())
        PyViewSupport::setParameter(key, value);
}

void PyViewConfig::setParameter(const std::string& key, double value)
{
    if (!silentMode())
        PyViewSupport::setParameter(key, value);
}

std::string PyViewConfig::getPostFontFamily() const
{
    return configValue(Config::Config_PostFontFamily).toString().toStdString();
}

std::string PyViewConfig::getRulersFontFamily() const
{
    return configValue(Config::Config_RulersFontFamily).toString().toStdString();
}

void PyViewConfig::setFont(Config::Type type, const std::string& fontName)
{
    if (silentMode())
        return;
    QStringList names;
    // baseName() cuts at the first dot, so a file "Sans.Bold.ttf" is offered as "Sans".
    for (const QString& file : QDir(datadir() + "/resources/fonts").entryList({"*.ttf"}))
        names.append(QFileInfo(file).baseName());
    const QString name = QString::fromStdString(fontName);
    // The comparison is case-sensitive, and a name that fails it leaves the stored font unchanged.
    if (!names.contains(name))
        throw invalidKeys(names);
    Zarvo2D::configComputer()->setValue(type, name);
}
