#pragma once

#include "common/exceptions.h"
#include "scenemarker.h"
#include "util/global.h"
#include "vosmek2d/problem.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>

class NumberInputsGate;
class QDialogButtonBox;
class QLayout;
class QVBoxLayout;
class QWidget;

/// An object of the scene (node, edge, label): selected and highlighted flags, and its own
/// editing dialog. Copies take both flags.
class SceneBasic
{
public:
    SceneBasic() = default;
    SceneBasic(const SceneBasic&) = default;
    SceneBasic& operator=(const SceneBasic&) = default;
    virtual ~SceneBasic() = default;

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected = true) { m_selected = selected; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted = true) { m_highlighted = highlighted; }

    /// The object as a SceneBasic pointer under the meta type "SceneBasic *", for the item data
    /// of tree and list widgets.
    QVariant variant();

    /// Opens the object's dialog modally and returns its result.
    virtual int showDialog(QWidget* parent, bool isNew = false) = 0;

private:
    bool m_selected = false;
    bool m_highlighted = false;
};

Q_DECLARE_METATYPE(SceneBasic*)

/// Where the scene's objects and markers run their editing dialogs. The runners open the dialog
/// modally and return its result (QDialog::Accepted or QDialog::Rejected); without a runner a
/// dialog counts as rejected. Tests install runners that answer at once, so nothing blocks.
class SceneDialogs
{
public:
    using ObjectRunner = std::function<int(SceneBasic* object, QWidget* parent, bool isNew)>;
    using MarkerRunner = std::function<int(Marker* marker, QWidget* parent)>;

    static void setObjectRunner(ObjectRunner runner);
    static void setMarkerRunner(MarkerRunner runner);

    static int runObject(SceneBasic* object, QWidget* parent, bool isNew);
    static int runMarker(Marker* marker, QWidget* parent);

    /// Installs the application's runners: the dialogs of nodes, edges and labels, of boundary
    /// conditions and of materials, each run through runModalDialog(). A marker whose dialog
    /// cannot be built (a field-less marker, or a boundary type the field lacks) gets a message
    /// box instead and counts as rejected. The main window calls this once.
    static void installEditingDialogs();

    /// Open, through runModalDialog(), the dialog that gives the scene's selected edges their
    /// boundary conditions, or the selected labels their materials, per field.
    /// @return the dialog's result
    static int runEdgeSelectionDialog(QWidget* parent);
    static int runLabelSelectionDialog(QWidget* parent);
};

/// A scene object with one marker per field of the problem (M is SceneBoundary for edges,
/// SceneMaterial for labels). After every scene operation there is an entry for each field,
/// the field's "none" marker where nothing is assigned. The markers belong to the scene's marker
/// lists or to the "none" registry, never to the object.
template <typename M> class MarkedSceneBasic : public SceneBasic
{
public:
    /// The marker of the field.
    /// @throws Vosmek::Exceptions::Exception (failed assertion) when the object has no entry, or a
    ///         null one, for the field
    M* marker(const FieldInfo* field) const
    {
        VOSMEK_ASSERT(m_markers.contains(field));
        M* marker = m_markers.value(field);
        VOSMEK_ASSERT(marker);
        return marker;
    }
    /// The marker of the problem's field of that id; the same checks.
    M* marker(const QString& fieldId) const
    {
        return marker(Zarvo2D::problem()->fieldInfo(fieldId));
    }

    /// Makes the marker the entry of its field, replacing what was there.
    void addMarker(M* marker) { m_markers.insert(marker->fieldInfo(), marker); }

    /// Removes the field's entry altogether.
    void removeMarker(const FieldInfo* field) { m_markers.remove(field); }
    void removeMarker(const QString& fieldId)
    {
        removeMarker(static_cast<const FieldInfo*>(Zarvo2D::problem()->fieldInfo(fieldId)));
    }
    /// Every entry holding this marker falls back to its field's "none" marker.
    void removeMarker(M* marker)
    {
        for (auto it = m_markers.begin(); it != m_markers.end(); ++it)
            if (it.value() == marker)
                it.value() = sceneNoneMarker<M>(marker->fieldInfo());
    }

    /// Whether the object has an entry for the field (a "none" marker counts).
    bool hasMarker(const FieldInfo* field) const { return m_markers.contains(field); }
    /// Whether the entry of the marker's field is this marker; adds no entry.
    bool hasMarker(M* marker) const
    {
        const auto it = m_markers.constFind(marker->fieldInfo());
        return it != m_markers.constEnd() && it.value() == marker;
    }

    /// The number of fields for which the object has a real marker (not the "none" one).
    int markersCount() const
    {
        int count = 0;
        for (auto it = m_markers.cbegin(); it != m_markers.cend(); ++it)
            if (it.value() != sceneNoneMarker<M>(it.key()))
                ++count;
        return count;
    }

    /// Field id to marker name for every entry, "none" markers included.
    QMap<QString, QString> markersKeys() const
    {
        QMap<QString, QString> keys;
        for (M* marker : m_markers)
            keys.insert(marker->fieldId(), marker->name());
        return keys;
    }

    /// Adds each of the object's markers that the list lacks, in the order of the entries.
    void putMarkersToList(MarkerContainer<M>* list) const
    {
        for (M* marker : m_markers)
            if (!list->contains(marker))
                list->add(marker);
    }

    /// Brings the entries in line with the problem's fields: entries of fields that have left are
    /// dropped (compared by pointer, never read: the field may be gone), every field without an
    /// entry gets its "none" marker.
    void doFieldsChanged()
    {
        const QMap<QString, FieldInfo*> fields = Zarvo2D::problem()->fieldInfos();
        const QList<FieldInfo*> current = fields.values();
        for (auto it = m_markers.begin(); it != m_markers.end();) {
            if (current.contains(const_cast<FieldInfo*>(it.key())))
                ++it;
            else
                it = m_markers.erase(it);
        }
        for (const FieldInfo* field : current)
            if (!m_markers.contains(field))
                m_markers.insert(field, sceneNoneMarker<M>(field));
    }

protected:
    QMap<const FieldInfo*, M*> m_markers;
};

/// A list of scene objects in insertion order. The scene's lists own their objects (clear()
/// deletes them); lists made by the queries only refer to them. Destroying a list deletes
/// nothing.
template <typename T> class SceneBasicContainer
{
public:
    virtual ~SceneBasicContainer() = default;

    /// Appends the object; no duplicate check. Always true.
    virtual bool add(T* item)
    {
        m_removed.removeAll(item);
        m_data.append(item);
        return true;
    }
    /// Takes the first occurrence out of the list; false when not listed. The object is not
    /// deleted: the list keeps it until clear(), so that pointers held by undo commands, cached
    /// check results or views never dangle while the document lives.
    virtual bool remove(T* item)
    {
        if (!m_data.removeOne(item))
            return false;
        if (!m_data.contains(item) && !m_removed.contains(item))
            m_removed.append(item);
        return true;
    }

    QList<T*> items() const { return m_data; }
    T* at(int index) const { return m_data.at(index); }
    int count() const { return m_data.count(); }
    int length() const { return m_data.count(); }
    bool isEmpty() const { return m_data.isEmpty(); }

    /// Deletes every object, those taken out by remove() included, and empties the list.
    void clear()
    {
        qDeleteAll(m_data);
        m_data.clear();
        qDeleteAll(m_removed);
        m_removed.clear();
    }

    void setSelected(bool selected = true)
    {
        for (T* item : m_data)
            item->setSelected(selected);
    }
    void setHighlighted(bool highlighted = true)
    {
        for (T* item : m_data)
            item->setHighlighted(highlighted);
    }

protected:
    QList<T*> m_data;
    // Objects taken out by remove(), deleted by clear().
    QList<T*> m_removed;
};

/// The list of edges (M = SceneBoundary) or labels (M = SceneMaterial), with the operations
/// that reach every object's markers. Queries return lists that refer to the same objects.
template <typename M, typename T> class MarkedSceneBasicContainer : public SceneBasicContainer<T>
{
public:
    MarkedSceneBasicContainer<M, T> selected() const
    {
        return matching([](T* item) { return item->isSelected(); });
    }
    MarkedSceneBasicContainer<M, T> highlighted() const
    {
        return matching([](T* item) { return item->isHighlighted(); });
    }
    /// The objects whose entry for the marker's field is this marker.
    MarkedSceneBasicContainer<M, T> withMarker(M* marker) const
    {
        return matching([marker](T* item) { return item->hasMarker(marker); });
    }

    void addMarkerToAll(M* marker)
    {
        for (T* item : this->m_data)
            item->addMarker(marker);
    }
    void removeMarkerFromAll(M* marker)
    {
        for (T* item : this->m_data)
            item->removeMarker(marker);
    }
    /// Removes every object's entry of the field.
    void removeFieldMarkers(const FieldInfo* field)
    {
        for (T* item : this->m_data)
            item->removeMarker(field);
    }
    /// Gives the field's "none" marker to every object without an entry for the field.
    void addMissingFieldMarkers(const FieldInfo* field)
    {
        for (T* item : this->m_data)
            if (!item->hasMarker(field))
                item->addMarker(sceneNoneMarker<M>(field));
    }
    void doFieldsChanged()
    {
        for (T* item : this->m_data)
            item->doFieldsChanged();
    }

private:
    template <typename Predicate>
    MarkedSceneBasicContainer<M, T> matching(Predicate predicate) const
    {
        MarkedSceneBasicContainer<M, T> result;
        for (T* item : this->m_data)
            if (predicate(item))
                result.m_data.append(item);
        return result;
    }
};

/// The frame of the node, edge and label dialogs: the subclass's content above an OK/Cancel box.
/// OK saves and closes only when saving succeeds. The dialog deletes itself when closed.
///
/// A subclass constructor sets m_object, the icon and the title, then calls createControls() and
/// load().
class SceneBasicDialog : public QDialog
{
    Q_OBJECT

public:
    SceneBasicDialog(QWidget* parent, bool isNew = false);

protected:
    bool m_isNew;
    SceneBasic* m_object = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QVBoxLayout* layout;

    /// Builds the button box and puts the content, a stretch and the buttons in the layout.
    void createControls();

    virtual QLayout* createContent() = 0;
    /// Copies the object's values into the controls.
    virtual bool load() = 0;
    /// Checks the controls and writes them back; false keeps the dialog open.
    virtual bool save() = 0;

    /// Records whether one input of the dialog (a check of the dialog's own) holds an error; OK is
    /// enabled exactly while none does and every number input holds an accepted number.
    void setInputError(const QObject* input, bool isError);

public slots:
    /// Enables OK exactly when isError is false.
    void evaluated(bool isError);
    void doAccept();
    void doReject();

private:
    QSet<const QObject*> m_inputErrors;
    NumberInputsGate* m_numberInputs = nullptr;
};
