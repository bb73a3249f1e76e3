#include "scenemarker.h"

#include "scenebasic.h"
#include "util/global.h"
#include "vosmek2d/problem.h"

namespace
{

// The "none" markers of the fields, owned here. Read and written without a lock, like the rest
// of the scene: only the GUI thread or a script's thread edits.
template <typename M> QMap<const FieldInfo*, M*>& noneRegistry()
{
    static QMap<const FieldInfo*, M*> registry;
    return registry;
}

template <typename M> M* makeNone(const FieldInfo* field);

template <> SceneBoundary* makeNone<SceneBoundary>(const FieldInfo* field)
{
    return new SceneBoundary(field, "none", QString());
}

template <> SceneMaterial* makeNone<SceneMaterial>(const FieldInfo* field)
{
    return new SceneMaterial(field, "none");
}

template <typename M> M* noneMarkerOf(const FieldInfo* field)
{
    QMap<const FieldInfo*, M*>& registry = noneRegistry<M>();
    M* none = registry.value(field);
    if (!none) {
        none = makeNone<M>(field);
        none->setNone();
        registry.insert(field, none);
    }
    return none;
}

// Drops the "none" markers and the listed markers of the fields that have left the problem. The
// fields are compared by pointer only: a field that has gone may already be deleted.
template <typename M> void dropVanishedFields(MarkerContainer<M>& container)
{
    const QList<FieldInfo*> current = Zarvo2D::problem()->fieldInfos().values();
    QMap<const FieldInfo*, M*>& registry = noneRegistry<M>();
    for (const FieldInfo* field : registry.keys())
        if (!current.contains(const_cast<FieldInfo*>(field)))
            delete registry.take(field);
    // Each list is cleaned on its own: another list may have emptied the registry already.
    QList<const FieldInfo*> vanished;
    for (const M* marker : container.items()) {
        const FieldInfo* field = marker->fieldInfo();
        if (field && !current.contains(const_cast<FieldInfo*>(field)) && !vanished.contains(field))
            vanished.append(field);
    }
    for (const FieldInfo* field : vanished)
        container.removeFieldMarkers(field);
}

} // namespace

SceneBoundary::SceneBoundary(const FieldInfo* fieldInfo, const QString& name, const QString& type,
                             const QMap<QString, Value>& values)
    : Boundary(fieldInfo, name, type, values)
{
}

int SceneBoundary::showDialog(QWidget* parent)
{
    return SceneDialogs::runMarker(this, parent);
}

SceneBoundaryNone::SceneBoundaryNone() : SceneBoundary(nullptr, "none") {}

SceneMaterial::SceneMaterial(const FieldInfo* fieldInfo, const QString& name,
                             const QMap<QString, Value>& values)
    : Material(fieldInfo, name, values)
{
}

int SceneMaterial::showDialog(QWidget* parent)
{
    return SceneDialogs::runMarker(this, parent);
}

SceneMaterialNone::SceneMaterialNone() : SceneMaterial(nullptr, "none") {}

void registerSceneMarkerMetaTypes()
{
    qRegisterMetaType<SceneBoundary*>("SceneBoundary *");
    qRegisterMetaType<SceneMaterial*>("SceneMaterial *");
}

SceneBoundary* SceneBoundaryContainer::noneMarker(const FieldInfo* field)
{
    return noneMarkerOf<SceneBoundary>(field);
}

void SceneBoundaryContainer::doFieldsChanged()
{
    dropVanishedFields<SceneBoundary>(*this);
}

SceneMaterial* SceneMaterialContainer::noneMarker(const FieldInfo* field)
{
    return noneMarkerOf<SceneMaterial>(field);
}

void SceneMaterialContainer::doFieldsChanged()
{
    dropVanishedFields<SceneMaterial>(*this);
}
