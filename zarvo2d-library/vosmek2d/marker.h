#pragma once

#include "value.h"

#include <QHash>
#include <QMap>
#include <QSharedPointer>
#include <QString>

class FieldInfo;

/// The physics a user attaches to geometry for one field: a boundary condition (on edges) or a
/// material (on labels), with one value per quantity id of the field's module.
///
/// Values are shared: value() hands out the shared pointer, the fields' tables keep weak pointers
/// and the plug-ins' forms raw ones (valueNakedPtr). setValue() gives an id a new object, which
/// holders of the old one do not see; modifyValue() changes the existing object for every holder.
///
/// Threads: setValue() and modifyValue() run inside the parallel runtime's unnamed critical
/// section; reading takes no lock (the assembly threads read concurrently).
class Marker
{
public:
    Marker(const FieldInfo* fieldInfo, const QString& name);
    virtual ~Marker() = default;

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    /// 1 for the field's "none" marker (no condition, no material), else 0.
    int isNone() const { return m_isNone ? 1 : 0; }
    /// Marks the marker as its field's "none" marker; nothing clears the flag.
    void setNone() { m_isNone = true; }

    const FieldInfo* fieldInfo() const { return m_fieldInfo; }
    QString fieldId() const;

    /// The value of the quantity id.
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: ! id.isEmpty() ..." for an empty
    ///         id, "Failed assertion: m_values.contains(id) ..." for an id the marker lacks
    QSharedPointer<Value> value(const QString& id) const;
    /// The same object as a plain pointer, kept alive by the marker; the same checks.
    const Value* valueNakedPtr(const QString& id) const;
    /// A copy of the table (the values themselves are shared).
    QHash<QString, QSharedPointer<Value>> values() const { return m_values; }

    /// Stores a new shared copy of the value under the id.
    void setValue(const QString& id, const Value& value);
    /// Assigns the value to the existing object of the id (setValue() when there is none).
    void modifyValue(const QString& id, const Value& value);

    /// Evaluates the id's value at the time; false when that fails or the marker lacks the id.
    bool evaluate(const QString& id, double time);
    /// Evaluates every value at time 0; false at the first failure.
    bool evaluateAllVariables();

protected:
    QString m_name;
    bool m_isNone = false;
    const FieldInfo* m_fieldInfo;
    QHash<QString, QSharedPointer<Value>> m_values;
};

/// A boundary condition: a marker of one boundary type of the field's module (empty for the
/// "none" boundary).
class Boundary : public Marker
{
public:
    /// The given values, then, with a type, a default value (the boundary dialog's default) for
    /// every variable of every boundary type of the field's analysis that the map does not give.
    Boundary(const FieldInfo* fieldInfo, const QString& name = QString(),
             const QString& type = QString(), const QMap<QString, Value>& values = {});

    QString type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }

private:
    QString m_type;
};

/// A material.
class Material : public Marker
{
public:
    /// The given values, then, unless the name is "none", a default value (the material dialog's
    /// default) for every material quantity of the field's analysis and "0" for every further
    /// quantity of the module.
    Material(const FieldInfo* fieldInfo, const QString& name = QString(),
             const QMap<QString, Value>& values = {});
};
