/*
 * Reads and writes XML documents through functions the caller hands in, with checks on the way in
 * and replacement by a second file on the way out. For reading, parseChecked starts the XML
 * platform, loads the text into memory, tests its number attributes where a schema is named, then
 * runs the caller's parse on that same text. The number test uses declarations extracted from a
 * schema and cached behind a mutex. For writing, the text is serialized completely before
 * replaceFile touches the disk. Failures of the XML library and of the bounded read leave as
 * ZarvoException.
 */
#include "util/xml_document.h"

#include "common/exceptions.h"
#include "util/global.h"
#include "util/util.h"
#include "xml_limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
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
    // Overlapping first calls wait here until Initialize has returned. If it throws, the flag
    // stays unset and the next call tries again.
    std::call_once(once, [] { xercesc::XMLPlatformUtils::Initialize(); });
}

QString schemaDirectory()
{
    const QString dir = datadir() + QDir::separator() + "resources" + QDir::separator() + "xsd";
    // A relative data directory is resolved against the current working directory; the folder need
    // not exist for this.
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
    // Streaming the exception prints its details, such as the parser's diagnostics, where what()
    // gives only the general kind of failure.
    out << e;
    return QString::fromStdString(out.str());
}

namespace
{

QString libraryText(const XMLCh* message)
{
    // The library's characters are UTF-16 units, so the cast changes only the type. The text is
    // copied, and a null message becomes an empty string.
    return message != nullptr ? QString::fromUtf16(reinterpret_cast<const char16_t*>(message))
                              : QString();
}

// Returns the exception rather than throwing it, so the throw stays visible in the calling
// handler. Both arguments go into one arg() call, so a "%2" within the document's name is not
// taken for a placeholder.
ZarvoException libraryFailure(const std::string& name, const QString& message)
{
    return ZarvoException(QString("The XML document %1 cannot be read: %2")
                              .arg(QString::fromStdString(name), message));
}

} // namespace

namespace
{

enum class NumberKind { Integer32, Integer64, Single, Double };

/// The number attributes of a schema: per element name, per attribute, the kind of number.
using NumberDeclarations = QHash<QString, QHash<QString, NumberKind>>;

bool numberKind(const QStringRef& type, NumberKind& kind)
{
    // Cuts the namespace prefix: "xs:int" has its colon at 2, so the text from 3 on, "int",
    // remains. Without a colon indexOf gives -1 and the whole name is kept.
    const QStringRef local = type.mid(type.indexOf(':') + 1);
    static const QHash<QString, NumberKind> kinds = {{"int", NumberKind::Integer32},
                                                     {"short", NumberKind::Integer32},
                                                     {"byte", NumberKind::Integer32},
                                                     {"long", NumberKind::Integer64},
                                                     {"integer", NumberKind::Integer64},
                                                     {"nonNegativeInteger", NumberKind::Integer64},
                                                     {"positiveInteger", NumberKind::Integer64},
                                                     {"unsignedInt", NumberKind::Integer64},
                                                     {"float", NumberKind::Single},
                                                     {"double", NumberKind::Double},
                                                     {"decimal", NumberKind::Double}};
    const auto found = kinds.constFind(local.toString());
    // For a type that is not in the table, kind keeps the caller's value.
    if (found == kinds.constEnd())
        return false;
    kind = *found;
    return true;
}

// Works in two passes: the first collects attributes per type and the possible types per element
// name, the second joins them. The join has to wait for the end of the schema, since an element
// may name a type that is declared further down.
NumberDeclarations readDeclarations(const QString& schemaPath)
{
    QFile file(schemaPath);
    if (!file.open(QIODevice::ReadOnly))
        throw ZarvoException(QString("The XML schema %1 cannot be opened.").arg(schemaPath));
    // Attributes by type (named types by name, anonymous ones by their element), elements by
    // the types they may have.
    QHash<QString, QHash<QString, std::pair<bool, NumberKind>>> typeAttributes;
    QHash<QString, QSet<QString>> elementTypes;
    // Stack of the complex types open at this point, innermost last. An attribute belongs to the
    // last one; when a nested anonymous type closes, attributes that follow count for the outer
    // type again.
    QStringList types;
    QString lastElement;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("complexType")) {
            if (!types.isEmpty())
                types.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("element") && attributes.hasAttribute("name")) {
            const QString element = attributes.value("name").toString();
            const QStringRef type = attributes.value("type");
            // An element without a type attribute gets the key "#" plus its name. "#" cannot occur
            // in an XML name, so the key never meets a named type. Simple types such as "int" are
            // entered too, but have no attributes to find later.
            elementTypes[element].insert(
                type.isEmpty() ? "#" + element : type.mid(type.indexOf(':') + 1).toString());
            // An anonymous complex type that follows is this element's own.
            lastElement = element;
        } else if (xml.name() == QLatin1String("complexType")) {
            const QString name = attributes.value("name").toString();
            types.append(name.isEmpty() ? "#" + lastElement : name);
        } else if (xml.name() == QLatin1String("attribute") && !types.isEmpty()) {
            NumberKind kind = NumberKind::Double;
            const bool isNumber = numberKind(attributes.value("type"), kind);
            // Attributes that are no numbers are recorded as well, so that the merge below notices
            // when another type of the same element declares the attribute as a number.
            typeAttributes[types.last()][attributes.value("name").toString()] = {isNumber, kind};
        }
    }
    // atEnd() is also true after a parse error, so the loop alone does not tell a complete schema
    // from a broken one.
    if (xml.hasError())
        throw ZarvoException(QString("The XML schema %1 cannot be read.").arg(schemaPath));

    NumberDeclarations declarations;
    for (auto element = elementTypes.cbegin(); element != elementTypes.cend(); ++element) {
        QHash<QString, std::pair<bool, NumberKind>> merged;
        // Attributes on which the element's types disagree. With x as int in one type and as
        // string in another, x lands here and is left out of the result, because the element name
        // alone cannot tell which type applies.
        QSet<QString> mixed;
        for (const QString& type : element.value()) {
            const auto& attributes = typeAttributes.value(type);
            for (auto a = attributes.cbegin(); a != attributes.cend(); ++a) {
                const auto known = merged.constFind(a.key());
                if (known != merged.constEnd() &&
                    (known->first != a->first || known->second != a->second))
                    mixed.insert(a.key());
                // Overwriting loses nothing: if the values differed, the name is already in mixed
                // and stays there whatever a third type says.
                merged[a.key()] = a.value();
            }
        }
        for (auto a = merged.cbegin(); a != merged.cend(); ++a)
            if (a->first && !mixed.contains(a.key()))
                declarations[element.key()][a.key()] = a->second;
    }
    return declarations;
}

// Read once per schema and kept: the schemas are data of the program, not of the documents.
const NumberDeclarations& declarationsOf(const QString& schemaFile)
{
    static std::mutex mutex;
    static QHash<QString, NumberDeclarations> cache;
    const QString path = schemaLocation(schemaFile);
    // Held while the schema is read, so a second thread asking for the same schema waits and then
    // finds it in the cache instead of parsing it again.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = cache.find(path);
    if (found == cache.end())
        found = cache.insert(path, readDeclarations(path));
    return *found;
}

bool holdsNumber(const QStringRef& value, NumberKind kind)
{
    // White space around a number is collapsed by the XML rules for these types.
    const QString text = value.trimmed().toString();
    bool ok = false;
    switch (kind) {
    case NumberKind::Integer32: {
        const qlonglong number = text.toLongLong(&ok);
        // Parsed in 64 bits first, then compared: 2147483648 converts without error but lies one
        // above the largest int, so it is rejected.
        return ok && number >= std::numeric_limits<int>::min() &&
               number <= std::numeric_limits<int>::max();
    }
    case NumberKind::Integer64:
        // An integer beyond 64 bits fails here too, even where the schema's type has no upper
        // bound.
        text.toLongLong(&ok);
        return ok;
    case NumberKind::Single: {
        const double number = text.toDouble(&ok);
        // Going through double lets a value such as 1e39 be seen as too large for a float, whose
        // maximum is about 3.4e38.
        return ok && std::isfinite(number) && std::abs(number) <= std::numeric_limits<float>::max();
    }
    case NumberKind::Double:
        return std::isfinite(text.toDouble(&ok)) && ok;
    }
    return false;
}

} // namespace

void checkNumbers(const std::string& text, const std::string& name, const QString& schemaFile)
{
    const NumberDeclarations& declarations = declarationsOf(schemaFile);
    // The reader works on the bytes of text without copying them, so text must stay unchanged
    // until the loop ends.
    QXmlStreamReader xml(QByteArray::fromRawData(text.data(), static_cast<int>(text.size())));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // name() is the local name, so the prefix a document chooses does not matter. Elements
        // without declared number attributes are passed over.
        const auto element = declarations.constFind(xml.name().toString());
        if (element == declarations.constEnd())
            continue;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            const auto kind = element->constFind(attribute.name().toString());
            if (kind == element->constEnd() || holdsNumber(attribute.value(), *kind))
                continue;
            const bool integer = *kind == NumberKind::Integer32 || *kind == NumberKind::Integer64;
            throw ZarvoException(
                QString("The XML document %1 holds '%2' in the attribute %3 of %4, which is %5.")
                    .arg(QString::fromStdString(name), attribute.value().toString(),
                         attribute.name().toString(), xml.name().toString(),
                         integer ? "no integer of its range" : "no finite number"));
        }
    }
    // Whether the text is well-formed is the XML library's to say.
}

void checkBounds(const QString& fileName)
{
    const std::string name = Detail::compatibleName(fileName);
    try {
        std::ifstream in(name, std::ios::binary);
        if (!in)
            throw ZarvoException(
                QString("The XML document %1 cannot be opened.").arg(QString::fromStdString(name)));
        // Called for its exceptions alone; the text it returns is dropped.
        Vosmek::Vosmek2D::XmlLimits::read_document(in, name);
    } catch (const Vosmek::Exceptions::Exception& e) {
        throw ZarvoException(QString::fromStdString(e.message()));
    }
}

// The order matters: the platform must be up before parse runs, because the read flags keep the
// bindings from starting it, and the numbers are tested before the bindings convert them.
void parseChecked(const QString& fileName,
                  const std::function<void(std::istream& text, const std::string& name)>& parse,
                  const QString& schemaFile)
{
    initialisePlatform();
    const std::string name = Detail::compatibleName(fileName);
    std::istringstream text;
    try {
        std::ifstream in(name, std::ios::binary);
        if (!in)
            throw ZarvoException(
                QString("The XML document %1 cannot be opened.").arg(QString::fromStdString(name)));
        // The text is kept in the stream, so parse sees exactly the content that was checked, even
        // if the file changes meanwhile.
        text.str(Vosmek::Vosmek2D::XmlLimits::read_document(in, name));
    } catch (const Vosmek::Exceptions::Exception& e) {
        throw ZarvoException(QString::fromStdString(e.message()));
    }
    if (!schemaFile.isEmpty())
        checkNumbers(text.str(), name, schemaFile);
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
    // Skipping initialisation relies on initialisePlatform() having run before; skipping
    // validation is why checkNumbers exists.
    return Flags(Flags::dont_initialize | Flags::dont_validate);
}

std::string serialize(const std::function<void(std::ostream&)>& writeTo)
{
    // Collecting the text in memory means that a failure in writeTo surfaces before a file is
    // opened.
    std::ostringstream out;
    writeTo(out);
    return out.str();
}

bool replaceFile(const QString& fileName, const std::string& content, Durability durability)
{
    if (durability == Durability::Scratch) {
        // The text goes to a file beside the target, which then takes the target's name.
        const QString target = compatibleFilename(fileName);
        const QString partial = target + ".part";
        QFile file(partial);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // write() may only fill a buffer, so flush() is needed to learn of a full disk before the
        // rename.
        const bool written = file.write(content.data(), static_cast<qint64>(content.size())) ==
                                 static_cast<qint64>(content.size()) &&
                             file.flush();
        file.close();
        // The error is read after close(), which can fail itself. std::rename replaces an existing
        // target, which QFile::rename would refuse to do.
        if (!written || file.error() != QFileDevice::NoError ||
            std::rename(QFile::encodeName(partial).constData(),
                        QFile::encodeName(target).constData()) != 0) {
            // The target has not been touched at this point, so removing the partial file leaves
            // the earlier document in place.
            QFile::remove(partial);
            return false;
        }
        return true;
    }
    // QSaveFile writes to a temporary file; commit() synchronises it and renames it over the
    // target.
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
