#pragma once

#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

class QWidget;

/// A boundary condition of the scene, carried by edges.
class SceneBoundary : public Boundary
{
public:
    /// Values that the map lacks take the defaults of the field's boundary types (see Boundary).
    SceneBoundary(const FieldInfo* fieldInfo, const QString& name = QString(),
                  const QString& type = QString(), const QMap<QString, Value>& values = {});
    ~SceneBoundary() override = default;

    /// Opens the boundary's dialog modally over the parent (SceneDialogs::runMarker).
    /// @return QDialog::Accepted or QDialog::Rejected
    int showDialog(QWidget* parent);
};

/// The field-less "none" boundary that a cleared scene holds.
class SceneBoundaryNone : public SceneBoundary
{
public:
    SceneBoundaryNone();
};

/// A material of the scene, carried by labels.
class SceneMaterial : public Material
{
public:
    /// Values that the map lacks take the defaults of the field's material quantities.
    SceneMaterial(const FieldInfo* fieldInfo, const QString& name = QString(),
                  const QMap<QString, Value>& values = {});
    ~SceneMaterial() override = default;

    /// Opens the material's dialog modally over the parent (SceneDialogs::runMarker).
    /// @return QDialog::Accepted or QDialog::Rejected
    int showDialog(QWidget* parent);
};

/// The field-less "none" material that a cleared scene holds.
class SceneMaterialNone : public SceneMaterial
{
public:
    SceneMaterialNone();
};

Q_DECLARE_METATYPE(SceneBoundary*)
Q_DECLARE_METATYPE(SceneMaterial*)

/// Registers the pointer types under the names "SceneBoundary *" and "SceneMaterial *", so that
/// combo boxes and list widgets carry markers as item data. Safe to call more than once.
void registerSceneMarkerMetaTypes();

/// A list of markers in insertion order. The scene's own lists own their markers (remove,
/// removeFieldMarkers and clear delete them); lists made by filter() only refer to them.
/// Destroying a list deletes nothing.
template <typename T> class MarkerContainer
{
public:
    virtual ~MarkerContainer() = default;

    /// Appends the marker; no duplicate check.
    virtual void add(T* marker) { m_data.append(marker); }
    /// Takes the first occurrence out of the list and deletes the marker (also when it was not
    /// listed). Callers detach it from the scene's items first.
    void remove(T* marker)
    {
        m_data.removeOne(marker);
        delete marker;
    }
    bool contains(T* marker) const { return m_data.contains(marker); }

    /// The first marker of that exact name, or null.
    T* get(const QString& name) const
    {
        for (T* marker : m_data)
            if (marker->name() == name)
                return marker;
        return nullptr;
    }

    /// The markers of the field, in list order; field-less markers never match, nor does a null
    /// field. The result owns nothing.
    MarkerContainer<T> filter(const FieldInfo* field) const
    {
        return field ? filter(field->fieldId()) : MarkerContainer<T>();
    }
    MarkerContainer<T> filter(const QString& fieldId) const
    {
        MarkerContainer<T> result;
        for (T* marker : m_data)
            if (marker->fieldInfo() && marker->fieldId() == fieldId)
                result.m_data.append(marker);
        return result;
    }

    QList<T*> items() const { return m_data; }
    T* at(int index) const { return m_data.at(index); }
    int count() const { return m_data.count(); }
    bool isEmpty() const { return m_data.isEmpty(); }

    /// Evaluates every marker's values in list order; false at the first marker that fails (the
    /// rest are left alone).
    bool evaluateAllVariables()
    {
        for (T* marker : m_data)
            if (!marker->evaluateAllVariables())
                return false;
        return true;
    }

    /// Takes out and deletes every marker of the field.
    void removeFieldMarkers(const FieldInfo* field)
    {
        for (int i = m_data.count() - 1; i >= 0; --i)
            if (m_data.at(i)->fieldInfo() == field)
                delete m_data.takeAt(i);
    }

    /// Deletes every marker and empties the list.
    void clear()
    {
        qDeleteAll(m_data);
        m_data.clear();
    }

protected:
    QList<T*> m_data;
};

/// The scene's boundaries, and the process-wide "none" boundary of every field.
class SceneBoundaryContainer : public MarkerContainer<SceneBoundary>
{
public:
    /// The field's "none" boundary: made on the first call for the field (name "none", no type,
    /// flagged as none), the same object afterwards. The registry owns it; it is never listed.
    static SceneBoundary* noneMarker(const FieldInfo* field);
    /// Deletes the "none" boundary and the boundaries of every field that has left the problem.
    void doFieldsChanged();
};

/// The scene's materials, and the process-wide "none" material of every field.
class SceneMaterialContainer : public MarkerContainer<SceneMaterial>
{
public:
    /// The field's "none" material, as SceneBoundaryContainer::noneMarker.
    static SceneMaterial* noneMarker(const FieldInfo* field);
    /// Deletes the "none" material and the materials of every field that has left the problem.
    void doFieldsChanged();
};

/// The field's "none" marker of the kind M (SceneBoundary or SceneMaterial).
template <typename M> M* sceneNoneMarker(const FieldInfo* field);
template <> inline SceneBoundary* sceneNoneMarker<SceneBoundary>(const FieldInfo* field)
{
    return SceneBoundaryContainer::noneMarker(field);
}
template <> inline SceneMaterial* sceneNoneMarker<SceneMaterial>(const FieldInfo* field)
{
    return SceneMaterialContainer::noneMarker(field);
}
