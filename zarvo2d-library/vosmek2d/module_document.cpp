#include "vosmek2d/module_document.h"

#include "util/global.h"
#include "util/xml_document.h"

#include <QDebug>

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

} // namespace

std::unique_ptr<XMLModule::module> readModuleDocument(const QString& fileName, bool validate)
{
    // Started once for the whole library and never stopped: starting and stopping it around
    // every call is not safe when reads overlap on different threads.
    XmlDocument::initialisePlatform();
    xml_schema::flags flags = xml_schema::flags::dont_initialize;
    if (!validate)
        flags = flags | xml_schema::flags::dont_validate;

    try {
        std::unique_ptr<XMLModule::module> document;
        XmlDocument::parseChecked(fileName, [&](std::istream& text, const std::string& name) {
            document = XMLModule::module_(text, name, flags);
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
        qDebug().noquote() << e.what();
        for (const xml_schema::error& diagnostic : e.diagnostics())
            qDebug().noquote() << QString("%1, position %2:%3, %4")
                                      .arg(text(diagnostic.id()))
                                      .arg(diagnostic.line())
                                      .arg(diagnostic.column())
                                      .arg(text(diagnostic.message()));
        throw ZarvoException(e.what());
    } catch (const xml_schema::exception& e) {
        qDebug().noquote() << QString("Unknow parser exception: %1").arg(e.what());
        throw ZarvoException(e.what());
    } catch (const ZarvoException& e) {
        // The file could not be read or checked, or the XML library failed on it.
        qDebug().noquote() << e.toString();
        throw;
    }
}
