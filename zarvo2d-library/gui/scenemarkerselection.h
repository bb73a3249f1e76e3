#pragma once

#include "scenebasic.h"
#include "scenemarker.h"

#include <QComboBox>
#include <QMap>
#include <QVariant>

class FieldInfo;
class QDialog;
class QDialogButtonBox;

/// What the edge and label selection dialogs share: one combo box of markers per field of the
/// problem, showing the marker all the objects share, or no choice where they differ.
namespace SceneMarkerSelection
{

/// Lays @p dialog out: a group box titled @p title with one combo box per field (kept in
/// @p combos), then the OK and Cancel buttons, which the caller connects.
QDialogButtonBox* layOut(QDialog* dialog, const QString& title,
                         QMap<FieldInfo*, QComboBox*>& combos);

/// Fills each field's combo box with the field's "none" marker and @p markersOf(field), and
/// selects the marker that all @p objects share (no selection where they differ).
template <typename M, typename T, typename MarkersOf>
void load(const QMap<FieldInfo*, QComboBox*>& combos,
          const MarkedSceneBasicContainer<M, T>& objects, MarkersOf markersOf)
{
    for (auto it = combos.cbegin(); it != combos.cend(); ++it) {
        FieldInfo* field = it.key();
        QComboBox* combo = it.value();
        combo->clear();
        M* none = sceneNoneMarker<M>(field);
        combo->addItem(none->name(), QVariant::fromValue(none));
        for (M* marker : markersOf(field))
            combo->addItem(marker->name(), QVariant::fromValue(marker));

        bool same = !objects.isEmpty();
        M* first = same ? objects.at(0)->marker(field) : nullptr;
        for (T* object : objects.items())
            same = same && object->marker(field) == first;
        combo->setCurrentIndex(same ? combo->findData(QVariant::fromValue(first)) : -1);
    }
}

/// Gives every object the marker chosen in each field's combo box; a field with no choice keeps
/// the objects' own markers.
template <typename M, typename T>
void save(const QMap<FieldInfo*, QComboBox*>& combos,
          const MarkedSceneBasicContainer<M, T>& objects)
{
    for (T* object : objects.items())
        for (auto it = combos.cbegin(); it != combos.cend(); ++it)
            if (it.value()->currentIndex() != -1)
                if (auto* marker = it.value()->currentData().template value<M*>())
                    object->addMarker(marker);
}

} // namespace SceneMarkerSelection
