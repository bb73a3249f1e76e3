/*
 * Keeps a marker's values in a map from id to shared Value object and fills the gaps when a
 * boundary or material is built. The constructors store the given values first and then add
 * defaults from the field's description, so that later lookups, which throw on an absent id, find
 * them. Afterwards values are replaced or changed in place by id and evaluated at a time. Both
 * writers use the same unnamed OpenMP critical section, so their changes to the map exclude each
 * other.
 */
#include "vosmek2d/marker.h"

#include "common/exceptions.h"
#include "vosmek2d/field.h"

namespace
{

// The line comes from the caller's __LINE__, so the message points at the failed check and not at
// this helper.
void check(bool condition, const char* text, int line)
{
    if (!condition)
        throw Vosmek::Exceptions::Exception("Failed assertion: %s in %s (%d)", text, __FILE__,
                                            line);
}

} // namespace

Marker::Marker(const FieldInfo* fieldInfo, const QString& name)
    : m_name(name), m_fieldInfo(fieldInfo)
{
}

QString Marker::fieldId() const
{
    return m_fieldInfo ? m_fieldInfo->fieldId() : QString();
}

QSharedPointer<Value> Marker::value(const QString& id) const
{
    check(!id.isEmpty(), "! id.isEmpty()", __LINE__);
    // Without this check QMap::value would hand back a null pointer for an absent id.
    check(m_values.contains(id), "m_values.contains(id)", __LINE__);
    return m_values.value(id);
}

// The pointer is borrowed: modifyValue keeps the object behind it, whereas setValue puts another
// object in its place and may destroy the old one.
const Value* Marker::valueNakedPtr(const QString& id) const
{
    check(!id.isEmpty(), "! id.isEmpty()", __LINE__);
    check(m_values.contains(id), "m_values.contains(id)", __LINE__);
    return m_values.value(id).data();
}

void Marker::setValue(const QString& id, const Value& value)
{
    // The copy is made (and evaluated) outside the section; only the exchange is guarded.
    const QSharedPointer<Value> copy(new Value(value));
#pragma omp critical
    m_values[id] = copy;
}

// Assigns into the existing object, so pointers already taken to the value stay good and see the
// new content; an absent id is inserted.
void Marker::modifyValue(const QString& id, const Value& value)
{
    // Evaluated outside the section; inside it the table is looked up and the object changed.
    Value copy(value);
#pragma omp critical
    {
        const auto it = m_values.find(id);
        if (it != m_values.end())
            *it.value() = std::move(copy);
        else
            m_values.insert(id, QSharedPointer<Value>(new Value(std::move(copy))));
    }
}

// Returns false for an absent id as well as for a failed evaluation.
bool Marker::evaluate(const QString& id, double time)
{
    const QSharedPointer<Value> value = m_values.value(id);
    return value && value->evaluateAtTime(time);
}

// Evaluates at time 0 and stops at the first failure, leaving the remaining values as they were; a
// marker without values gives true.
bool Marker::evaluateAllVariables()
{
    // An expression in the coordinates that fails at the origin by its arithmetic alone is
    // evaluated at the points the solve reads.
    for (const QString& id : m_values.keys()) {
        Value* value = m_values.value(id).data();
        if (!value->evaluateAtTime(0.0) && !value->isEvaluated())
            return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------------

Boundary::Boundary(const FieldInfo* fieldInfo, const QString& name, const QString& type,
                   const QMap<QString, Value>& values)
    : Marker(fieldInfo, name), m_type(type)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        setValue(it.key(), it.value());

    // Values passed in are kept even when no defaults can be added.
    if (type.isEmpty() || m_isNone || !fieldInfo)
        return;

    const Module::DialogUI dialog = fieldInfo->boundaryUI();
    for (const Module::BoundaryType& boundaryType : fieldInfo->boundaryTypes())
        for (const Module::BoundaryTypeVariable& variable : boundaryType.variables())
            if (!m_values.contains(variable.id()))
                setValue(variable.id(),
                         Value(numberText(dialog.entry(variable.id()).defaultValue)));
}

Material::Material(const FieldInfo* fieldInfo, const QString& name,
                   const QMap<QString, Value>& values)
    : Marker(fieldInfo, name)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        setValue(it.key(), it.value());

    if (name == "none" || !fieldInfo)
        return;

    const Module::DialogUI dialog = fieldInfo->materialUI();
    for (const Module::MaterialTypeVariable& variable : fieldInfo->materialTypeVariables())
        if (!m_values.contains(variable.id()))
            setValue(variable.id(), Value(numberText(dialog.entry(variable.id()).defaultValue)));

    // Must follow the dialog defaults: a "0" stored earlier would count as present and keep a
    // default such as 1 from being set.
    for (const QString& id : fieldInfo->allMaterialQuantities())
        if (!m_values.contains(id))
            setValue(id, Value(QString("0")));
}
