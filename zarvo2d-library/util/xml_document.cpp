#include "util/xml_document.h"

#include "util/util.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <mutex>
#include <sstream>
#include <xercesc/util/PlatformUtils.hpp>

namespace XmlDocument
{

void initialisePlatform()
{
    static std::once_flag once;
    std::call_once(once, [] { xercesc::XMLPlatformUtils::Initialize(); });
}

QString schemaDirectory()
{
    const QString dir = datadir() + QDir::separator() + "resources" + QDir::separator() + "xsd";
    return QFileInfo(dir).absoluteFilePath();
}

QString schemaLocation(const QString& schemaFile)
{
    return QString("%1/%2").arg(schemaDirectory(), schemaFile);
}

NamespaceMap namespaceMap(const std::string& prefix, const std::string& uri,
                          const QString& schemaLocation)
{
    NamespaceMap map;
    map[prefix].name = uri;
    map[prefix].schema = schemaLocation.toStdString();
    return map;
}

QString printedForm(const xsd::cxx::tree::exception<char>& e)
{
    std::ostringstream out;
    out << e;
    return QString::fromStdString(out.str());
}

namespace Detail
{

std::string compatibleName(const QString& fileName)
{
    return compatibleFilename(fileName).toStdString();
}

Flags readFlags()
{
    return Flags(Flags::dont_initialize | Flags::dont_validate);
}

std::string serialize(const std::function<void(std::ostream&)>& writeTo)
{
    std::ostringstream out;
    writeTo(out);
    return out.str();
}

bool replaceFile(const QString& fileName, const std::string& content)
{
    QSaveFile file(compatibleFilename(fileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content.data(), static_cast<qint64>(content.size())) !=
        static_cast<qint64>(content.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace Detail

} // namespace XmlDocument
