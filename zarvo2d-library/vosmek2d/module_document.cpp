#include "vosmek2d/module_document.h"

#include "util/global.h"

#include <QDebug>

#include <xercesc/util/PlatformUtils.hpp>

#include <mutex>

namespace
{

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

/// Initialising and terminating the XML platform around every call is not safe when calls
/// overlap on different threads; the platform is therefore started once and never stopped.
void initialiseXmlPlatformOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { xercesc::XMLPlatformUtils::Initialize(); });
}

ZarvoException reported(const QString& message)
{
    qDebug().noquote() << message;
    return ZarvoException(message);
}

} // namespace

std::unique_ptr<XMLModule::module> readModuleDocument(const QString& fileName, bool validate)
{
    initialiseXmlPlatformOnce();
    xml_schema::flags flags = xml_schema::flags::dont_initialize;
    if (!validate)
        flags = flags | xml_schema::flags::dont_validate;

    try {
        return XMLModule::module_(fileName.toStdString(), flags);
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
    }
}
