// Scene objects and their lists, the per-field markers of edges and labels, the "none" markers
// of the fields, the scene's marker lists and the frame of the object dialogs.
#include "app_environment.h"
#include "common/exceptions.h"
#include "plugin_data_folder.h"
#include "scenebasic.h"
#include "scenemarker.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Stand-ins for edges and labels that count their deletions.
int deletedItems = 0;

struct Edge : MarkedSceneBasic<SceneBoundary> {
    ~Edge() override { ++deletedItems; }
    int showDialog(QWidget*, bool) override { return 0; }
};

struct Label : MarkedSceneBasic<SceneMaterial> {
    int showDialog(QWidget*, bool) override { return 0; }
};

using EdgeContainer = MarkedSceneBasicContainer<SceneBoundary, Edge>;
using LabelContainer = MarkedSceneBasicContainer<SceneMaterial, Label>;

// A problem with the fields "poisson" and "second" (the test plug-in under a second id), and the
// scene's two marker lists. The fields leave the problem at the end, which also empties the
// "none" registries.
class SceneMarkersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile module(QStringLiteral(ZARVO_TEST_DATA "/plugin/poisson.xml"));
        ASSERT_TRUE(module.open(QIODevice::ReadOnly));
        data.writeModule("second", module.readAll());
        ASSERT_TRUE(QFile::copy(ZARVO_TEST_PLUGIN,
                                data.librariesFolder() + "/libzarvo2d_plugin_second.so"));

        poisson = new FieldInfo("poisson", data.path());
        second = new FieldInfo("second", data.path());
        Zarvo2D::problem()->addField(poisson);
        Zarvo2D::problem()->addField(second);
    }

    void TearDown() override
    {
        edges.clear();
        labels.clear();
        removeField(poisson);
        removeField(second);
        boundaries.clear();
        materials.clear();
    }

    // What the problem and the scene do when a field goes: the objects' entries first, then
    // the markers of the field and its "none" markers.
    void removeField(FieldInfo*& field)
    {
        if (!field)
            return;
        Zarvo2D::problem()->removeField(field);
        edges.doFieldsChanged();
        labels.doFieldsChanged();
        boundaries.doFieldsChanged();
        materials.doFieldsChanged();
        delete field;
        field = nullptr;
    }

    PluginDataFolder data;
    FieldInfo* poisson = nullptr;
    FieldInfo* second = nullptr;
    EdgeContainer edges;
    LabelContainer labels;
    SceneBoundaryContainer boundaries;
    SceneMaterialContainer materials;
};

TEST_F(SceneMarkersTest, NoneMarkersAreOnePerFieldAndKind)
{
    SceneBoundary* none = SceneBoundaryContainer::noneMarker(poisson);
    EXPECT_EQ(SceneBoundaryContainer::noneMarker(poisson), none);
    EXPECT_EQ(none->name(), "none");
    EXPECT_EQ(none->isNone(), 1);
    EXPECT_EQ(none->fieldInfo(), poisson);
    EXPECT_TRUE(none->type().isEmpty());
    EXPECT_NE(SceneBoundaryContainer::noneMarker(second), none);

    SceneMaterial* noneMaterial = SceneMaterialContainer::noneMarker(poisson);
    EXPECT_EQ(SceneMaterialContainer::noneMarker(poisson), noneMaterial);
    EXPECT_EQ(noneMaterial->isNone(), 1);
    EXPECT_EQ(noneMaterial->fieldId(), "poisson");

    // Widgets carry markers and objects as item data under these names.
    registerSceneMarkerMetaTypes();
    EXPECT_EQ(QMetaType::type("SceneBoundary *"), qMetaTypeId<SceneBoundary*>());
    EXPECT_EQ(QMetaType::type("SceneMaterial *"), qMetaTypeId<SceneMaterial*>());
    Label label;
    const QVariant variant = label.variant();
    EXPECT_STREQ(variant.typeName(), "SceneBasic*");
    EXPECT_EQ(variant.value<SceneBasic*>(), &label);
}

TEST_F(SceneMarkersTest, EveryObjectHasAnEntryPerField)
{
    auto* edge = new Edge();
    edges.add(edge);
    EXPECT_FALSE(edge->hasMarker(poisson));

    edges.doFieldsChanged();
    EXPECT_EQ(edge->marker(poisson), SceneBoundaryContainer::noneMarker(poisson));
    EXPECT_EQ(edge->marker(QString("second")), SceneBoundaryContainer::noneMarker(second));
    EXPECT_EQ(edge->markersCount(), 0);
    EXPECT_EQ(edge->markersKeys(),
              (QMap<QString, QString>{{"poisson", "none"}, {"second", "none"}}));

    auto* wall = new SceneBoundary(poisson, "wall", "poisson_potential");
    boundaries.add(wall);
    edges.addMarkerToAll(wall);
    EXPECT_EQ(edge->marker(poisson), wall);
    EXPECT_TRUE(edge->hasMarker(wall));
    EXPECT_EQ(edge->markersCount(), 1);
    EXPECT_EQ(edge->markersKeys(),
              (QMap<QString, QString>{{"poisson", "wall"}, {"second", "none"}}));

    // Deleting a marker: the objects fall back to the field's "none" marker first.
    edges.removeMarkerFromAll(wall);
    boundaries.remove(wall);
    EXPECT_EQ(edge->marker(poisson), SceneBoundaryContainer::noneMarker(poisson));
    EXPECT_TRUE(edge->hasMarker(poisson));
    EXPECT_EQ(edge->markersCount(), 0);
    EXPECT_TRUE(boundaries.isEmpty());

    // Without an entry the lookup fails the internal check, and asking adds no entry.
    edges.removeFieldMarkers(poisson);
    EXPECT_FALSE(edge->hasMarker(poisson));
    try {
        edge->marker(poisson);
        ADD_FAILURE() << "no exception";
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Failed assertion: m_markers.contains(field)"),
                  std::string::npos)
            << e.what();
    }
    auto* other = new SceneBoundary(poisson, "other");
    boundaries.add(other);
    EXPECT_FALSE(edge->hasMarker(other));
    EXPECT_FALSE(edge->hasMarker(poisson));

    edges.addMissingFieldMarkers(poisson);
    EXPECT_EQ(edge->marker(poisson), SceneBoundaryContainer::noneMarker(poisson));
    EXPECT_EQ(edge->markersKeys().size(), 2);
}

TEST_F(SceneMarkersTest, AFieldThatLeavesTakesItsEntriesAndMarkers)
{
    auto* label = new Label();
    labels.add(label);
    labels.doFieldsChanged();
    auto* iron = new SceneMaterial(second, "iron");
    auto* air = new SceneMaterial(poisson, "air");
    materials.add(iron);
    materials.add(air);
    label->addMarker(iron);

    removeField(second);
    EXPECT_EQ(label->markersKeys(), (QMap<QString, QString>{{"poisson", "none"}}));
    ASSERT_EQ(materials.count(), 1);
    EXPECT_EQ(materials.at(0), air);

    // A field that comes later gets a fresh "none" marker on every object.
    second = new FieldInfo("second", data.path());
    Zarvo2D::problem()->addField(second);
    labels.doFieldsChanged();
    SceneMaterial* none = label->marker(second);
    EXPECT_EQ(none, SceneMaterialContainer::noneMarker(second));
    EXPECT_EQ(none->isNone(), 1);
    EXPECT_EQ(none->fieldInfo(), second);
}

TEST_F(SceneMarkersTest, MarkerListsFindByFieldAndName)
{
    auto* fieldless = new SceneBoundaryNone();
    auto* wall = new SceneBoundary(poisson, "wall");
    auto* secondWall = new SceneBoundary(second, "wall");
    auto* inlet = new SceneBoundary(second, "inlet");
    for (SceneBoundary* boundary :
         {static_cast<SceneBoundary*>(fieldless), wall, secondWall, inlet})
        boundaries.add(boundary);

    EXPECT_EQ(fieldless->fieldInfo(), nullptr);
    EXPECT_EQ(fieldless->name(), "none");
    EXPECT_EQ(boundaries.get("wall"), wall);
    EXPECT_EQ(boundaries.get("Wall"), nullptr);
    EXPECT_EQ(boundaries.filter(second).get("wall"), secondWall);
    EXPECT_EQ(boundaries.filter(QString("second")).items(),
              (QList<SceneBoundary*>{secondWall, inlet}));
    EXPECT_TRUE(boundaries.filter(nullptr).isEmpty());

    // The field-less "none" marker belongs to no field.
    SceneBoundaryContainer onlyNone;
    onlyNone.add(new SceneBoundaryNone());
    EXPECT_TRUE(onlyNone.filter(poisson).isEmpty());
    onlyNone.clear();

    boundaries.removeFieldMarkers(second);
    EXPECT_EQ(boundaries.items(), (QList<SceneBoundary*>{fieldless, wall}));
}

TEST_F(SceneMarkersTest, EvaluationStopsAtTheFirstFailingMarker)
{
    auto* good = new SceneMaterial(poisson, "good", {{"poisson_rho", Value(QString("1"))}});
    auto* bad = new SceneMaterial(poisson, "bad", {{"poisson_rho", Value(QString("1"))}});
    auto* later = new SceneMaterial(poisson, "later", {{"poisson_rho", Value(QString("2"))}});
    for (SceneMaterial* material : {good, bad, later})
        materials.add(material);
    EXPECT_TRUE(materials.evaluateAllVariables());
    EXPECT_TRUE(MarkerContainer<SceneMaterial>().evaluateAllVariables());

    // The last marker depends on time: evaluated at time 0 it would give 0, not 6.
    bad->value("poisson_rho")->setText("1 +");
    later->value("poisson_rho")->setText("time*2");
    ASSERT_TRUE(later->value("poisson_rho")->evaluateAtTime(3.0));
    EXPECT_FALSE(materials.evaluateAllVariables());
    EXPECT_EQ(later->value("poisson_rho")->number(), 6.0);
    EXPECT_EQ(good->value("poisson_rho")->number(), 1.0);
}

TEST_F(SceneMarkersTest, ObjectListsReferToTheirObjects)
{
    deletedItems = 0;
    auto* first = new Edge();
    auto* repeated = new Edge();
    EXPECT_TRUE(edges.add(first));
    EXPECT_TRUE(edges.add(repeated));
    EXPECT_TRUE(edges.add(repeated));
    EXPECT_EQ(edges.count(), 3);
    EXPECT_TRUE(edges.remove(repeated));
    EXPECT_EQ(edges.items(), (QList<Edge*>{first, repeated}));
    Edge outside;
    EXPECT_FALSE(edges.remove(&outside));
    EXPECT_EQ(edges.length(), 2);
    edges.doFieldsChanged();

    // Nothing selected: the query is empty and assigning through it changes nothing.
    auto* wall = new SceneBoundary(poisson, "wall");
    boundaries.add(wall);
    EXPECT_TRUE(edges.selected().isEmpty());
    edges.selected().addMarkerToAll(wall);
    EXPECT_TRUE(edges.withMarker(wall).isEmpty());

    repeated->setSelected();
    edges.selected().addMarkerToAll(wall);
    EXPECT_EQ(edges.withMarker(wall).items(), (QList<Edge*>{repeated}));
    edges.setHighlighted(true);
    EXPECT_EQ(edges.highlighted().count(), 2);
    edges.setSelected(false);
    EXPECT_TRUE(edges.selected().isEmpty());

    // Copies keep the flags and the entries.
    const Edge copy(*repeated);
    EXPECT_TRUE(copy.isHighlighted());
    EXPECT_EQ(copy.marker(poisson), wall);

    // The markers in use reach a list once each, "none" markers included (in the order of the
    // fields' addresses, which the test leaves open).
    MarkerContainer<SceneBoundary> used;
    first->putMarkersToList(&used);
    repeated->putMarkersToList(&used);
    const QList<SceneBoundary*> items = used.items();
    EXPECT_EQ(items.size(), 3);
    EXPECT_EQ(QSet<SceneBoundary*>(items.begin(), items.end()),
              (QSet<SceneBoundary*>{SceneBoundaryContainer::noneMarker(poisson),
                                    SceneBoundaryContainer::noneMarker(second), wall}));

    // Query results and destroyed lists delete nothing; clear() deletes every object.
    {
        const EdgeContainer view = edges.highlighted();
    }
    EXPECT_EQ(deletedItems, 0);
    edges.clear();
    EXPECT_EQ(deletedItems, 2);
    EXPECT_TRUE(edges.isEmpty());
}

// A dialog whose saving succeeds when told to.
class TestDialog : public SceneBasicDialog
{
public:
    TestDialog(bool saves) : SceneBasicDialog(nullptr, true), m_saves(saves) { createControls(); }

    QDialogButtonBox* buttons() const { return buttonBox; }
    int saves = 0;

protected:
    QLayout* createContent() override { return new QFormLayout(); }
    bool load() override { return true; }
    bool save() override
    {
        ++saves;
        return m_saves;
    }

private:
    bool m_saves;
};

TEST(SceneBasicDialog, OkFollowsEvaluationAndClosesOnlyWhenSaved)
{
    for (const bool saves : {false, true}) {
        auto dialog = std::make_unique<TestDialog>(saves);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
        dialog->show();
        QPushButton* ok = dialog->buttons()->button(QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(dialog->buttons()->button(QDialogButtonBox::Cancel), nullptr);

        dialog->evaluated(true);
        EXPECT_FALSE(ok->isEnabled());
        dialog->evaluated(false);
        EXPECT_TRUE(ok->isEnabled());

        ok->click();
        EXPECT_EQ(dialog->saves, 1);
        EXPECT_EQ(dialog->isVisible(), !saves);
        EXPECT_EQ(dialog->result(), saves ? QDialog::Accepted : QDialog::Rejected);
    }

    TestDialog cancelled(true);
    cancelled.setAttribute(Qt::WA_DeleteOnClose, false);
    cancelled.show();
    cancelled.buttons()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(cancelled.saves, 0);
    EXPECT_FALSE(cancelled.isVisible());
}

TEST(SceneBasicDialog, DeletesItselfWhenClosed)
{
    QPointer<TestDialog> dialog = new TestDialog(true);
    dialog->show();
    dialog->buttons()->button(QDialogButtonBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
