#pragma once

#include "module_xml.h"

#include <QString>
#include <memory>

/// Reads a module or coupling definition document into its tree, owned by the caller.
///
/// The XML platform is initialised once per process (and left so), which keeps reads on several
/// threads safe. Every failure of the bindings is written to the debug output and raised as the
/// application's exception: a missing element or attribute as "<short text>: <name>", an
/// unexpected element as "<short text>: <found> instead of <expected>", an unexpected enumerator
/// as "<short text>: <enumerator>", anything else as the short text alone (a failed parse writes
/// one debug line per diagnostic: file, position line:column, message). A file that cannot be
/// read, that exceeds the bounds of XmlDocument::read or on which the XML library itself fails is
/// refused with a text that names the file.
/// @param fileName the document's path
/// @param validate check the document against the program's module schema (resources/xsd of the
///        data directory), whatever schema the document names; content that passed the check
///        before (in this run or an earlier one, DocumentSummaryCache) is not checked again
/// @throws ZarvoException as above; nothing of a failed document is kept
std::unique_ptr<XMLModule::module> readModuleDocument(const QString& fileName, bool validate);

/// What a definition document must describe where it is read.
enum class ModuleDocumentKind { Field, Coupling };

/// Reads a definition as above that must describe a field (a module file) or a coupling (a
/// coupling file).
/// @throws ZarvoException as above, and "expected element not encountered: field" (or
///         "coupling") for a document that describes something else
std::unique_ptr<XMLModule::module> readModuleDocument(const QString& fileName, bool validate,
                                                      ModuleDocumentKind kind);
