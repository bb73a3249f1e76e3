/*
 * Moves a problem tree between its file and the generated bindings and turns the bindings'
 * exceptions into ZarvoException. Writing goes through a DOM document: the bindings build it, the
 * reals listed in writeShortestReals are overwritten with exact text, and the result is serialized
 * in memory before the target file is replaced. fileVersion works apart from the bindings and
 * looks at the document element alone, so a caller can learn the version without building the
 * tree.
 */
#include "util/problem_document.h"

#include "problem_z2d_31_xml.h"
#include "util/global.h"

#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xsd/cxx/tree/error-handler.hxx>
#include <xsd/cxx/xml/dom/serialization-source.hxx>
#include <xsd/cxx/xml/string.hxx>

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
        // The handlers below run from the specific types to their common base; with the base
        // first, the missing element's or attribute's name would be lost, since what() does not
        // carry it. A ZarvoException from XmlDocument::read passes through unchanged.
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

namespace
{

// The element children of an element with the name, in document order.
QList<xercesc::DOMElement*> children(xercesc::DOMElement* parent, const char* name)
{
    // A null parent gives an empty list, so lookups can be chained without a check at each level:
    // if "geometry" is absent, its "nodes" and their "node" children simply come out empty. The
    // comparison uses the qualified tag name, so an element written with a prefix would not match.
    QList<xercesc::DOMElement*> result;
    const xsd::cxx::xml::string tag(name);
    for (xercesc::DOMElement* child = parent ? parent->getFirstElementChild() : nullptr; child;
         child = child->getNextElementSibling())
        if (xercesc::XMLString::equals(child->getTagName(), tag.c_str()))
            result.append(child);
    return result;
}

xercesc::DOMElement* child(xercesc::DOMElement* parent, const char* name)
{
    const QList<xercesc::DOMElement*> found = children(parent, name);
    return found.isEmpty() ? nullptr : found.first();
}

void setReal(xercesc::DOMElement* element, const char* name, double value)
{
    // The shortest text that reads back as the same double: 0.1 + 0.2 becomes 0.30000000000000004,
    // where 15 digits would give 0.3. QString::number ignores the locale, so the decimal separator
    // stays a point. setAttribute replaces the value that the bindings wrote.
    const std::string text =
        QString::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
    element->setAttribute(xsd::cxx::xml::string(name).c_str(), xsd::cxx::xml::string(text).c_str());
}

// The bindings write a double with 15 significant digits, which does not always read back as
// the same number; every real of the tree gets the shortest text that does.
void writeShortestReals(xercesc::DOMDocument& dom, const XMLProblem::document& document)
{
    // DOM elements and tree items are matched by position alone. That holds because the DOM was
    // just built from this same document, in the same order; the tree must not change between the
    // two steps. A real attribute added to the format needs its own setReal call here, or it keeps
    // the bindings' 15 digits.
    xercesc::DOMElement* root = dom.getDocumentElement();
    setReal(root, "version", document.version());
    xercesc::DOMElement* geometry = child(root, "geometry");
    const QList<xercesc::DOMElement*> nodes = children(child(geometry, "nodes"), "node");
    for (int i = 0; i < nodes.count(); i++) {
        setReal(nodes[i], "x", document.geometry().nodes().node()[i].x());
        setReal(nodes[i], "y", document.geometry().nodes().node()[i].y());
    }
    const QList<xercesc::DOMElement*> edges = children(child(geometry, "edges"), "edge");
    for (int i = 0; i < edges.count(); i++)
        setReal(edges[i], "angle", document.geometry().edges().edge()[i].angle());
    const QList<xercesc::DOMElement*> labels = children(child(geometry, "labels"), "label");
    for (int i = 0; i < labels.count(); i++) {
        setReal(labels[i], "x", document.geometry().labels().label()[i].x());
        setReal(labels[i], "y", document.geometry().labels().label()[i].y());
        setReal(labels[i], "area", document.geometry().labels().label()[i].area());
    }
}

} // namespace

bool write(const QString& fileName, const XMLProblem::document& document,
           XmlDocument::Durability durability)
{
    try {
        // Xerces must be running before the DOM is built, because dont_initialize tells the
        // bindings not to start and stop it themselves. The DOM document outlives the call that
        // creates it, so Xerces has to stay up until it is released.
        XmlDocument::initialisePlatform();
        const XmlDocument::Flags flags = XmlDocument::Flags::dont_initialize;
        const xml_schema::dom::unique_ptr<xercesc::DOMDocument> dom =
            XMLProblem::document_(document, namespaceMap(), flags);
        writeShortestReals(*dom, document);
        // The whole text is produced before the file is touched, so a serialization failure throws
        // while the old file is still in place. The handler collects the errors that Xerces
        // reports, and throw_if_failed turns them into the exception caught below.
        const std::string text = XmlDocument::Detail::serialize([&](std::ostream& out) {
            xsd::cxx::tree::error_handler<char> handler;
            xsd::cxx::xml::dom::ostream_format_target target(out);
            if (!xsd::cxx::xml::dom::serialize(target, *dom, std::string("UTF-8"), handler, flags))
                handler.throw_if_failed<xsd::cxx::tree::serialization<char>>();
        });
        return XmlDocument::Detail::replaceFile(fileName, text, durability);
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
        // Returns at the first start tag, so a fault later in the file does not matter. A parse
        // error before that tag makes atEnd() true, which ends the loop with 0.
        if (reader.readNext() == QXmlStreamReader::StartElement)
            // QString::toDouble reads the C locale and gives 0 for a text that is no number.
            return reader.attributes().value("version").toString().trimmed().toDouble();
    }
    return 0.0;
}

} // namespace ProblemDocument
