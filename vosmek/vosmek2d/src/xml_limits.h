#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

/// Bounds on the XML documents that the readers hand to the XML library, checked on the text
/// before the library sees it: a document's tree takes several times the memory of its text, and
/// the library's time per element grows with the depth of the element, so that a document of
/// deeply nested elements takes time quadratic in its length.
namespace Vosmek::Vosmek2D::XmlLimits
{

/// The largest document text read, in bytes (a mesh of some two million elements).
constexpr std::uintmax_t max_document_bytes = std::uintmax_t(256) << 20;
/// The deepest nesting of elements read; the system's documents nest a dozen levels at most.
constexpr int max_nesting_depth = 256;

/// Reads the whole document from the stream and checks its size and nesting.
/// @param in the document, read from its current position to its end
/// @param name the document's name (a file name) for the messages
/// @param max_bytes the largest size taken
/// @return the document's text
/// @throws Exceptions::Exception "The XML document <name> cannot be read.",
///         "The XML document <name> is larger than <max_bytes> bytes." or, from check_nesting,
///         "The XML document <name> nests elements deeper than <max_nesting_depth> levels."
std::string read_document(std::istream& in, const std::string& name,
                          std::uintmax_t max_bytes = max_document_bytes);

/// Checks that no element of the document text lies deeper than max_depth levels (the root
/// is at level 1). Comments, processing instructions, CDATA sections, the document type
/// declaration and quoted attribute values are skipped; UTF-8 and UTF-16 texts (either byte
/// order) are understood. Whether the text is well-formed is left to the XML library.
/// @throws Exceptions::Exception "The XML document <name> nests elements deeper than
///         <max_depth> levels."
void check_nesting(const std::string& text, const std::string& name,
                   int max_depth = max_nesting_depth);

} // namespace Vosmek::Vosmek2D::XmlLimits
