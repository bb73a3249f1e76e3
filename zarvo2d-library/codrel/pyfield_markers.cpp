// The boundary conditions and materials of a script's field.
#include "codrel/pyfield.h"
#include "datatable.h"
#include "scene.h"
#include "scenemarker.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>
#include <cmath>
#include <stdexcept>

namespace
{

// The texts of this file, in the translation context "PyField".
struct Text {
    // Supplies a static tr(), so the free functions below can translate their messages without a
    // QObject or a PyField instance.
    Q_DECLARE_TR_FUNCTIONS(PyField)
};

// Throws on every call. The [[noreturn]] lets checks be written as plain if statements with no
// else or return after them, and lets checkedBoundaryType end in a refusal without returning a
// value.
[[noreturn]] void refuse(const QString& text)
{
    throw std::invalid_argument(text.toStdString());
}

// Reads the bytes as UTF-8, the same encoding that toStdString writes in refuse, so names with
// non-ASCII letters come back intact in error messages.
QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

Scene* scene()
{
    return Zarvo2D::scene();
}

// Searches the markers of one field only, so the same name may be in use by another field. The
// comparison is case-sensitive. The add methods call it before they create anything; modify and
// remove look the marker up itself because they need the pointer.
template <typename M>
bool hasMarker(const MarkerContainer<M>& markers, const FieldInfo* field, const QString& name)
{
    for (const M* marker : markers.filter(field).items())
        if (marker->name() == name)
            return true;
    return false;
}

// The field's boundary type of that id; refused when the field has none.
Module::BoundaryType checkedBoundaryType(const FieldInfo* field, const QString& type)
{
    // Returns a copy of the matching type, so the caller does not depend on the lifetime of the
    // list being walked.
    for (const Module::BoundaryType& boundaryType : field->boundaryTypes())
        if (boundaryType.id() == type)
            return boundaryType;
    refuse(Text::tr("Wrong boundary type '%1'.").arg(type));
}

// The numbers of the values that evaluated over those of the marker's own, for ranges that name
// other quantities.
QMap<QString, double> numbersOf(const QMap<QString, Value>& values, const Marker* marker)
{
    // The marker's own numbers go in first and the given ones overwrite them. With a marker
    // holding a = 1 and b = 2 and a request of b = 5, the result is a = 1, b = 5. A value that is
    // not evaluated is skipped, so a number the marker already had under that id stays in the map.
    QMap<QString, double> numbers = Module::markerNumbers(marker);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.value().isEvaluated())
            numbers.insert(it.key(), it.value().number());
    return numbers;
}

// The value of every given quantity of the boundary type, checked whole (after all of them are
// known, for ranges that name others; a boundary being changed gives the numbers it keeps).
QMap<QString, Value> boundaryValues(const FieldInfo* field, const QString& name,
                                    const Module::BoundaryType& type,
                                    const PyField::Numbers& parameters,
                                    const PyField::Texts& expressions,
                                    const Marker* existing = nullptr)
{
    QMap<QString, Value> values;
    // The number map drives the loop: a quantity takes part only if it has an entry here, and the
    // expression map is merely consulted under the same id. An empty map yields no values, which
    // passes.
    for (const auto& [id, number] : parameters) {
        const QString quantity = text(id);
        bool known = false;
        for (const Module::BoundaryTypeVariable& variable : type.variables())
            known = known || variable.id() == quantity;
        if (!known)
            refuse(Text::tr("Wrong parameter '%1'.").arg(quantity));
        const auto expression = expressions.find(id);
        // Building a Value may raise a ZarvoException. It is turned into std::invalid_argument
        // here, so callers meet one exception type for every refused quantity.
        try {
            values.insert(quantity, expression != expressions.end()
                                        ? Value(text(expression->second))
                                        : Value(number));
        } catch (const ZarvoException& e) {
            refuse(e.toString());
        }
    }
    // A second pass is needed because ids arrive in sorted order: a range of "a" that names "b"
    // would otherwise be judged before the new "b" is known. If several values are bad, the first
    // in key order is the one reported.
    const QMap<QString, double> numbers = numbersOf(values, existing);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString refusal =
            Module::boundaryValueRefusal(field, name, type.id(), it.key(), it.value(), numbers);
        if (!refusal.isEmpty())
            refuse(refusal);
    }
    return values;
}

// The value of every given material quantity, with its table and the table's settings, checked
// whole as the boundary's are.
QMap<QString, Value> materialValues(const FieldInfo* field, const QString& name,
                                    const PyField::Numbers& parameters,
                                    const PyField::Texts& expressions, const PyField::Tables& x,
                                    const PyField::Tables& y,
                                    const PyField::TableSettings& settings,
                                    const Marker* existing = nullptr)
{
    // A material holds every quantity of its module, those of the other analyses too (a
    // harmonic analysis reads the permittivity a steady one does not), as a problem file does.
    const QList<QString> quantities = field->allMaterialQuantities();
    // Ids of the quantities that the current analysis uses; they decide further down which of two
    // checks a value gets.
    QStringList used;
    for (const Module::MaterialTypeVariable& variable : field->materialTypeVariables())
        used.append(variable.id());
    QMap<QString, Value> values;
    for (const auto& [id, number] : parameters) {
        const QString quantity = text(id);
        if (!quantities.contains(quantity))
            refuse(Text::tr("Wrong parameter '%1'.").arg(quantity));

        const auto keys = x.find(id);
        const auto points = y.find(id);
        // A missing table becomes an empty vector. With neither table given both sizes are 0 and
        // the value has no table points; with three keys and no values the request is refused as
        // "3 > 0".
        const std::vector<double> tableKeys =
            keys != x.end() ? keys->second : std::vector<double>();
        const std::vector<double> tableValues =
            points != y.end() ? points->second : std::vector<double>();
        const auto nx = static_cast<int>(tableKeys.size());
        const auto ny = static_cast<int>(tableValues.size());
        if (nx > ny)
            refuse(Text::tr("Size doesn't match (%1 > %2).").arg(nx).arg(ny));
        if (nx < ny)
            refuse(Text::tr("Size doesn't match (%1 < %2).").arg(nx).arg(ny));

        // These defaults hold for a quantity without settings, and each setting that is given
        // replaces just its own one: giving only "extrapolation" keeps piecewise linear
        // interpolation and first derivatives.
        DataTableType tableType = DataTableType_PiecewiseLinear;
        bool firstDerivatives = true;
        bool extrapolateConstant = true;
        const auto quantitySettings = settings.find(id);
        if (quantitySettings != settings.end()) {
            for (const auto& [setting, value] : quantitySettings->second) {
                const QString choice = text(value);
                if (setting == "interpolation") {
                    // The key is checked before the conversion, so dataTableTypeFromStringKey sees
                    // only keys from its own list.
                    if (!dataTableTypeStringKeys().contains(choice))
                        refuse(Text::tr("Invalid parameter '%1'. Valid parameters: %2")
                                   .arg(choice)
                                   .arg(stringListToString(dataTableTypeStringKeys())));
                    tableType = dataTableTypeFromStringKey(choice);
                } else if (setting == "extrapolation") {
                    if (choice != "constant" && choice != "linear")
                        refuse(Text::tr("Invalid parameter '%1'. Valid parameters are "
                                        "'constant' or 'linear'.")
                                   .arg(choice));
                    // One comparison is enough, since anything but the two words was refused
                    // above: "linear" gives false.
                    extrapolateConstant = choice == "constant";
                } else if (setting == "derivative_at_endpoints") {
                    if (choice != "first" && choice != "second")
                        refuse(Text::tr("Invalid parameter '%1'. Valid parameters are 'first' "
                                        "or 'second'.")
                                   .arg(choice));
                    firstDerivatives = choice == "first";
                }
            }
        }

        try {
            const auto expression = expressions.find(id);
            // Where an expression exists, the number under the same id is not used; the table and
            // its settings are passed on either way.
            values.insert(quantity, expression != expressions.end()
                                        ? Value(text(expression->second), tableKeys, tableValues,
                                                tableType, firstDerivatives, extrapolateConstant)
                                        : Value(number, tableKeys, tableValues, tableType,
                                                firstDerivatives, extrapolateConstant));
        } catch (const ZarvoException& e) {
            refuse(e.toString());
        }
    }
    const QMap<QString, double> numbers = numbersOf(values, existing);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // The current analysis judges its own quantities; any other must at least be finite.
        QString refusal;
        // The order of the conditions matters: number() is read only for a value that depends on
        // neither time nor coordinates. An infinite constant for a quantity outside the current
        // analysis is therefore refused, while an expression in time is accepted without a
        // finiteness check.
        if (used.contains(it.key()))
            refusal = Module::materialValueRefusal(field, name, it.key(), it.value(), numbers);
        else if (!it.value().isTimeDependent() && !it.value().isCoordinateDependent() &&
                 !std::isfinite(it.value().number()))
            refusal = Module::numberRefusal(it.key(), it.value().number());
        if (!refusal.isEmpty())
            refuse(refusal);
    }
    return values;
}

// Called by the modify and remove methods; the two add methods do not call it.
void clearSolution()
{
    Zarvo2D::problem()->clearSolution();
}

} // namespace

// The name is checked first, then the type, then the values. The marker is allocated only after
// all of these have passed, so a refusal leaves neither a half-built marker nor a changed scene.
// The scene receives the raw pointer and nothing here deletes it.
void PyField::addBoundary(const std::string& name, const std::string& type,
                          const Numbers& parameters, const Texts& expressions)
{
    FieldInfo* field = fieldInfo();
    if (hasMarker(*scene()->boundaries, field, text(name)))
        refuse(Text::tr("Boundary condition '%1' already exists.").arg(text(name)));
    if (!field->boundaryTypeContains(text(type)))
        refuse(Text::tr("Wrong boundary type '%1'.").arg(text(type)));
    const QMap<QString, Value> values =
        boundaryValues(field, text(name), field->boundaryType(text(type)), parameters, expressions);
    scene()->addBoundary(new SceneBoundary(field, text(name), text(type), values));
}

void PyField::modifyBoundary(const std::string& name, const std::string& type,
                             const Numbers& parameters, const Texts& expressions)
{
    FieldInfo* field = fieldInfo();
    SceneBoundary* boundary = scene()->getBoundary(field, text(name));
    if (!boundary)
        refuse(Text::tr("Boundary condition '%1' doesn't exist.").arg(text(name)));
    // The empty text (the script's default) keeps the type the boundary has.
    const QString typeId = type.empty() ? boundary->type() : text(type);
    // The values are checked against the type the boundary will have, not the one it has now, and
    // the existing boundary is passed along to supply the numbers that the request leaves out.
    const QMap<QString, Value> values = boundaryValues(
        field, text(name), checkedBoundaryType(field, typeId), parameters, expressions, boundary);

    // All refusals lie above this line; keep new checks there too, or a refused request could
    // leave the boundary partly changed. Quantities missing from the request are not touched.
    boundary->setType(typeId);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        boundary->modifyValue(it.key(), it.value());
    clearSolution();
}

void PyField::removeBoundary(const std::string& name)
{
    SceneBoundary* boundary = scene()->getBoundary(fieldInfo(), text(name));
    if (!boundary)
        refuse(Text::tr("Boundary condition '%1' doesn't exist.").arg(text(name)));
    // The boundary is looked up before this call and used after it, so an unknown name is refused
    // with the solution still stored.
    clearSolution();
    scene()->removeBoundary(boundary);
}

void PyField::addMaterial(const std::string& name, const Numbers& parameters,
                          const Texts& expressions, const Tables& x, const Tables& y,
                          const TableSettings& settings)
{
    FieldInfo* field = fieldInfo();
    if (hasMarker(*scene()->materials, field, text(name)))
        refuse(Text::tr("Material '%1' already exists.").arg(text(name)));
    const QMap<QString, Value> values =
        materialValues(field, text(name), parameters, expressions, x, y, settings);
    // Reached only when every quantity passed, as for a new boundary.
    scene()->addMaterial(new SceneMaterial(field, text(name), values));
}

void PyField::modifyMaterial(const std::string& name, const Numbers& parameters,
                             const Texts& expressions, const Tables& x, const Tables& y,
                             const TableSettings& settings)
{
    FieldInfo* field = fieldInfo();
    SceneMaterial* material = scene()->getMaterial(field, text(name));
    if (!material)
        refuse(Text::tr("Material '%1' doesn't exist.").arg(text(name)));
    const QMap<QString, Value> values =
        materialValues(field, text(name), parameters, expressions, x, y, settings, material);
    // Writes the given quantities only. A request with no parameters changes no value but still
    // clears the solution below.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        material->modifyValue(it.key(), it.value());
    clearSolution();
}

void PyField::removeMaterial(const std::string& name)
{
    SceneMaterial* material = scene()->getMaterial(fieldInfo(), text(name));
    if (!material)
        refuse(Text::tr("Material '%1' doesn't exist.").arg(text(name)));
    // Follows the same order as removing a boundary: find, refuse if absent, clear, then remove.
    clearSolution();
    scene()->removeMaterial(material);
}
