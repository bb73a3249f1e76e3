#pragma once

#include <QString>

// The runtime configured as the generated bindings configure it (C++11, UTF-8 narrow strings).
#ifndef XSD_CXX11
#define XSD_CXX11
#endif
#ifndef XSD_USE_CHAR
#define XSD_USE_CHAR
#endif
#ifndef XSD_CXX_TREE_USE_CHAR
#define XSD_CXX_TREE_USE_CHAR
#endif
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <xsd/cxx/config.hxx>
#include <xsd/cxx/tree/elements.hxx>
#include <xsd/cxx/tree/exceptions.hxx>
#include <xsd/cxx/xml/char-utf8.hxx>
#include <xsd/cxx/xml/dom/auto-ptr.hxx>
#include <xsd/cxx/xml/dom/serialization-header.hxx>

/// What every reader and writer of the system's own XML documents (problem, material, run-time
/// record, custom form, test result) passes to the generated entry points `<root>_`.
///
/// The XML platform is started once per process and left so: the bindings are told not to start
/// and stop it around each call, which is not safe when calls overlap on different threads.
namespace XmlDocument
{

using Flags = xsd::cxx::tree::flags;
using NamespaceMap = xsd::cxx::xml::dom::namespace_infomap<char>;

/// Starts the XML platform, once per process.
void initialisePlatform();

/// The absolute path of the folder resources/xsd of the data directory, where the schemas live.
QString schemaDirectory();
/// The schema location written into a document: schemaDirectory(), a slash and the file name.
QString schemaLocation(const QString& schemaFile);

/// The namespace map of a writer: the one prefix bound to the family's namespace with the
/// given schema location.
NamespaceMap namespaceMap(const std::string& prefix, const std::string& uri,
                          const QString& schemaLocation);

/// Reads a document through its family's reading entry point, without validation. The text is
/// read whole and checked first: at most 256 MiB, elements nested at most 256 levels deep.
/// @param reader the entry point that reads a stream, e.g. XMLStructure::structure_
/// @return the root object, owned by the caller
/// @throws the bindings' failures (xsd::cxx::tree::exception<char> kinds): parsing,
///         unexpected_element, expected_element, expected_attribute
/// @throws ZarvoException when the file cannot be read, exceeds the bounds above, or the XML
///         library itself fails on it (an XML declaration of an unknown version)
/// @param schemaFile the family's schema in schemaDirectory(), when given: every number attribute
///        it declares must then hold a number of its type (see checkNumbers)
template <typename Root, typename Properties>
std::unique_ptr<Root> read(std::unique_ptr<Root> (*reader)(std::istream&, const std::string&, Flags,
                                                           const Properties&),
                           const QString& fileName, const QString& schemaFile = QString());

/// Whether a written file must reach the disk before the write returns. Either way the file is
/// replaced whole or not at all.
enum class Durability {
    /// The user's documents: synchronised, so that a crash of the machine right after a save
    /// leaves the new file or the old one.
    Synced,
    /// Files of the temporary and cache folders, which a later run of the program rewrites: left
    /// to the system's cache (synchronising a small file can wait 100 ms and more on a busy disk).
    Scratch
};

/// Writes a document through its family's writing entry point with the encoding "UTF-8", an XML
/// declaration and pretty printing. The text is built whole first and then replaces the file in
/// one step, so a failure leaves an earlier file as it was.
/// @param writer the entry point that writes to a stream, e.g. XMLStructure::structure_
/// @return false when the file could not be written (the earlier file is kept)
/// @throws the bindings' serialization failure
template <typename Root>
bool write(void (*writer)(std::ostream&, const Root&, const NamespaceMap&, const std::string&,
                          Flags),
           const QString& fileName, const Root& root, const NamespaceMap& map,
           Durability durability = Durability::Synced);

/// The printed form of a bindings' failure, as written to a stream.
QString printedForm(const xsd::cxx::tree::exception<char>& e);

namespace Detail
{
std::string compatibleName(const QString& fileName);
Flags readFlags();
bool replaceFile(const QString& fileName, const std::string& content,
                 Durability durability = Durability::Synced);
std::string serialize(const std::function<void(std::ostream&)>& writeTo);
} // namespace Detail

/// Reads the file's text, checks it as read() does and gives it to parse with the document's
/// name for the XML library's diagnostics and relative schema locations. Failures of the XML
/// library itself (DOM and platform exceptions) become the application's exception; the
/// bindings' failures pass.
/// @throws ZarvoException when the file cannot be read, exceeds the bounds, or the XML library
///         fails
/// Checks the file as read() does (at most 256 MiB, elements nested at most 256 levels deep)
/// without parsing it, for the readers that hand a file to another library (the stylesheets of
/// the upgrades recurse element by element).
/// @throws ZarvoException when the file cannot be read or exceeds the bounds
void checkBounds(const QString& fileName);

/// @param schemaFile as for read()
void parseChecked(const QString& fileName,
                  const std::function<void(std::istream& text, const std::string& name)>& parse,
                  const QString& schemaFile = QString());

/// Checks the number attributes of a document text against the declarations of a schema of
/// schemaDirectory(): the attributes that it types xs:int, xs:long (and the other integer types)
/// must hold integers of that range, those it types xs:float, xs:double or xs:decimal finite
/// numbers (xs:float: within single precision). The bindings read without validation, and
/// convert a text that is no number to an undefined value; this check comes first. Elements
/// are matched to their types by name; an attribute typed differently in two types of one
/// element name is not checked.
/// @param text the document, UTF-8
/// @param name the document's name for the message
/// @throws ZarvoException "The XML document %1 holds '%2' in the attribute %3 of %4, which is
///         no finite number." (or "... no integer of its range.")
void checkNumbers(const std::string& text, const std::string& name, const QString& schemaFile);

template <typename Root, typename Properties>
std::unique_ptr<Root> read(std::unique_ptr<Root> (*reader)(std::istream&, const std::string&, Flags,
                                                           const Properties&),
                           const QString& fileName, const QString& schemaFile)
{
    std::unique_ptr<Root> root;
    parseChecked(
        fileName,
        [&](std::istream& text, const std::string& name) {
            root = reader(text, name, Detail::readFlags(), Properties());
        },
        schemaFile);
    return root;
}

template <typename Root>
bool write(void (*writer)(std::ostream&, const Root&, const NamespaceMap&, const std::string&,
                          Flags),
           const QString& fileName, const Root& root, const NamespaceMap& map,
           Durability durability)
{
    initialisePlatform();
    const std::string text = Detail::serialize(
        [&](std::ostream& out) { writer(out, root, map, "UTF-8", Flags::dont_initialize); });
    return Detail::replaceFile(fileName, text, durability);
}

} // namespace XmlDocument
