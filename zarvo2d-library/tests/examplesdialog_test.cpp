// The examples browser: the tree of a folder (icons by the fields of a problem, a script beside
// its form listed once, folders without examples left out, groups expanded and selected), the
// preview's keys, the open links, and the examples shipped with the program, each opening.
#include "app_environment.h"
#include "gui/examplesdialog.h"
#include "gui/modaldialog.h"
#include "template_dictionary_dump.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/util.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrlQuery>
#include <ctemplate/template.h>
#include <gtest/gtest.h>

namespace
{

// Missing parent folders are made first, so a test can name a nested path at once. The assertion
// returns only from this helper, so after a failed open the calling test goes on without the file.
void writeFile(const QString& fileName, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// One field element is written per id, with nothing else in it. An empty list gives a well-formed
// document whose fields element is empty, which is the case of a problem without fields.
QByteArray problemWithFields(const QStringList& ids)
{
    QByteArray text = "<?xml version=\"1.0\"?><problem:document xmlns:problem=\"XMLProblem\" "
                      "version=\"3.1\"><geometry/><problem><fields>";
    for (const QString& id : ids)
        text += "<field field_id=\"" + id.toUtf8() + "\"/>";
    return text + "</fields></problem></problem:document>";
}

// Only direct children are read, in the order of the tree, so comparing the list checks the
// sorting as well as the names.
QStringList texts(QTreeWidgetItem* parent)
{
    QStringList list;
    for (int i = 0; i < parent->childCount(); ++i)
        list.append(parent->child(i)->text(0));
    return list;
}

TEST(ExamplesDialog, TheTreeListsExamplesByNameAndLeavesOutFoldersWithoutThem)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + "/b/heat.z2d", problemWithFields({"heat"}));
    writeFile(root + "/b/two.z2d", problemWithFields({"heat", "magnetic"}));
    writeFile(root + "/b/none.z2d", problemWithFields({}));
    writeFile(root + "/b/broken.z2d", "not xml <");
    writeFile(root + "/A/form.ui", "<ui/>");
    writeFile(root + "/A/form.py", "print(1)");
    writeFile(root + "/A/alone.py", "print(2)");
    // Neither this file nor the one in the nested folder is an example, so the whole branch "c"
    // has to be absent from the top level below.
    writeFile(root + "/c/notes.txt", "text");
    writeFile(root + "/c/d/image.png", "png");

    ExamplesDialog dialog;
    dialog.readExamples(root);
    QTreeWidgetItem* top = dialog.tree()->invisibleRootItem();
    ASSERT_EQ(texts(top), QStringList({"A", "b"}));
    // form.ui and form.py share a base name and give the single entry "form", while alone.py has
    // no form and is listed itself.
    EXPECT_EQ(texts(top->child(0)), QStringList({"alone", "form"}));
    EXPECT_EQ(texts(top->child(1)), QStringList({"broken", "heat", "none", "two"}));
    EXPECT_TRUE(top->child(0)->isExpanded());
    // Items of files keep their path under Qt::UserRole and folders keep nothing there. The other
    // tests tell the two apart by this.
    EXPECT_TRUE(top->child(0)->data(0, Qt::UserRole).toString().isEmpty());
    // 75 is QFont::Bold on the weight scale of Qt 5.
    EXPECT_EQ(top->child(0)->font(0).weight(), 75);

    // QIcon has no equality operator, so icons are compared by cache key. Copies of one icon share
    // the key, which means icon() has to hand out the same icon for a name each time.
    const auto iconKey = [](const QIcon& i) { return i.cacheKey(); };
    QTreeWidgetItem* problems = top->child(1);
    // The children are broken, heat, none and two, in that order. Only the file with exactly one
    // field shows that field's icon; the unreadable one, the one with no field and the one with
    // two fall back to the empty icon.
    EXPECT_EQ(iconKey(problems->child(0)->icon(0)), iconKey(icon("fields/empty")));
    EXPECT_EQ(iconKey(problems->child(1)->icon(0)), iconKey(icon("fields/heat")));
    EXPECT_EQ(iconKey(problems->child(2)->icon(0)), iconKey(icon("fields/empty")));
    EXPECT_EQ(iconKey(problems->child(3)->icon(0)), iconKey(icon("fields/empty")));
    EXPECT_EQ(iconKey(top->child(0)->child(0)->icon(0)), iconKey(icon("script-python")));
    EXPECT_EQ(iconKey(top->child(0)->child(1)->icon(0)), iconKey(icon("options-main")));
    // The joint entry stands for the form, so its path ends in .ui and not in .py.
    EXPECT_EQ(top->child(0)->child(1)->data(0, Qt::UserRole).toString(), root + "/A/form.ui");

    EXPECT_EQ(ExamplesDialog::problemFieldIds(root + "/b/two.z2d"),
              QStringList({"heat", "magnetic"}));
    // A file that does not exist gives an empty list, but one that cannot be parsed throws.
    // Reading the tree still lists broken.z2d, so the exception must not leave readExamples().
    EXPECT_TRUE(ExamplesDialog::problemIcons(root + "/b/missing.z2d").isEmpty());
    EXPECT_THROW(ExamplesDialog::problemIcons(root + "/b/broken.z2d"), ZarvoException);
}

TEST(ExamplesDialog, SelectingAFileEnablesOkAndItsFolderDisablesItAgain)
{
    ExamplesDialog dialog;
    QPushButton* ok = dialog.buttonBox()->button(QDialogButtonBox::Ok);
    // Without an argument a default folder is read, which must hold at least one example for this
    // test.
    dialog.readExamples();
    // The first example of the first group.
    QTreeWidgetItem* first = nullptr;
    // The iterator visits a folder before its children, and folders have an empty path, so the
    // loop ends at the first item that stands for a file.
    for (QTreeWidgetItemIterator it(dialog.tree()); *it && !first; ++it)
        if (!(*it)->data(0, Qt::UserRole).toString().isEmpty())
            first = *it;
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(ok->isEnabled());
    dialog.tree()->setCurrentItem(first);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(dialog.selectedFilename(), first->data(0, Qt::UserRole).toString());

    QTemporaryDir dir;
    writeFile(dir.path() + "/group/a.py", "print(1)");
    // The tree now shows another folder. Items are looked up again from here on, because "first"
    // belongs to the earlier content.
    dialog.readExamples(dir.path());
    QTreeWidgetItem* group = dialog.tree()->topLevelItem(0);
    // The file is chosen before its folder so that OK is enabled first and the last check sees it
    // being switched off.
    dialog.tree()->setCurrentItem(group->child(0));
    EXPECT_TRUE(ok->isEnabled());
    dialog.tree()->setCurrentItem(group);
    EXPECT_FALSE(ok->isEnabled());
}

TEST(ExamplesDialog, AnOpenLinkAcceptsWithItsFileAndForm)
{
    QTemporaryDir dir;
    // The file is never written: accepting a link depends on its address alone and not on the file
    // being there.
    const QString problem = dir.path() + "/model.z2d";
    ExamplesDialog dialog;
    QUrlQuery query;
    // The file name travels as a file URL inside the query of another URL, so the query is fully
    // encoded below to keep its special characters apart from the outer ones.
    query.addQueryItem("filename", QUrl::fromLocalFile(problem).toString());
    dialog.linkClicked(QUrl("file:///open?" + query.toString(QUrl::FullyEncoded)));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFilename(), problem);
    EXPECT_EQ(dialog.selectedFormFilename(), "");

    // A second dialog is needed because the first already has the result Accepted. Rejected is
    // also the result a new dialog starts with, so this shows that a foreign link leaves the
    // dialog as it was.
    ExamplesDialog other;
    other.linkClicked(QUrl("https://example.org/"));
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_EQ(other.selectedFilename(), "");
}

TEST(ExamplesDialog, ProblemPreviewCountsTheGeometryAndNamesTheFields)
{
    const QString file = datadir() + "/tests/problems/coil_and_iron_planar.z2d";
    ExamplesDialog dialog;
    // The name given here is the root of the paths that the dump is asked for below.
    ctemplate::TemplateDictionary dict("info");
    dialog.fillProblemInfo(&dict, file);
    const TemplateDictionaryDump dump(dict);
    EXPECT_EQ(dump.value("info", "NAME"), "coil_and_iron_planar");
    EXPECT_EQ(dump.value("info", "BASIC_INFORMATION_LABEL"), "Basic information");
    EXPECT_EQ(dump.value("info", "GEOMETRY_EDGES"), "10");
    EXPECT_EQ(dump.value("info", "GEOMETRY_LABELS"), "3");
    EXPECT_TRUE(dump.value("info", "GEOMETRY_SVG").contains("<svg"));
    // This stops the test before the section is addressed as "#1", which exists only if the count
    // is right.
    ASSERT_EQ(dump.count("info/FIELD_SECTION"), 1);
    EXPECT_EQ(dump.count("info/FIELD"), 1);
    EXPECT_FALSE(dump.value("info/FIELD_SECTION#1", "PHYSICAL_FIELD_LABEL").isEmpty());
    EXPECT_EQ(dump.value("info/FIELD_SECTION#1", "ANALYSIS_TYPE_LABEL"), "Analysis:");
}

// Every example shipped with the program is listed and, chosen, comes back as the file the main
// window opens.
TEST(ExamplesDialog, ListsAndReturnsEveryShippedExample)
{
    // The examples lie in one folder per group.
    QStringList expected;
    // A script beside a form is listed under the path of the form, so this list matches the tree
    // only while no shipped script has a form of the same name.
    QDirIterator examples(datadir() + "/resources/examples", {"*.z2d", "*.py"}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (examples.hasNext())
        expected.append(QFileInfo(examples.next()).absoluteFilePath());
    expected.sort();
    // An empty list would let the loop below pass without checking anything, for instance with a
    // wrong data folder.
    ASSERT_GE(expected.count(), 6);

    for (const QString& file : expected) {
        ExamplesDialog dialog;
        // The runner takes the place of the modal loop: showDialog() calls it with the dialog, and
        // it acts as the user would. Both returns must be int, since the lambda names no return
        // type.
        setModalDialogRunner([&](QDialog* d) {
            auto* shown = static_cast<ExamplesDialog*>(d);
            QTreeWidgetItem* found = nullptr;
            for (QTreeWidgetItemIterator it(shown->tree()); *it; ++it)
                if ((*it)->data(0, Qt::UserRole).toString() == file)
                    found = *it;
            if (!found)
                return static_cast<int>(QDialog::Rejected);
            shown->tree()->setCurrentItem(found);
            // click() does nothing on a disabled button, so this also proves that the selection
            // enabled OK.
            shown->buttonBox()->button(QDialogButtonBox::Ok)->click();
            return shown->result();
        });
        EXPECT_EQ(dialog.showDialog(), QDialog::Accepted) << file.toStdString();
        EXPECT_EQ(dialog.selectedFilename(), file);
        // The runner holds a reference to the loop's variables, so it is removed before they go
        // out of scope.
        setModalDialogRunner({});
    }
}

TEST(ExamplesDialog, AGroupOpensOnlyItsTopLevelFolder)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/A/inner/a.py", "print(1)");
    writeFile(dir.path() + "/b/b.py", "print(2)");
    writeFile(dir.path() + "/c/c.py", "print(3)");

    ExamplesDialog dialog;
    // The runner returns at once, so showDialog() only serves to hand the group "b" to the dialog.
    setModalDialogRunner([](QDialog*) { return static_cast<int>(QDialog::Rejected); });
    dialog.showDialog("b");
    setModalDialogRunner({});
    // The dialog still knows the group from showDialog(), and reading this folder applies it to
    // the new tree.
    dialog.readExamples(dir.path());
    QTreeWidgetItem* top = dialog.tree()->invisibleRootItem();
    ASSERT_EQ(texts(top), QStringList({"A", "b", "c"}));
    EXPECT_FALSE(top->child(0)->isExpanded());
    EXPECT_TRUE(top->child(1)->isExpanded());
    EXPECT_FALSE(top->child(2)->isExpanded());
    // Nested folders stay open.
    EXPECT_TRUE(top->child(0)->child(0)->isExpanded());
}

// An unknown group is no error: the dialog is shown as usual, with no current item and therefore
// with OK disabled.
TEST(ExamplesDialog, AGroupThatNamesNoFolderSelectsNothing)
{
    ExamplesDialog dialog;
    setModalDialogRunner([](QDialog*) { return static_cast<int>(QDialog::Rejected); });
    dialog.showDialog("no such group");
    setModalDialogRunner({});
    EXPECT_EQ(dialog.tree()->currentItem(), nullptr);
    EXPECT_FALSE(dialog.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
}

} // namespace
