#include "vosmek2d/module_document.h"

#include "util/global.h"
#include "util/xml_document.h"
#include "vosmek2d/document_summary_cache.h"

#include <QDebug>
#include <QStringList>
#include <QUrl>
#include <iterator>
#include <sstream>

namespace
{

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

ZarvoException reported(const QString& message)
{
    qDebug().noquote() << message;
    return ZarvoException(message);
}

// The summary purpose under which a document's content is kept once it has passed the schema.
const char* const validPurpose = "valid module document";

} // namespace

std::unique_ptr<XMLModule::module> readModuleDocument(const QString& fileName, bool validate)
{
    // Started once for the whole library and never stopped: starting and stopping it around
    // every call is not safe when reads overlap on different threads.
    XmlDocument::initialisePlatform();
    xml_schema::flags flags = xml_schema::flags::dont_initialize;
    if (!validate)
        flags = flags | xml_schema::flags::dont_validate;

    // A validating read checks against the program's own schema, wherever the file lies and
    // whatever schema it names: a file must not choose the rules it is checked by.
    xml_schema::properties properties;
    if (validate)
        properties.schema_location(
            "XMLModule", QUrl::fromLocalFile(XmlDocument::schemaLocation("module_xml.xsd"))
                             .toEncoded()
                             .toStdString());

    try {
        std::unique_ptr<XMLModule::module> document;
        XmlDocument::parseChecked(fileName, [&](std::istream& text, const std::string& name) {
            if (!validate) {
                document = XMLModule::module_(text, name, flags, properties);
                return;
            }
            // Building the schema's grammar cost more than reading the document: content that
            // has passed it once (the cache files it under the schema's content too) is read
            // without it. A document that fails is never kept, so it is checked, and refused
            // with its reason, every time.
            const std::string bytes{std::istreambuf_iterator<char>(text),
                                    std::istreambuf_iterator<char>()};
            const QByteArray content = QByteArray::fromStdString(bytes);
            const bool passed = !DocumentSummaryCache::summary(validPurpose, content).isEmpty();
            std::istringstream in(bytes);
            if (passed) {
                document = XMLModule::module_(in, name, flags | xml_schema::flags::dont_validate,
                                              xml_schema::properties());
            } else {
                document = XMLModule::module_(in, name, flags, properties);
                DocumentSummaryCache::keep(validPurpose, content, "1");
            }
        });
        return document;
    } catch (const xml_schema::expected_element& e) {
        throw reported(QString("%1: %2").arg(e.what(), text(e.name())));
    } catch (const xml_schema::expected_attribute& e) {
        throw reported(QString("%1: %2").arg(e.what(), text(e.name())));
    } catch (const xml_schema::unexpected_element& e) {
        throw reported(QString("%1: %2 instead of %3")
                           .arg(e.what(), text(e.encountered_name()), text(e.expected_name())));
    } catch (const xml_schema::unexpected_enumerator& e) {
        throw reported(QString("%1: %2").arg(e.what(), text(e.enumerator())));
    } catch (const xml_schema::expected_text_content& e) {
        throw reported(e.what());
    } catch (const xml_schema::parsing& e) {
        // The first error says what is wrong (with validation on: which rule of the schema the
        // file breaks); the caller sees it, the debug output every diagnostic after it.
        QStringList lines;
        QString first;
        for (const xml_schema::error& diagnostic : e.diagnostics()) {
            lines << QString("%1, position %2:%3, %4")
                         .arg(text(diagnostic.id()))
                         .arg(diagnostic.line())
                         .arg(diagnostic.column())
                         .arg(text(diagnostic.message()));
            if (first.isEmpty() && diagnostic.severity() != xml_schema::severity::warning)
                first = lines.last();
        }
        const QString message =
            first.isEmpty() ? QString(e.what()) : QString("%1: %2").arg(e.what(), first);
        qDebug().noquote() << message;
        for (const QString& line : lines)
            qDebug().noquote() << line;
        throw ZarvoException(message);
    } catch (const xml_schema::exception& e) {
        qDebug().noquote() << QString("Unknow parser exception: %1").arg(e.what());
        throw ZarvoException(e.what());
    } catch (const ZarvoException& e) {
        // The file could not be read or checked, or the XML library failed on it.
        qDebug().noquote() << e.toString();
        throw;
    }
}

std::unique_ptr<XMLModule::module> readModuleDocument(const QString& fileName, bool validate,
                                                      ModuleDocumentKind kind)
{
    std::unique_ptr<XMLModule::module> document = readModuleDocument(fileName, validate);
    const bool field = kind == ModuleDocumentKind::Field;
    if (field ? !document->field().present() : !document->coupling().present())
        throw reported(
            QString("expected element not encountered: %1").arg(field ? "field" : "coupling"));
    return document;
}
