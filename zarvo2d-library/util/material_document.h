#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <memory>

namespace XMLMaterial
{
class material;
class property;
} // namespace XMLMaterial

/// Reading and writing material library files (".mat") through their generated bindings, and
/// what the material browser and editor share about them.
namespace MaterialDocument
{

/// The schema of the format in the data directory's resources/xsd.
constexpr const char* schemaFile = "material_xml.xsd";
/// The body of a new property's function.
constexpr const char* defaultFunction = "def zarvo2d_material(t):\n    return 0.0";

/// Reads a material file without validation.
/// @return the root of the tree, owned by the caller
/// @throws the bindings' failures (xsd::cxx::tree::exception<char>), ZarvoException when the file
///         cannot be read or a number attribute holds no finite number of its type
std::unique_ptr<XMLMaterial::material> read(const QString& fileName);

/// Writes the tree (prefix "material", schema location in the data directory, UTF-8) into a
/// temporary file beside the target that then replaces it, so a failure keeps the old file.
/// @return false when the file could not be written
/// @throws the bindings' serialization failure
bool write(const QString& fileName, const XMLMaterial::material& material);

/// Whether a name typed by the user may become the file name "<name>.mat" in the folder: not
/// empty, no path separators or control characters, not starting with a dot (that would be
/// hidden or leave the folder).
bool isValidName(const QString& name);

/// The complete lines of a table: for every index present in both texts (split at line feeds,
/// empty parts kept) whose two parts are both non-empty, (key, value); text that is no number
/// counts as 0.
QList<QPointF> tablePoints(const QString& keys, const QString& values);

/// The points of a property: its table's complete lines, then count samples of its function
/// from interval_from to interval_to (evaluated by the application's Python engine). None when
/// it has no nonlinearity.
QList<QPointF> propertyPoints(const XMLMaterial::property& property, int count);

} // namespace MaterialDocument
