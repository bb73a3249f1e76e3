// The dialogs of boundary conditions and materials: rows and groups from the module's dialog
// layout, the inputs that the boundary type and the check boxes enable, what OK writes into the
// marker and what it refuses, and the scene's new-boundary and new-material actions.
#include "gui/sceneboundarydialog.h"
#include "gui/scenefieldwidgetboundary.h"
#include "gui/scenefieldwidgetmaterial.h"
#include "gui/scenematerialdialog.h"
#include "gui/valuelineedit.h"
#include "scene_dialogs_fixture.h"
#include "scenemarker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace
{

// Returns the line edit inside a ValueLineEdit, so that a test can set and read the text as a user
// would. The callers use the result unchecked, so the child name "txtValue" must match the one the
// widget gives it.
QLineEdit* input(ValueLineEdit* edit)
{
    return edit->findChild<QLineEdit*>("txtValue");
}

// The input of the quantity in the marker dialog.
ValueLineEdit* editOf(QDialog* dialog, const QString& id)
{
    // The lists ids() and values() run in parallel, so the index of a quantity in one finds its
    // input in the other. An id that is not in the dialog gives a null pointer, which the callers
    // do not test for.
    auto* widget = dialog->findChild<SceneFieldWidget*>();
    const int i = widget->ids().indexOf(id);
    return i < 0 ? nullptr : widget->values().at(i);
}

void setName(QDialog* dialog, const QString& name)
{
    dialog->findChild<QLineEdit*>("txtName")->setText(name);
}

// Keeps the order in which findChildren returns the boxes, so a comparison with an expected list
// checks the order of the groups as well as their captions.
QStringList groupTitles(QWidget* widget)
{
    QStringList titles;
    for (const QGroupBox* box : widget->findChildren<QGroupBox*>())
        titles << box->title();
    return titles;
}

// A test stores in answer what to do with the open dialog, then calls showDialog or a scene
// action, and the value answer returns becomes the dialog's result. The lambdas capture locals by
// reference, so those must still exist when the dialog is shown.
class SceneMarkerDialogsTest : public SceneDialogsTest
{
protected:
    // The base set-up has to run first: the scene pointer is null until then, and the scene is
    // emptied there before the field is added.
    void SetUp() override
    {
        SceneDialogsTest::SetUp();
        field = addDialogField();
    }

    // Puts the marker into the scene directly, without a dialog. The tests keep the returned
    // pointer to look at the marker afterwards and do not delete it.
    SceneBoundary* boundary(const QString& name, const QString& type = "dialogs_u")
    {
        auto* marker = new SceneBoundary(field, name, type);
        scene->addBoundary(marker);
        return marker;
    }
    SceneMaterial* material(const QString& name)
    {
        auto* marker = new SceneMaterial(field, name);
        scene->addMaterial(marker);
        return marker;
    }

    // Set anew for each test; its id is "poisson", which the scene actions and the expected
    // messages use.
    FieldInfo* field = nullptr;
};

TEST_F(SceneMarkerDialogsTest, RowsFollowTheDialogLayout)
{
    // The marker stays outside the scene and the widget is built without a dialog. It is declared
    // before the widget, so it is destroyed after it.
    SceneBoundary marker(field, "wall", "dialogs_u");
    SceneFieldWidgetBoundary widget(field->boundaryUI(), &marker, nullptr);
    widget.createContent();

    // The group without a caption comes first as "Parameters"; the row of no quantity is left
    // out, label and all.
    EXPECT_EQ(groupTitles(&widget), QStringList({"Equation", "Parameters", "Neumann"}));
    EXPECT_EQ(widget.ids(), QStringList({"dialogs_u", "dialogs_g", "dialogs_h"}));
    QStringList labels;
    // Keeps the labels that end with a unit in brackets and a colon, and passes over other labels
    // in the widget. Text and tooltip are joined by a space, so "<i>g</i> (V/m):" with the tooltip
    // "Flux" becomes "<i>g</i> (V/m): Flux".
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (label->text().endsWith("):"))
            labels << label->text() + " " + label->toolTip();
    EXPECT_EQ(labels, QStringList({"<i>u</i><sub>0</sub> (V): Value", "<i>g</i> (V/m): Flux",
                                   "<i>h</i> (-): Coefficient"}));
    // A new input shows the default with six significant digits.
    EXPECT_EQ(input(widget.values().at(0))->text(), "1.23457");
    EXPECT_EQ(input(widget.values().at(1))->text(), "2");

    SceneMaterial materialMarker(field, "iron");
    SceneFieldWidgetMaterial materialWidget(field->materialUI(), &materialMarker, nullptr);
    materialWidget.createContent();
    EXPECT_EQ(groupTitles(&materialWidget), QStringList({"Equation", "Parameters", "Sources"}));
    // The check box row counts as a quantity of its own, which is why editOf can find it by id.
    EXPECT_EQ(materialWidget.ids(),
              QStringList({"dialogs_eps", "dialogs_has_heat", "dialogs_heat"}));
}

TEST_F(SceneMarkerDialogsTest, TheTypeEnablesItsInputsAndOkWritesThem)
{
    SceneBoundary* wall = boundary("wall");
    answer = [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Boundary condition - Dialog field");
        auto* type = dialog->findChild<QComboBox*>("comboType");
        EXPECT_EQ(type->currentData().toString(), "dialogs_u");
        EXPECT_TRUE(editOf(dialog, "dialogs_u")->isEnabled());
        EXPECT_FALSE(editOf(dialog, "dialogs_g")->isEnabled());
        EXPECT_FALSE(editOf(dialog, "dialogs_h")->isEnabled());

        // A text that does not evaluate in an input of another type is not looked at.
        input(editOf(dialog, "dialogs_u"))->setText("3*2");
        // This input is still disabled here; switching the type below enables it with the bad text
        // already in place.
        input(editOf(dialog, "dialogs_g"))->setText("nonsense(");
        type->setCurrentIndex(type->findData("dialogs_g"));
        EXPECT_FALSE(editOf(dialog, "dialogs_u")->isEnabled());
        EXPECT_TRUE(editOf(dialog, "dialogs_g")->isEnabled());
        EXPECT_TRUE(editOf(dialog, "dialogs_h")->isEnabled());

        // The enabled input that does not evaluate keeps the dialog open.
        EXPECT_EQ(pressOk(dialog), QDialog::Rejected);
        // A refused OK leaves the dialog usable, so the same answer can correct the inputs and
        // press OK again.
        input(editOf(dialog, "dialogs_g"))->setText("5");
        input(editOf(dialog, "dialogs_h"))->setText("0.5");
        setName(dialog, "outlet");
        return pressOk(dialog);
    };
    EXPECT_EQ(wall->showDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(wall->name(), "outlet");
    EXPECT_EQ(wall->type(), "dialogs_g");
    EXPECT_EQ(wall->value("dialogs_g")->text(), "5");
    EXPECT_EQ(wall->value("dialogs_h")->number(), 0.5);
    // The input of the other type was skipped.
    EXPECT_NE(wall->value("dialogs_u")->text(), "3*2");
    // An input that does not evaluate stops OK without a message, unlike the coordinate dependence
    // in the next test.
    EXPECT_TRUE(messages.isEmpty());
}

// A value the field evaluates once per material cannot be typed in the coordinates: OK refuses
// it with the reason and leaves the material as it was.
TEST_F(SceneMarkerDialogsTest, OkRefusesAValueTheFieldCannotUseAsTyped)
{
    SceneMaterial* iron = material("iron");
    // Starts from 7, so the 3 found at the end can have come only from the dialog.
    iron->setValue("dialogs_heat", Value(7.0));
    answer = [&](QDialog* dialog) {
        input(editOf(dialog, "dialogs_heat"))->setText("2*x");
        EXPECT_EQ(pressOk(dialog), QDialog::Rejected);
        input(editOf(dialog, "dialogs_heat"))->setText("3");
        return pressOk(dialog);
    };
    EXPECT_EQ(iron->showDialog(nullptr), QDialog::Accepted);
    // OK was pressed twice but there is one message: the corrected value 3 passes silently.
    EXPECT_EQ(messages,
              QStringList({"Material: Material 'iron' of field 'poisson': value '2*x' of "
                           "'dialogs_heat' cannot depend on the coordinates: the field evaluates "
                           "it once for the whole material."}));
    EXPECT_EQ(iron->value("dialogs_heat")->number(), 3.0);
}

// A number that is not finite, typed or computed, is refused by OK as by the file reader and the
// scripts; the input says why.
TEST_F(SceneMarkerDialogsTest, OkRefusesNumbersThatAreNotFinite)
{
    SceneMaterial* iron = material("iron");
    iron->setValue("dialogs_eps", Value(7.0));
    QStringList shown;
    answer = [&](QDialog* dialog) {
        // The first product overflows to infinity, the second text subtracts infinity from
        // infinity and gives NaN, and the third is typed as an infinity.
        for (const char* text : {"1e308*10", "1e308*10 - 1e308*10", "-inf"}) {
            input(editOf(dialog, "dialogs_eps"))->setText(text);
            EXPECT_EQ(pressOk(dialog), QDialog::Rejected) << text;
            // Read after each OK and before the next text is set, so each entry belongs to its own
            // refusal.
            shown << editOf(dialog, "dialogs_eps")->findChild<QLabel*>("lblError")->text();
        }
        input(editOf(dialog, "dialogs_eps"))->setText("3");
        return pressOk(dialog);
    };
    EXPECT_EQ(iron->showDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(shown,
              QStringList({"not a finite number", "not a finite number", "not a finite number"}));
    EXPECT_EQ(iron->value("dialogs_eps")->number(), 3.0);
}

TEST_F(SceneMarkerDialogsTest, NamesAreUniqueWithinTheField)
{
    SceneBoundary* wall = boundary("wall");
    boundary("inlet");
    // The second field holds a boundary called "axis", which must not block that name in the first
    // field.
    FieldInfo* other = addSecondField();
    scene->addBoundary(new SceneBoundary(other, "axis", "dialogs_u"));
    material("iron");
    SceneMaterial* air = material("air");

    struct Case {
        Marker* marker;
        QString name;
        int result;
        QString message;
    };
    // The cases share one scene and build on each other. The first "axis" renames the wall; the
    // second confirms the name it already has, so a marker must not clash with itself. "Iron"
    // beside "iron" shows that case matters.
    const QList<Case> cases = {
        {wall, "inlet", QDialog::Rejected,
         "Boundary marker: Boundary condition with the same name already exists."},
        {wall, "axis", QDialog::Accepted, ""},
        {wall, "axis", QDialog::Accepted, ""},
        {air, "iron", QDialog::Rejected,
         "Material marker: Material marker with the same name already exists."},
        {air, "Iron", QDialog::Accepted, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        messages.clear();
        // Copied before the dialog opens, because an accepted one changes the name; a refused case
        // must still have this one.
        const QString before = c.marker->name();
        answer = [&](QDialog* dialog) {
            setName(dialog, c.name);
            return pressOk(dialog);
        };
        // The cast tells the two kinds of marker apart: it gives null for a material, which then
        // takes the other branch.
        const int result = dynamic_cast<SceneBoundary*>(c.marker)
                               ? static_cast<SceneBoundary*>(c.marker)->showDialog(nullptr)
                               : static_cast<SceneMaterial*>(c.marker)->showDialog(nullptr);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        EXPECT_EQ(c.marker->name(), c.result == QDialog::Accepted ? c.name : before);
    }
}

TEST_F(SceneMarkerDialogsTest, CheckBoxesSwitchInputsThatStillCount)
{
    SceneMaterial* iron = material("iron");
    iron->setValue("dialogs_heat", Value(7.0));
    answer = [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Material - Dialog field");
        ValueLineEdit* heat = editOf(dialog, "dialogs_heat");
        auto* hasHeat = editOf(dialog, "dialogs_has_heat")->findChild<QCheckBox*>("chkValue");
        EXPECT_EQ(hasHeat->text(), "Heat source");
        EXPECT_FALSE(hasHeat->isChecked());
        // Looks at the inner line edit, whereas the test of the boundary types looks at the whole
        // ValueLineEdit.
        EXPECT_FALSE(input(heat)->isEnabled());
        hasHeat->setChecked(true);
        EXPECT_TRUE(input(heat)->isEnabled());
        hasHeat->setChecked(false);
        // The box is cleared again, so this text goes into a disabled input. OK still writes it:
        // the material ends with heat 9 and the switch at 0, while an input disabled by the
        // boundary type is skipped.
        input(heat)->setText("9");

        // The condition of the row: the permittivity must be positive.
        input(editOf(dialog, "dialogs_eps"))->setText("-1");
        // The text -1 evaluates to a finite number, so it is the row's condition that refuses it.
        EXPECT_EQ(pressOk(dialog), QDialog::Rejected);
        input(editOf(dialog, "dialogs_eps"))->setText("2");
        return pressOk(dialog);
    };
    EXPECT_EQ(iron->showDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(iron->value("dialogs_heat")->number(), 9.0);
    EXPECT_EQ(iron->value("dialogs_has_heat")->number(), 0.0);
    EXPECT_EQ(iron->value("dialogs_eps")->number(), 2.0);
}

TEST_F(SceneMarkerDialogsTest, CancelLeavesTheMarker)
{
    SceneBoundary* wall = boundary("wall");
    wall->setValue("dialogs_u", Value(4.0));
    // Both the name and a value are edited, so the checks below would notice either one reaching
    // the marker on Cancel.
    answer = [&](QDialog* dialog) {
        setName(dialog, "renamed");
        input(editOf(dialog, "dialogs_u"))->setText("8");
        return pressCancel(dialog);
    };
    EXPECT_EQ(wall->showDialog(nullptr), QDialog::Rejected);
    EXPECT_EQ(wall->name(), "wall");
    EXPECT_EQ(wall->value("dialogs_u")->number(), 4.0);
}

TEST_F(SceneMarkerDialogsTest, NewMarkersJoinTheSceneOnlyWhenAccepted)
{
    QString title;
    answer = [&](QDialog* dialog) {
        // Each dialog overwrites the title, so after both actions it holds the text of the
        // material dialog, which came second.
        title = dialog->findChild<QLineEdit*>("txtName")->text();
        return pressCancel(dialog);
    };
    scene->doNewBoundary("poisson");
    scene->doNewMaterial("poisson");
    EXPECT_TRUE(scene->boundaries->filter(field).isEmpty());
    EXPECT_TRUE(scene->materials->filter(field).isEmpty());
    EXPECT_EQ(title, "new material");

    // Pressing OK without typing is enough, so the proposed name and type must be acceptable as
    // they stand.
    answer = [&](QDialog* dialog) { return pressOk(dialog); };
    scene->doNewBoundary("poisson");
    scene->doNewMaterial("poisson");
    // Stops the test here when the list is empty, since the next lines read its first element.
    ASSERT_EQ(scene->boundaries->filter(field).count(), 1);
    EXPECT_EQ(scene->boundaries->filter(field).at(0)->name(), "new boundary");
    EXPECT_EQ(scene->boundaries->filter(field).at(0)->type(), "dialogs_u");
    EXPECT_EQ(scene->materials->filter(field).at(0)->name(), "new material");
    // Neither accepted marker has left a step on the undo stack.
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(SceneMarkerDialogsTest, MarkersWithoutADialogSaySo)
{
    SceneBoundaryNone none;
    EXPECT_EQ(none.showDialog(nullptr), QDialog::Rejected);
    SceneMaterialNone noneMaterial;
    EXPECT_EQ(noneMaterial.showDialog(nullptr), QDialog::Rejected);
    // Each message is a title, a colon and the text; these two have an empty title, so they begin
    // with the colon.
    EXPECT_EQ(messages, QStringList({": Boundary dialog doesn't exists.",
                                     ": Material dialog doesn't exists."}));

    // A type the field lacks (a damaged file) cannot be shown; the user is told why.
    messages.clear();
    SceneBoundary* stray = boundary("stray", "no_such_type");
    int opened = 0;
    // If the dialog did open, this would return 1, the value of QDialog::Accepted, so both the
    // result and the counter would give it away.
    answer = [&](QDialog*) { return ++opened; };
    EXPECT_EQ(stray->showDialog(nullptr), QDialog::Rejected);
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.at(0).contains("Boundary type no_such_type not found."))
        << messages.at(0).toStdString();
}

} // namespace
