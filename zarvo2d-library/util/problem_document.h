#pragma once

#include "util/xml_document.h"

#include <QString>
#include <memory>

namespace XMLProblem
{
class document;
}

/// Reading and writing the tree of a problem file (formats 3.1 and 3.2) through its generated
/// bindings. What the model puts into the tree is the scene's reader's and writer's business; this
/// holds what every caller of the tree passes and how the bindings' failures reach it.
namespace ProblemDocument
{

/// The format version that this system writes.
constexpr double currentVersion = 3.2;
/// The version before, whose tree is that of the current one and which is read without a
/// stylesheet: its "AdaptivityTolerance" t was 100 times the relative error squared, which the
/// reader turns into the relative error in percent that stops at the same point, 10 sqrt(t).
constexpr double sameTreeVersion = 3.1;
/// The schema of the format in the data directory's resources/xsd.
constexpr const char* schemaFile = "problem_z2d_31_xml.xsd";

/// The namespace map of a written problem file: prefix "problem" for "XMLProblem" with the
/// schema location in the data directory.
XmlDocument::NamespaceMap namespaceMap();

/// Reads a problem file without validation.
/// @return the root of the tree, owned by the caller
/// @throws ZarvoException "<short text>: <name>" for a missing element or attribute, the
/// bindings' short text for any other failure (a file that does not parse, a wrong root), the
/// text of XmlDocument::read for a file that cannot be read or exceeds its bounds, or whose
/// number attributes do not hold finite numbers of their types; no part of a failed tree is kept
std::unique_ptr<XMLProblem::document> read(const QString& fileName);

/// Writes the tree; the file is replaced whole, so a failure keeps an earlier file as it was.
/// @return false when the file could not be written
/// @throws ZarvoException with the bindings' short text when the tree cannot be serialized
bool write(const QString& fileName, const XMLProblem::document& document,
           XmlDocument::Durability durability = XmlDocument::Durability::Synced);

/// The format version of a problem file: the document element's `version` attribute read as
/// text and converted to a double.
/// An absent or non-numeric attribute, or a file that is not XML, gives 0.
double fileVersion(const QString& fileName);

} // namespace ProblemDocument
