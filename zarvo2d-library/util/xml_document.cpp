#include "util/xml_document.h"

#include "common/exceptions.h"
#include "util/global.h"
#include "util/util.h"
#include "xml_limits.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <fstream>
#include <mutex>
#include <sstream>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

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

namespace
{

QString libraryText(const XMLCh* message)
{
    return message != nullptr ? QString::fromUtf16(reinterpret_cast<const char16_t*>(message))
                              : QString();
}

ZarvoException libraryFailure(const std::string& name, const QString& message)
{
    return ZarvoException(QString("The XML document %1 cannot be read: %2")
                              .arg(QString::fromStdString(name), message));
}

} // namespace

void parseChecked(const QString& fileName,
                  const std::function<void(std::istream& text, const std::string& name)>& parse)
{
    initialisePlatform();
    const std::string name = Detail::compatibleName(fileName);
    std::istringstream text;
    try {
        std::ifstream in(name, std::ios::binary);
        if (!in)
            throw ZarvoException(
                QString("The XML document %1 cannot be opened.").arg(QString::fromStdString(name)));
        text.str(Vosmek::Vosmek2D::XmlLimits::read_document(in, name));
    } catch (const Vosmek::Exceptions::Exception& e) {
        throw ZarvoException(QString::fromStdString(e.message()));
    }
    try {
        parse(text, name);
    } catch (const xercesc::DOMException& e) {
        throw libraryFailure(name, libraryText(e.getMessage()));
    } catch (const xercesc::XMLException& e) {
        throw libraryFailure(name, libraryText(e.getMessage()));
    }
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
    // The text is buffered: only flush() tells whether all of it reached the disk (a full disk,
    // a file size limit), and commit() would rename a cut-off file over the old one regardless.
    if (file.write(content.data(), static_cast<qint64>(content.size())) !=
            static_cast<qint64>(content.size()) ||
        !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace Detail

} // namespace XmlDocument
