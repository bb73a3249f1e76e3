// The material browser: the tree (names ignoring case, only ".mat", "Custom materials" last),
// the page of a material (constants, table and function points, select links), the property
// links that hand points and a constant to the caller, and new and deleted custom materials.
#include "app_environment.h"
#include "gui/htmlpanel.h"
#include "gui/materialbrowserdialog.h"
#include "gui/materialeditdialog.h"
#include "gui/modaldialog.h"
#include "template_dictionary_dump.h"
#include "util/util.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QUrlQuery>
#include <ctemplate/template.h>
#include <gtest/gtest.h>

namespace
{

// The root element is left open here; material() adds the content and the closing tag.
const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<material:material xmlns:material=\"XMLMaterial\">";

// Missing parent folders are created first, so a test can write straight into a subfolder. A
// failed open ends only this helper: the failure is recorded, but the calling test runs on.
void writeFile(const QString& fileName, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Both arguments go into the XML as they are, so callers must pass text that is already escaped.
QByteArray material(const QByteArray& name, const QByteArray& properties)
{
    return header + "<material:general name=\"" + name + "\" description=\"About " + name +
           "\"/><material:properties>" + properties + "</material:properties></material:material>";
}

// The short name is escaped markup and reads back as an italic k. The kind is "table" whatever the
// content is, so a property with a function inside carries it too, and the page test still expects
// that function to be sampled.
QByteArray property(const QByteArray& name, const QByteArray& content)
{
    return "<material:property name=\"" + name +
           "\" shortname=\"&lt;i&gt;k&lt;/i&gt;\" unit=\"W/m.K\" source=\"src\" "
           "nonlinearity_kind=\"table\" independent_shortname=\"T\" independent_unit=\"K\">" +
           content + "</material:property>";
}

QString customFolder()
{
    return userDataDir() + "/materials";
}

// Every test starts with an empty folder of custom materials and leaves none behind, so the tree
// contents depend only on the files the test itself writes.
class MaterialBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(customFolder()).removeRecursively();
        QDir().mkpath(customFolder());
    }
    void TearDown() override
    {
        // The runner outlives a test, and some tests register a reference to a local object.
        // Resetting it here keeps a later test from calling into an object that is gone.
        setModalDialogRunner({});
        QDir(customFolder()).removeRecursively();
    }
};

// Takes the direct children only, in the order the tree shows them, so a comparison checks the
// sorting as well.
QStringList texts(QTreeWidgetItem* parent)
{
    QStringList list;
    for (int i = 0; i < parent->childCount(); ++i)
        list.append(parent->child(i)->text(0));
    return list;
}

TEST_F(MaterialBrowserTest, TheTreeListsMatFilesByNameAndCustomMaterialsLast)
{
    // The names are picked to separate the rules: upper and lower case for the sorting, an upper
    // case extension and a text file that must not appear, a name with a dot, and a subfolder.
    writeFile(customFolder() + "/zinc.mat", material("Zinc", ""));
    writeFile(customFolder() + "/Brass.mat", material("Brass", ""));
    writeFile(customFolder() + "/steel.MAT", material("Steel", ""));
    writeFile(customFolder() + "/a.b.mat", material("AB", ""));
    writeFile(customFolder() + "/notes.txt", "text");
    writeFile(customFolder() + "/Alloys/bronze.mat", material("Bronze", ""));

    MaterialBrowserDialog dialog;
    QTreeWidgetItem* root = dialog.tree()->invisibleRootItem();
    // Without at least one child the index of the last one would be -1, so the test has to stop
    // here.
    ASSERT_GE(root->childCount(), 1);
    QTreeWidgetItem* custom = root->child(root->childCount() - 1);
    EXPECT_EQ(custom->text(0), "Custom materials");
    // The label ends at the first dot, so "a.b.mat" shows as "a". The folder is sorted among the
    // files, and "zinc" follows "Brass" because case is ignored.
    EXPECT_EQ(texts(custom), QStringList({"a", "Alloys", "Brass", "zinc"}));
    EXPECT_EQ(texts(custom->child(1)), QStringList({"bronze"}));
    // The item also stores the full path. It is needed because the shortened label "a" no longer
    // tells which file is meant.
    EXPECT_EQ(custom->child(0)->data(0, Qt::UserRole).toString(),
              QDir(customFolder()).absoluteFilePath("a.b.mat"));

    // The system library of the data folder comes first, folders and files by file name ("a b.mat"
    // before "a.mat").
    QStringList system = texts(root);
    // The custom folder was checked above and is taken off so that only the system folders are
    // compared.
    system.removeLast();
    EXPECT_EQ(system,
              QStringList({"Electrical steels", "Ferrites", "Gases", "Insulators", "Liquids",
                           "Metals", "Permanent magnets", "Soils", "Structural steels"}));
    // Index 5 is "Metals" in the list just checked.
    EXPECT_EQ(texts(root->child(5)),
              QStringList({"Aluminium alloy 6061-T6", "Aluminium", "Brass CuZn37", "Copper",
                           "Silver", "Stainless steel 304", "Titanium"}));

    // A folder leaves the page empty and the buttons disabled; a writable material enables them.
    dialog.tree()->setCurrentItem(custom);
    EXPECT_FALSE(dialog.editButton()->isEnabled());
    EXPECT_TRUE(dialog.selectedFilename().isEmpty());
    // Index 3 is "zinc", a file in the custom folder; index 1 would be the subfolder.
    dialog.tree()->setCurrentItem(custom->child(3));
    EXPECT_TRUE(dialog.editButton()->isEnabled());
    EXPECT_TRUE(dialog.deleteButton()->isEnabled());
}

TEST_F(MaterialBrowserTest, ThePageListsPropertiesWithTheirPointsAndSelectLinks)
{
    const QString file = customFolder() + "/k.mat";
    // The three properties cover a table with a constant, a function alone and a constant alone.
    // The line breaks in the attributes are written as references, because an XML reader turns
    // plain ones into spaces.
    writeFile(
        file,
        material("K",
                 property("Table", "<material:constant value=\"2.5\"/><material:nonlinearity>"
                                   "<material:table keys=\"0&#10;1&#10;2\" "
                                   "values=\"10&#10;11&#10;12\"/></material:nonlinearity>") +
                     property("Function", "<material:nonlinearity><material:function "
                                          "body=\"def zarvo2d_material(t):&#10;    return t * t\" "
                                          "interval_from=\"0\" interval_to=\"100\"/>"
                                          "</material:nonlinearity>") +
                     property("Constant", "<material:constant value=\"7\"/>")));

    MaterialBrowserDialog dialog;
    // The runner has to be in place before showDialog(), which would otherwise wait for a user. It
    // answers at once, and the dialog is then used to fill the page with select links.
    setModalDialogRunner([](QDialog*) { return static_cast<int>(QDialog::Rejected); });
    dialog.showDialog(true);
    ctemplate::TemplateDictionary dict("info");
    dialog.fillMaterialInfo(&dict, file);
    const TemplateDictionaryDump dump(dict);

    EXPECT_EQ(dump.value("info", "NAME"), "K");
    EXPECT_EQ(dump.value("info", "DESCRIPTION"), "About K");
    ASSERT_EQ(dump.count("info/PROPERTIES_SECTION"), 3);
    // Sections are numbered from 1 in the order of the properties in the file.
    const QString table = "info/PROPERTIES_SECTION#1";
    EXPECT_EQ(dump.value(table, "PROPERTY_LABEL"), "Table");
    EXPECT_EQ(dump.value(table, "PROPERTY_SHORTNAME"), "<i>k</i>");
    EXPECT_EQ(dump.value(table, "PROPERTY_CONSTANT"), "2.5");
    EXPECT_EQ(dump.value(table, "PROPERTY_X"), "0,1,2");
    EXPECT_EQ(dump.value(table, "PROPERTY_Y"), "10,11,12");
    EXPECT_EQ(dump.count(table + "/PROPERTY_SELECTABLE"), 1);
    EXPECT_EQ(dump.count(table + "/PROPERTY_NONLINEAR"), 1);
    // The identifier of the chart is generated, so only its prefix is fixed here. The whole of it
    // must then turn up in the script, which ties the drawing code to its own element.
    const QString chart = dump.value(table, "PROPERTY_CHART");
    EXPECT_TRUE(chart.startsWith("chart_"));
    EXPECT_TRUE(dump.value(table, "PROPERTY_CHART_SCRIPT")
                    .contains("$.plot($(\"#" + chart +
                              "\"), [ { data: [[0, 10], [1, 11], [2, "
                              "12], ], color: \"rgb(61, 61, 251)\""));
    EXPECT_TRUE(dump.value(table, "PROPERTY_CHART_SCRIPT").contains("axisLabel: 'T (K)'"));
    // The chart draws plain text: the short name's markup becomes its text.
    EXPECT_TRUE(dump.value(table, "PROPERTY_CHART_SCRIPT").contains("axisLabel: 'k (W/m.K)'"));

    const QString function = "info/PROPERTIES_SECTION#2";
    const QStringList x = dump.value(function, "PROPERTY_X").split(",");
    ASSERT_EQ(x.count(), MaterialBrowserDialog::functionPoints);
    EXPECT_EQ(x.count(), 200);
    EXPECT_EQ(x.first(), "0");
    EXPECT_EQ(x.last(), "100");
    // The last key is 100 and the function squares it, which gives 10000.
    EXPECT_EQ(dump.value(function, "PROPERTY_Y").split(",").last(), "10000");
    // The entry must be missing altogether, as an empty text would not show that the property has
    // no constant.
    EXPECT_FALSE(dump.has(function, "PROPERTY_CONSTANT"));

    const QString constant = "info/PROPERTIES_SECTION#3";
    EXPECT_EQ(dump.value(constant, "PROPERTY_CONSTANT"), "7");
    // A constant alone has no points and therefore no chart section either.
    EXPECT_FALSE(dump.has(constant, "PROPERTY_X"));
    EXPECT_EQ(dump.count(constant + "/PROPERTY_NONLINEAR"), 0);

    // The page links carry the keys, the values and the constant.
    const QString page = expandTemplate(panelsFolder() + "/material.tpl", dict);
    // The pattern finds the first property link on the page. It belongs to the table, which
    // explains the points 0, 1, 2 and the constant 2.5 expected from the picker.
    const QRegularExpression href("href=\"([^\"]*/property\\?[^\"]*)\"");
    const QRegularExpressionMatch link = href.match(page);
    ASSERT_TRUE(link.hasMatch()) << page.toStdString();
    // Clicked as the page delivers it: the attribute's &amp; stands for &.
    MaterialBrowserDialog picker;
    // The link is resolved against the address of the page, so a relative one becomes a complete
    // file address before the dialog gets it.
    picker.linkClicked(QUrl::fromLocalFile(tempProblemDir() + "/material.html")
                           .resolved(QUrl(link.captured(1).replace("&amp;", "&"))));
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.x(), QList<double>({0, 1, 2}));
    EXPECT_EQ(picker.y(), QList<double>({10, 11, 12}));
    EXPECT_DOUBLE_EQ(picker.constant(), 2.5);
}

TEST_F(MaterialBrowserTest, PropertyLinksGiveThePointsAndTheConstant)
{
    // Each case is one link with the lists and the constant it should give. Lists of different
    // length are cut to the shorter: four keys and two values leave {1, 2} and {5, 6}. An empty
    // list still splits into one empty item, which reads as 0. Items that are not numbers and an
    // empty or missing constant are 0 as well.
    struct Case {
        const char* link;
        QList<double> x;
        QList<double> y;
        double constant;
        bool accepted;
    };
    for (const Case& c :
         {Case{"file:///property?x=0,1,2&y=10,11,12&constant=2.5",
               {0, 1, 2},
               {10, 11, 12},
               2.5,
               true},
          Case{"file:///property?x=&y=&constant=7", {0}, {0}, 7, true},
          Case{"file:///property?x=1,2,3,4&y=5,6&constant=", {1, 2}, {5, 6}, 0, true},
          Case{"file:///property?x=a,2&y=3,b", {0, 2}, {3, 0}, 0, true},
          Case{"https://example.org/property", {}, {}, 0, false},
          Case{"file:///other?x=1&y=2", {}, {}, 0, false}}) {
        MaterialBrowserDialog dialog;
        dialog.linkClicked(QUrl(c.link));
        // The dialog is never shown; the link alone sets its result. A web address and a file link
        // with another path must leave it unaccepted.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.link;
        if (!c.accepted)
            continue;
        EXPECT_EQ(dialog.x(), c.x) << c.link;
        EXPECT_EQ(dialog.y(), c.y) << c.link;
        EXPECT_DOUBLE_EQ(dialog.constant(), c.constant) << c.link;
    }
}

// Answers the name dialog with the text and counts the other dialogs.
struct Answers {
    QString name;
    int warnings = 0;
    int editors = 0;
    // The reply to question boxes; warnings are acknowledged whatever it says.
    bool yes = true;
    QString lastText;

    // Takes the place of running the dialog: it is given the dialog that would be shown and
    // returns the result a user would have caused. The type of the dialog decides the answer.
    int operator()(QDialog* dialog)
    {
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            // The text is set before accepting, so the caller reads it as if it had been typed.
            input->setTextValue(name);
            return QDialog::Accepted;
        }
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            lastText = box->text();
            // Warnings and questions are both message boxes, and the icon tells them apart. The
            // text is stored before this test and so is available for either.
            if (box->icon() == QMessageBox::Warning) {
                warnings++;
                return QMessageBox::Ok;
            }
            return yes ? QMessageBox::Yes : QMessageBox::No;
        }
        if (qobject_cast<MaterialEditDialog*>(dialog)) {
            // Closing the editor without accepting leaves the new file as it was created, which
            // lets a test check its first content.
            editors++;
            return QDialog::Rejected;
        }
        return QDialog::Rejected;
    }
};

TEST_F(MaterialBrowserTest, NewMaterialsAreCreatedSelectedAndEdited)
{
    MaterialBrowserDialog dialog;
    Answers answers;
    answers.name = "Steel";
    // Passing a reference makes the runner count in this object. A copy would keep the counters to
    // itself, and the expectations below would see zeros.
    setModalDialogRunner(std::ref(answers));
    dialog.doNew();

    const QString file = customFolder() + "/Steel.mat";
    ASSERT_TRUE(QFile::exists(file));
    // The editor opens once, after the name was accepted and without a warning on the way.
    EXPECT_EQ(answers.editors, 1);
    EXPECT_EQ(answers.warnings, 0);
    // The label is read through this pointer next, so a missing selection must end the test here.
    ASSERT_NE(dialog.tree()->currentItem(), nullptr);
    EXPECT_EQ(dialog.tree()->currentItem()->text(0), "Steel");
    // Both sides are made absolute, so a different spelling of the same path does not matter.
    EXPECT_EQ(QFileInfo(dialog.selectedFilename()).absoluteFilePath(),
              QFileInfo(file).absoluteFilePath());
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray content = text.readAll();
    // A new material has only a name: the description attribute is left out and the list of
    // properties is present but empty.
    EXPECT_TRUE(content.contains("<material:general name=\"Steel\"/>")) << content.toStdString();
    EXPECT_TRUE(content.contains("<material:properties/>"));

    // The same name again: a warning, nothing new.
    dialog.doNew();
    // The counters run on through the whole test: one warning after the repeated name, two after
    // the refused one, and still a single editor.
    EXPECT_EQ(answers.warnings, 1);
    EXPECT_EQ(answers.lastText, "Material already exists.");
    EXPECT_EQ(answers.editors, 1);

    // A name that would leave the folder becomes no file.
    answers.name = "../escaped";
    dialog.doNew();
    EXPECT_EQ(answers.warnings, 2);
    // This is where the name would lead when joined to the custom folder. The listing below also
    // shows that no file was added inside it.
    EXPECT_FALSE(QFile::exists(userDataDir() + "/escaped.mat"));
    EXPECT_EQ(QDir(customFolder()).entryList(QDir::Files), QStringList({"Steel.mat"}));
}

TEST_F(MaterialBrowserTest, AnAcceptedEditorRenamesTheCurrentItem)
{
    writeFile(customFolder() + "/Old.mat", material("Old", ""));
    MaterialBrowserDialog dialog;
    // The custom folder is the last entry at the top level, after the system folders.
    QTreeWidgetItem* custom = dialog.tree()->topLevelItem(dialog.tree()->topLevelItemCount() - 1);
    dialog.tree()->setCurrentItem(custom->child(0));

    // The runner plays the user: it enters a new name, accepts the editor and passes its result
    // on. The cast gives both return statements the type int, which a lambda without a declared
    // return type needs.
    setModalDialogRunner([](QDialog* shown) {
        auto* editor = qobject_cast<MaterialEditDialog*>(shown);
        if (!editor)
            return static_cast<int>(QDialog::Rejected);
        editor->nameEdit()->setText("Renamed");
        editor->doAccept();
        return editor->result();
    });
    dialog.doEdit();
    // The selection must follow the file to its new name, or the next action would use a path that
    // no longer exists.
    EXPECT_EQ(QFileInfo(dialog.selectedFilename()).fileName(), "Renamed.mat");
    // The folder item fetched before the edit is still used here, so the entry has to be renamed
    // in place and not by building the tree anew.
    EXPECT_EQ(custom->child(0)->text(0), "Renamed");
    EXPECT_FALSE(QFile::exists(customFolder() + "/Old.mat"));
    EXPECT_TRUE(QFile::exists(customFolder() + "/Renamed.mat"));
}

// The same entry is deleted twice, first with a refusal and then with consent, so the file's
// survival can only come from the answer.
TEST_F(MaterialBrowserTest, DeleteRemovesTheFileOnlyAfterYes)
{
    const QString file = customFolder() + "/Old.mat";
    writeFile(file, material("Old", ""));
    MaterialBrowserDialog dialog;
    QTreeWidgetItem* custom = dialog.tree()->topLevelItem(dialog.tree()->topLevelItemCount() - 1);
    dialog.tree()->setCurrentItem(custom->child(0));

    Answers answers;
    answers.yes = false;
    setModalDialogRunner(std::ref(answers));
    dialog.doDelete();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(answers.lastText, "Material 'Old' will be pernamently deleted. Are you sure?");

    answers.yes = true;
    // Nothing is selected again in between: a refused deletion must leave the current entry as it
    // was.
    dialog.doDelete();
    EXPECT_FALSE(QFile::exists(file));
    // With the file gone, no path may be left over from it.
    EXPECT_TRUE(dialog.selectedFilename().isEmpty());
    // The folder item is looked up again because the pointer from before the deletion may belong
    // to a tree that has been rebuilt.
    custom = dialog.tree()->topLevelItem(dialog.tree()->topLevelItemCount() - 1);
    EXPECT_EQ(custom->childCount(), 0);
}

} // namespace
