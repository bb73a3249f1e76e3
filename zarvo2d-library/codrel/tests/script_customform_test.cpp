// Custom forms: the dialog built from a Designer file, the values its widgets give the script,
// running the script in the console, and the form value files.

#include "codrel/formscript.h"
#include "form_xml.h"
#include "pythonscriptingconsole.h"
#include "pythonscriptingconsoleview.h"
#include "script_environment.h"
#include "util/xml_document.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace
{

// The tests only read from this folder; files they write go to the fixture's temporary folder.
const QString formsFolder = QString(ZARVO_TEST_DATA) + "/forms";

// Finds a widget of the form by object name and type, at any depth. It asks formWidget() at each
// call, so it also finds the new widgets after a reload has rebuilt the form, where a pointer kept
// from before would not do. A missing name or another type fails the test and gives null.
template <typename T> T* child(const FormScript& form, const char* name)
{
    T* widget = form.formWidget()->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The text of the script's values line ("x=... field=...").
QString formValues(const FormScript& form)
{
    // Cuts from the first "x=" to the last triple quote of the expanded script. The template must
    // therefore have no "x=" before its values line, and that line must end its last triple-quoted
    // string.
    const QString script = form.script();
    const int start = script.indexOf("x=");
    return script.mid(start, script.lastIndexOf("\"\"\"") - start);
}

QString readText(const QString& fileName)
{
    // A file that cannot be opened is recorded as a failure and gives an empty text; the test goes
    // on.
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Shows forms without a user: the exec seam replaces the dialog's event loop and presses OK or
// Cancel at once, as pressOk says when show() is called. Each test starts from the same small
// scene and its own temporary folder.
class CustomForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Showing refills the lists and then only runs the OK or Cancel the test chose.
        FormScript::setExecSeam([this](FormScript* form) {
            // Read through the captured fixture at every showing, so a test can change pressOk
            // between two show() calls on the same form.
            if (pressOk)
                form->acceptForm();
            else
                form->rejectForm();
            // Taken after the button has been handled: 1 for an accepted form, 0 for a rejected
            // one and also for OK with a script that fails, since that leaves the dialog open.
            return form->result();
        });
        // Gives four nodes and one edge. The edge starts at node 0, (0.1, 2.5), but no node lies
        // at its end (1.1, 2.5), so that becomes the fourth. The row counts and row numbers in the
        // tests rest on this.
        py("zarvo2d.problem(clear=True)\n"
           "zarvo2d.geometry.add_node(0.1, 2.5)\n"
           "zarvo2d.geometry.add_node(1, 2.5)\n"
           "zarvo2d.geometry.add_node(1, 3.5)\n"
           "zarvo2d.geometry.add_edge(0.1, 2.5, 1.1, 2.5)\n");
    }

    // The seam is static and its lambda holds this fixture, so it has to go before the fixture
    // does, or a later showing would call into a destroyed object.
    void TearDown() override { FormScript::setExecSeam(nullptr); }

    // Deleted with its content when the fixture is destroyed, so value files never pass from one
    // test to another.
    QTemporaryDir folder;
    // Tests that show a form just to fill its lists set this to false, so that the script does not
    // run.
    bool pressOk = true;
};

// One form is shown three times in a row, with a good script, a failing one and Cancel, because
// the error label and the widget values carry over between showings.
TEST_F(CustomForm, OkRunsTheExpandedTemplateInTheConsole)
{
    PythonScriptingConsoleView consoleView(ScriptEnvironment::engine());
    FormScript form(formsFolder + "/values.ui", &consoleView);
    // The id is "script_" followed by the file name without its suffix: values.ui gives
    // script_values.
    EXPECT_EQ(form.formId(), "script_values");
    EXPECT_EQ(form.action()->text(), "values");
    EXPECT_EQ(form.windowTitle(), "values");

    // A decimal comma is accepted in this field and reaches Python as a point, so the script sees
    // the number 1.5 and not the tuple (1, 5).
    child<QLineEdit>(form, "edit_x")->setText("1,5");
    EXPECT_EQ(form.show(), 1);
    const QString console = consoleView.console()->toPlainText();
    EXPECT_TRUE(console.contains("Custom form: values")) << console.toStdString();
    EXPECT_TRUE(console.contains("1.5")) << console.toStdString();
    // The script runs in the interpreter that py() uses, so a variable it sets can be read here
    // afterwards. The space after 1.5 makes sure that the value ends there.
    EXPECT_EQ(py("", "form_values.startswith('x=1.5 ')"), "True");

    // A failing script keeps the dialog open with the error under the form.
    child<QLineEdit>(form, "edit_x")->setText("undefined_in_form");
    // The text goes into the script as an expression, so an unknown name raises NameError when the
    // script runs, and the form is not accepted.
    EXPECT_EQ(form.show(), 0);
    EXPECT_FALSE(form.errorLabel()->isHidden());
    EXPECT_TRUE(form.errorLabel()->text().contains("NameError"))
        << form.errorLabel()->text().toStdString();

    // Cancel rejects; the next showing clears the message; the values stay from one showing to
    // the next.
    pressOk = false;
    EXPECT_EQ(form.show(), 0);
    EXPECT_TRUE(form.errorLabel()->isHidden());
    EXPECT_EQ(child<QLineEdit>(form, "edit_x")->text(), "undefined_in_form");
}

TEST_F(CustomForm, WidgetsGiveTheirValuesToTheScript)
{
    FormScript form(formsFolder + "/values.ui");
    pressOk = false;
    form.show(); // fills the lists

    // The .ui file's values, with no row checked and no current row.
    EXPECT_EQ(formValues(form), "x=2 plain= check=False radio=False combo=0:first empty=-1: "
                                "spin=3 dspin=0 nodes=[] plain_list= variable= field=");

    // Both edits get the same text to show the difference: edit_x turns the comma into a point,
    // edit_plain passes its text on as typed.
    child<QLineEdit>(form, "edit_x")->setText("1,5");
    child<QLineEdit>(form, "edit_plain")->setText("1,5");
    child<QCheckBox>(form, "check")->setChecked(true);
    child<QComboBox>(form, "combo")->setCurrentIndex(1);
    // Written with six significant digits, so 1234567 reaches the script as 1.23457e+06.
    child<QDoubleSpinBox>(form, "dspin")->setValue(1234567);
    QListWidget* nodes = child<QListWidget>(form, "nodes");
    ASSERT_EQ(nodes->count(), 4);
    nodes->item(0)->setCheckState(Qt::Checked);
    nodes->item(2)->setCheckState(Qt::Checked);
    // A combo box gives its index and its text, 1:second, and a checkable list the numbers of its
    // checked rows as a Python list, here [0, 2].
    EXPECT_EQ(formValues(form), "x=1.5 plain=1,5 check=True radio=False combo=1:second empty=-1: "
                                "spin=3 dspin=1.23457e+06 nodes=[0, 2] plain_list= variable= "
                                "field=");

    // 0.1 has no exact binary value; the six digits give it back as plain 0.1. The spaces in the
    // search pin the whole value.
    child<QDoubleSpinBox>(form, "dspin")->setValue(0.1);
    EXPECT_TRUE(formValues(form).contains(" dspin=0.1 "));
}

TEST_F(CustomForm, ListsAndTreesFollowTheSceneAndTheFields)
{
    FormScript form(formsFolder + "/values.ui");
    pressOk = false;
    // The field has to exist before the form is shown, since showing is what fills the tree; it
    // becomes the single top-level row.
    py("zarvo2d.field('poisson')\n");
    form.show();

    QListWidget* nodes = child<QListWidget>(form, "nodes");
    ASSERT_EQ(nodes->count(), 4);
    EXPECT_EQ(nodes->item(0)->text(), "0 - [1.00e-01; 2.50e+00]");
    EXPECT_EQ(nodes->item(0)->flags() & Qt::ItemIsUserCheckable, Qt::ItemIsUserCheckable);
    QListWidget* edges = child<QListWidget>(form, "edges");
    ASSERT_EQ(edges->count(), 1);
    // The text holds the edge's length: from x = 0.1 to x = 1.1 at the same height, that is 1.00
    // m.
    EXPECT_EQ(edges->item(0)->text(), "0 - 1.00e+00 m");
    EXPECT_EQ(child<QListWidget>(form, "plain_list")->count(), 0);

    QTreeWidget* tree = child<QTreeWidget>(form, "tree");
    EXPECT_TRUE(tree->isHeaderHidden());
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* field = tree->topLevelItem(0);
    EXPECT_EQ(field->text(0), "Fixture field");
    // 75 is the bold weight on the Qt 5 scale.
    EXPECT_EQ(field->font(0).weight(), 75);
    EXPECT_TRUE(field->isExpanded());
    ASSERT_GE(field->childCount(), 2);
    EXPECT_EQ(field->child(0)->text(0), "Value");

    // A current top-level row gives empty values; a child its short name and field id.
    tree->setCurrentItem(field);
    EXPECT_TRUE(formValues(form).endsWith("variable= field="));
    tree->setCurrentItem(field->child(1));
    EXPECT_TRUE(formValues(form).endsWith("variable=E field=poisson"))
        << formValues(form).toStdString();

    // Checks follow row positions, and the current row its short name and field, over a refill
    // after node 0 was removed.
    nodes->item(0)->setCheckState(Qt::Checked);
    // Rows 0 and 1 are checked while there are four nodes. With node 0 gone three rows are left,
    // and again rows 0 and 1 are checked: the checks belong to positions and do not move along
    // with the nodes.
    nodes->item(1)->setCheckState(Qt::Checked);
    py("zarvo2d.geometry.remove_nodes([0])\n");
    form.show();
    ASSERT_EQ(nodes->count(), 3);
    EXPECT_EQ(nodes->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(nodes->item(1)->checkState(), Qt::Checked);
    // The current item is asked for again, not taken from the field pointer, since a refill may
    // replace the tree's items.
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->data(0, Qt::UserRole).toString(), "E");
}

TEST_F(CustomForm, MissingTemplateOrFile)
{
    FormScript form(formsFolder + "/notemplate.ui");
    // Without a template there is no script to run and none that could fail, so OK accepts the
    // form.
    EXPECT_EQ(form.show(), 1);
    EXPECT_TRUE(form.script().isEmpty());

    // The forms answer as custom forms; the test data folder has no forms folder.
    EXPECT_NE(qobject_cast<FormInterface*>(&form), nullptr);
    // The interface is also found by its identifier string, the way Qt looks up plugin interfaces,
    // so the string is part of the contract.
    EXPECT_NE(form.qt_metacast("zarvo2d.FormInterface/1.0"), nullptr);
    QMenu menu;
    QWidget parent;
    addCustomFormsToMenu(&menu, nullptr, &parent);
    EXPECT_TRUE(menu.actions().isEmpty());

    // Constructing a form from a file that does not exist still works: the id comes from the name
    // alone, and a label with the message takes the place of the form's widgets.
    FormScript missing(folder.path() + "/heat.ui");
    EXPECT_EQ(missing.formId(), "script_heat");
    auto* label = qobject_cast<QLabel*>(missing.formWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "File '" + folder.path() + "/heat.ui' doesn't exists.");
}

TEST_F(CustomForm, ReloadRestoresTheDesignerFileUnlessDesignerFailed)
{
    FormScript form(formsFolder + "/values.ui");
    child<QLineEdit>(form, "edit_x")->setText("7");
    // Called by name, with the exit code that Designer would give. The form lives in this thread,
    // so the call is direct and its effect is there on the next line. Code 1 keeps the edited 7;
    // code 0 reloads the file and brings back its value 2.
    QMetaObject::invokeMethod(&form, "designerFinished", Q_ARG(int, 1));
    EXPECT_EQ(child<QLineEdit>(form, "edit_x")->text(), "7");
    QMetaObject::invokeMethod(&form, "designerFinished", Q_ARG(int, 0));
    EXPECT_EQ(child<QLineEdit>(form, "edit_x")->text(), "2");
    // The rebuilt form is prepared again.
    EXPECT_NE(child<QLineEdit>(form, "edit_x")->validator(), nullptr);
    // Validators are set by the form's preparation, so finding them on the new widgets shows that
    // a reload repeats that step and not just the loading.
    EXPECT_NE(qobject_cast<const QIntValidator*>(child<QLineEdit>(form, "edit_int")->validator()),
              nullptr);
}

TEST_F(CustomForm, ValueFilesRoundTrip)
{
    FormScript form(formsFolder + "/values.ui");
    pressOk = false;
    // The list has no rows until the form has been shown, and item(1) below needs one.
    form.show();
    child<QLineEdit>(form, "edit_x")->setText("1,5");
    child<QLineEdit>(form, "edit_plain")->setText("a,b");
    child<QCheckBox>(form, "check")->setChecked(true);
    child<QComboBox>(form, "combo")->setCurrentIndex(1);
    child<QSpinBox>(form, "spin")->setValue(7);
    child<QDoubleSpinBox>(form, "dspin")->setValue(1234567);
    child<QListWidget>(form, "nodes")->item(1)->setCheckState(Qt::Checked);

    // A name without the suffix gets it; one in capitals is kept.
    ASSERT_TRUE(form.saveToFile(folder.path() + "/stored"));
    ASSERT_TRUE(QFile::exists(folder.path() + "/stored.frm"));
    ASSERT_TRUE(form.saveToFile(folder.path() + "/upper.FRM"));
    EXPECT_TRUE(QFile::exists(folder.path() + "/upper.FRM"));
    EXPECT_FALSE(QFile::exists(folder.path() + "/upper.FRM.frm"));

    const QString text = readText(folder.path() + "/stored.frm");
    EXPECT_TRUE(text.contains("<form:form xmlns:form=\"XMLForm\"")) << text.toStdString();
    // The file holds the values as the script would get them, not as typed: 1,5 in edit_x is
    // stored as 1.5. The combo box is stored by its text, without the index, and a list without
    // checked rows as an empty value.
    for (const char* item : {R"(key="edit_x" value="1.5")", R"(key="edit_plain" value="a,b")",
                             R"(key="check" value="True")", R"(key="radio" value="False")",
                             R"(key="combo" value="second")", R"(key="spin" value="7")",
                             R"(key="dspin" value="1.23457e+06")", R"(key="nodes" value="1")",
                             R"(key="edges" value="")"})
        EXPECT_TRUE(text.contains(item)) << item << "\n" << text.toStdString();
    // Lists without a kind and Qt's inner widgets are not stored.
    EXPECT_FALSE(text.contains("plain_list"));
    EXPECT_FALSE(text.contains("qt_"));

    FormScript fresh(formsFolder + "/values.ui");
    // Shown before loading, because the stored row numbers can only be applied to rows that exist.
    fresh.show();
    fresh.loadFromFile(folder.path() + "/stored.frm");
    EXPECT_EQ(child<QLineEdit>(fresh, "edit_x")->text(), "1.5");
    EXPECT_EQ(child<QLineEdit>(fresh, "edit_plain")->text(), "a,b");
    EXPECT_TRUE(child<QCheckBox>(fresh, "check")->isChecked());
    EXPECT_EQ(child<QComboBox>(fresh, "combo")->currentText(), "second");
    EXPECT_EQ(child<QSpinBox>(fresh, "spin")->value(), 7);
    // Not the 1234567 that was set: the file keeps six significant digits, 1.23457e+06, which
    // reads back as 1234570.
    EXPECT_EQ(child<QDoubleSpinBox>(fresh, "dspin")->value(), 1234570.0);
    QListWidget* nodes = child<QListWidget>(fresh, "nodes");
    EXPECT_EQ(nodes->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(nodes->item(1)->checkState(), Qt::Checked);
}

// One run of the load test: the items put into the file, the widget to look at and the state it
// should end in. Many cases look at a widget that the file does not mention, to pin its default.
struct LoadCase {
    const char* name;
    const char* items; // the items of the value file
    const char* widget;
    const char* expected; // the widget's state after loading, as stateOf() gives it
};

// Puts the state of any widget kind into one string, so that a single comparison serves all cases.
// Lists give their checked rows, as in "1,3", and trees the short name and field id of the current
// row, as in "E$poisson". A missing widget or another kind gives "?", which no case expects.
QString stateOf(const FormScript& form, const QString& name)
{
    QWidget* widget = form.formWidget()->findChild<QWidget*>(name);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* check = qobject_cast<QCheckBox*>(widget))
        return check->isChecked() ? "checked" : "unchecked";
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* spin = qobject_cast<QSpinBox*>(widget))
        return QString::number(spin->value());
    if (auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(widget))
        return QString::number(doubleSpin->value());
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        QStringList rows;
        for (int i = 0; i < list->count(); i++)
            if (list->item(i)->checkState() == Qt::Checked)
                rows.append(QString::number(i));
        return rows.join(",");
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(widget))
        return tree->currentItem() ? tree->currentItem()->data(0, Qt::UserRole).toString() + "$" +
                                         tree->currentItem()->data(1, Qt::UserRole).toString()
                                   : "none";
    return "?";
}

class CustomFormLoad : public CustomForm, public ::testing::WithParamInterface<LoadCase>
{
};

// Every widget is first moved away from its default, so that a reset, a kept state and a loaded
// value can be told apart.
TEST_P(CustomFormLoad, SetsTheWidgetFromItsFirstItemOrTheDefault)
{
    py("zarvo2d.field('poisson')\n");
    FormScript form(formsFolder + "/values.ui");
    pressOk = false;
    form.show();
    // A state before loading that no default gives.
    child<QLineEdit>(form, "edit_x")->setText("9");
    child<QCheckBox>(form, "check")->setChecked(true);
    child<QComboBox>(form, "combo")->setCurrentIndex(1);
    child<QSpinBox>(form, "spin")->setValue(5);
    child<QDoubleSpinBox>(form, "dspin")->setValue(5);
    child<QListWidget>(form, "nodes")->item(3)->setCheckState(Qt::Checked);
    QTreeWidget* tree = child<QTreeWidget>(form, "tree");
    // The first child of the field, with the state "u$poisson"; the cases that expect this string
    // are those where loading leaves the selection alone.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));

    const QString fileName = folder.path() + "/case.frm";
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The prefix f differs from the one that saveToFile() writes; both are bound to the same
    // namespace, which is what has to match.
    file.write(QString("<f:form xmlns:f=\"XMLForm\"><config>%1</config></f:form>")
                   .arg(GetParam().items)
                   .toUtf8());
    // Closing flushes the buffered text to disk; without it the form could read an empty or
    // partial file.
    file.close();

    form.loadFromFile(fileName);
    EXPECT_EQ(stateOf(form, GetParam().widget), GetParam().expected);
}

// Lists and trees have no default: without a usable item they keep row 3 and "u$poisson" from the
// test's setup. In "1,,3" the empty part reads as 0, which gives rows 0, 1 and 3. A tree value
// needs exactly two non-empty parts around one dollar sign. The lambda at the end names each test
// after its case, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Values, CustomFormLoad,
    ::testing::Values(
        // An empty list of items resets every widget of a kind with a default.
        LoadCase{"EmptyLineEdit", "", "edit_x", ""},
        LoadCase{"EmptyCheckBox", "", "check", "unchecked"},
        LoadCase{"EmptyComboFirstEntry", "", "combo", "first"},
        LoadCase{"EmptySpin", "", "spin", "0"}, LoadCase{"EmptyDoubleSpin", "", "dspin", "0"},
        LoadCase{"EmptyListKept", "", "nodes", "3"},
        LoadCase{"EmptyTreeKept", "", "tree", "u$poisson"},
        LoadCase{"FirstItemWins", R"(<item key="edit_x" value="1"/><item key="edit_x" value="2"/>)",
                 "edit_x", "1"},
        LoadCase{"DoubleTextUnchanged", R"(<item key="edit_x" value="1,5"/>)", "edit_x", "1,5"},
        LoadCase{"CheckOnlyExactTrue", R"(<item key="check" value="true"/>)", "check", "unchecked"},
        LoadCase{"ComboUnknownTextFirstEntry", R"(<item key="combo" value="Second"/>)", "combo",
                 "first"},
        LoadCase{"SpinNotANumber", R"(<item key="spin" value="x"/>)", "spin", "0"},
        LoadCase{"DoubleSpinCLocale", R"(<item key="dspin" value="2.5e3"/>)", "dspin", "2500"},
        LoadCase{"ListRows", R"(<item key="nodes" value="1,3"/>)", "nodes", "1,3"},
        LoadCase{"ListEmptyPartIsRowZero", R"(<item key="nodes" value="1,,3"/>)", "nodes", "0,1,3"},
        // A list without a kind is not written, but its item is still applied.
        LoadCase{"ListWithoutKind", R"(<item key="plain_list" value="0"/>)", "plain_list", ""},
        LoadCase{"TreeSelectsTheChild", R"(<item key="tree" value="E$poisson"/>)", "tree",
                 "E$poisson"},
        LoadCase{"TreeTwoDollars", R"(<item key="tree" value="E$poisson$x"/>)", "tree",
                 "u$poisson"},
        LoadCase{"TreeEmptySide", R"(<item key="tree" value="E$"/>)", "tree", "u$poisson"},
        LoadCase{"UnknownKeyIgnored", R"(<item key="nothing" value="1"/>)", "spin", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomForm, UnreadableValueFileChangesNoWidget)
{
    FormScript form(formsFolder + "/values.ui");
    child<QLineEdit>(form, "edit_x")->setText("9");
    const QString fileName = folder.path() + "/bad.frm";
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The item has no value attribute, so reading fails. The error has to come before any widget
    // is touched: a readable file without items would have cleared edit_x instead of leaving 9.
    file.write("<f:form xmlns:f=\"XMLForm\"><config><item key=\"edit_x\"/></config></f:form>");
    file.close();

    EXPECT_ANY_THROW(form.loadFromFile(fileName));
    EXPECT_EQ(child<QLineEdit>(form, "edit_x")->text(), "9");
    // A file that does not exist changes nothing either.
    form.loadFromFile(folder.path() + "/missing.frm");
    EXPECT_EQ(child<QLineEdit>(form, "edit_x")->text(), "9");
}

} // namespace
