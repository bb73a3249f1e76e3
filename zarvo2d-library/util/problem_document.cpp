#include "util/problem_document.h"

#include "problem_z2d_31_xml.h"
#include "util/global.h"

#include <QFile>
#include <QXmlStreamReader>

namespace ProblemDocument
{

XmlDocument::NamespaceMap namespaceMap()
{
    return XmlDocument::namespaceMap("problem", "XMLProblem",
                                     XmlDocument::schemaLocation(schemaFile));
}

std::unique_ptr<XMLProblem::document> read(const QString& fileName)
{
    try {
        return XmlDocument::read(&XMLProblem::document_, fileName, schemaFile);
    } catch (const xsd::cxx::tree::expected_element<char>& e) {
        throw ZarvoException(QString("%1: %2").arg(QString::fromStdString(e.what()),
                                                   QString::fromStdString(e.name())));
    } catch (const xsd::cxx::tree::expected_attribute<char>& e) {
        throw ZarvoException(QString("%1: %2").arg(QString::fromStdString(e.what()),
                                                   QString::fromStdString(e.name())));
    } catch (const xsd::cxx::tree::exception<char>& e) {
        throw ZarvoException(QString::fromStdString(e.what()));
    }
}

bool write(const QString& fileName, const XMLProblem::document& document)
{
    try {
        return XmlDocument::write(&XMLProblem::document_, fileName, document, namespaceMap());
    } catch (const xsd::cxx::tree::exception<char>& e) {
        throw ZarvoException(QString::fromStdString(e.what()));
    }
}

double fileVersion(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0.0;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            // QString::toDouble reads the C locale and gives 0 for a text that is no number.
            return reader.attributes().value("version").toString().trimmed().toDouble();
    }
    return 0.0;
}

} // namespace ProblemDocument
