// The variable browser: groups, types and values, refreshes that keep the expansion, and the
// commands it runs through the console.

#include "engine_environment.h"
#include "pythonbrowserview.h"
#include "pythonscriptingconsole.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

namespace
{

// Dereferences the process's engine, which exists only between the environment's SetUp and
// TearDown, so this must not be called from static initialisers.
PythonEngine& engine()
{
    return *currentPythonEngine();
}

// Gives each test a fresh console and a browser that listens to it, on the engine's local
// dictionary. Tests change variables through the engine or the console and then read the tree, by
// way of group, entry and item.
class VariableBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The history is kept in the settings and would carry over from one test to the next; the
        // tests compare the whole list, so it is removed before the console is made.
        QSettings().remove("PythonScriptingConsole/History");
        engine().useLocalDict();
        console = std::make_unique<PythonScriptingConsole>(&engine());
        browser = std::make_unique<PythonBrowserView>(&engine(), console.get());
    }
    void TearDown() override
    {
        // The browser was given a plain pointer to the console, so it is destroyed first.
        browser.reset();
        console.reset();
        engine().useGlobalDict();
    }

    QTreeWidgetItem* group(const QString& title) const
    {
        // Without MatchRecursive only top-level items are searched, so a variable that happens to
        // have a group's title is not returned.
        const auto found = browser->tree()->findItems(title, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The entry of a name as (group title, type, value).
    std::tuple<QString, QString, QString> entry(const QString& name) const
    {
        const auto found =
            browser->tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
        // A missing name, a name found twice and a group title all give a tuple of empty strings,
        // so a comparison with a real entry fails instead of crashing on a null item.
        if (found.size() != 1 || !found.first()->parent())
            return {};
        const QTreeWidgetItem* item = found.first();
        return {item->parent()->text(0), item->text(1), item->text(2)};
    }
    QTreeWidgetItem* item(const QString& name) const
    {
        const auto found =
            browser->tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Opens the context menu over the item and reports which actions were enabled.
    std::vector<bool> menuStateOver(QTreeWidgetItem* target)
    {
        QTreeWidget* tree = browser->tree();
        tree->scrollToItem(target);
        // The rectangle is empty for an item inside a collapsed group, so a test has to expand the
        // group before it asks for the menu over its entry.
        const QPoint point = tree->visualItemRect(target).center();
        auto* menu = tree->findChild<QMenu*>();
        std::vector<bool> enabled;
        // Queued before the signal is emitted: the menu is expected to block in its own event
        // loop, where this callback reads the actions and then closes it. Only then does the emit
        // return with the vector filled.
        QTimer::singleShot(0, menu, [&] {
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    enabled.push_back(action->isEnabled());
            menu->close();
        });
        emit tree->customContextMenuRequested(point);
        return enabled;
    }

    std::unique_ptr<PythonScriptingConsole> console;
    std::unique_ptr<PythonBrowserView> browser;
};

TEST_F(VariableBrowser, EmptyDictionaryShowsTheFourGroups)
{
    EXPECT_EQ(browser->objectName(), "BrowserView");
    // The console's welcome message leaves the module sys behind.
    EXPECT_EQ(entry("sys"), std::make_tuple(QString("Other"), QString("module"), QString("sys")));
    // Run through the engine rather than the console, so no command is added to the history; the
    // browser refreshes after a script and the tree is empty for the counts below.
    ASSERT_TRUE(engine().runScript("del sys"));

    QTreeWidget* tree = browser->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    for (const char* title : {"Variables", "Functions", "Classes", "Other"}) {
        ASSERT_NE(group(title), nullptr) << title;
        EXPECT_EQ(group(title)->childCount(), 0) << title;
    }
    EXPECT_TRUE(group("Variables")->isExpanded());
    EXPECT_TRUE(group("Functions")->isExpanded());
    EXPECT_TRUE(group("Classes")->isExpanded());
    EXPECT_FALSE(group("Other")->isExpanded());
    EXPECT_EQ(tree->headerItem()->text(2), "Value");
}

TEST_F(VariableBrowser, EntriesAreGroupedWithTypeAndValue)
{
    ASSERT_TRUE(engine().runScript("flag = True\n"
                                   "count = 12345678901\n"
                                   "huge = 2 ** 70\n"
                                   "ratio = 1 / 3\n"
                                   "label = 'coil #1'\n"
                                   "items = [1, 2, 3]\n"
                                   "table = {'a': 1}\n"
                                   "pair = (1, 2)\n"
                                   "import json as js\n"
                                   "def solve(): pass\n"
                                   "class Material: pass\n"
                                   "steel = Material()\n"));

    using Entry = std::tuple<QString, QString, QString>;
    EXPECT_EQ(entry("flag"), (Entry{"Variables", "bool", "True"}));
    // This number does not fit in 32 bits and the next one, 2 ** 70, not in 64, so the shown text
    // cannot have passed through a C++ integer of those sizes.
    EXPECT_EQ(entry("count"), (Entry{"Variables", "int", "12345678901"}));
    EXPECT_EQ(entry("huge"), (Entry{"Variables", "int", "1180591620717411303424"}));
    EXPECT_EQ(entry("ratio"), (Entry{"Variables", "float", "0.333333"}));
    EXPECT_EQ(entry("label"), (Entry{"Variables", "str", "coil #1"}));
    EXPECT_EQ(entry("items"), (Entry{"Variables", "list", "3 items"}));
    EXPECT_EQ(entry("table"), (Entry{"Variables", "dict", "1 items"}));
    EXPECT_EQ(entry("pair"), (Entry{"Variables", "tuple", "2 items"}));
    // The value of a module is its own name, json, while the entry is listed under the alias js.
    EXPECT_EQ(entry("js"), (Entry{"Other", "module", "json"}));
    EXPECT_EQ(entry("solve"), (Entry{"Functions", "function", ""}));
    EXPECT_EQ(entry("Material"), (Entry{"Classes", "type", ""}));
    // An instance of a class defined in the script goes to "Other" with the class name as its
    // type, not to "Variables".
    EXPECT_EQ(entry("steel"), (Entry{"Other", "Material", ""}));

    // Sorted by name within a group.
    const QTreeWidgetItem* variables = group("Variables");
    for (int i = 1; i < variables->childCount(); ++i)
        EXPECT_LT(variables->child(i - 1)->text(0), variables->child(i)->text(0));
}

TEST_F(VariableBrowser, ExpansionSurvivesRefreshes)
{
    // Both groups are set to the opposite of their initial state, so a refresh that went back to
    // the defaults would fail both checks.
    group("Variables")->setExpanded(false);
    group("Other")->setExpanded(true);
    ASSERT_TRUE(engine().runScript("refreshed = 1"));
    ASSERT_NE(item("refreshed"), nullptr);
    EXPECT_FALSE(group("Variables")->isExpanded());
    EXPECT_TRUE(group("Other")->isExpanded());

    // A successful console command refreshes as well; a failed one does not.
    console->executeLine("added = 2", false);
    EXPECT_NE(item("added"), nullptr);
    // runExpression creates the variable without a refresh. If the failing command after it
    // refreshed the tree, "quiet" would appear, so its absence is the proof.
    ASSERT_TRUE(engine().runExpression("quiet = 3"));
    console->executeLine("raise ValueError('x')", false);
    EXPECT_EQ(item("quiet"), nullptr);
}

TEST_F(VariableBrowser, DoubleClickPrintsTheVariableInTheConsole)
{
    ASSERT_TRUE(engine().runScript("answer = 'forty-two'"));
    // The name is run as a command, so the console echoes the Python representation with quotes,
    // not the plain text of the Value column.
    emit browser->tree()->itemDoubleClicked(item("answer"), 0);
    EXPECT_EQ(PythonScriptingConsole::history(), QStringList{"answer"});
    EXPECT_TRUE(console->toPlainText().contains("'forty-two'"));

    // A group title runs nothing.
    emit browser->tree()->itemDoubleClicked(group("Variables"), 0);
    EXPECT_EQ(PythonScriptingConsole::history(), QStringList{"answer"});
}

TEST_F(VariableBrowser, MenuCopiesAndDeletesDataOnly)
{
    ASSERT_TRUE(engine().runScript("label = 'coil'\nimport json as js"));
    group("Other")->setExpanded(true);

    EXPECT_EQ(menuStateOver(item("label")), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(menuStateOver(item("js")), (std::vector<bool>{false, false, false}));

    browser->tree()->setCurrentItem(item("label"));
    // Called by name through the meta-object system, so renaming the slot still compiles;
    // invokeMethod then returns false and the assertion stops the test.
    ASSERT_TRUE(QMetaObject::invokeMethod(browser.get(), "copyName"));
    EXPECT_EQ(QApplication::clipboard()->text(), "label");
    ASSERT_TRUE(QMetaObject::invokeMethod(browser.get(), "copyValue"));
    EXPECT_EQ(QApplication::clipboard()->text(), "coil");

    // A module is not deleted through the menu.
    browser->tree()->setCurrentItem(item("js"));
    // The assertion says only that the slot was called; that it did nothing is shown by the entry
    // still being there.
    ASSERT_TRUE(QMetaObject::invokeMethod(browser.get(), "deleteVariable"));
    EXPECT_NE(item("js"), nullptr);

    browser->tree()->setCurrentItem(item("label"));
    ASSERT_TRUE(QMetaObject::invokeMethod(browser.get(), "deleteVariable"));
    // The deletion runs as a console command, and the refresh after that command removes the
    // entry.
    EXPECT_EQ(item("label"), nullptr);
    EXPECT_EQ(PythonScriptingConsole::history(), QStringList{"del label"});
    EXPECT_TRUE(console->toPlainText().contains(">>> del label"));
}

} // namespace
