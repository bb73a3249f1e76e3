// The material editor: reading a file into the panel (a kind that is neither table nor function
// shows as a function), writing the panel back (always a constant and exactly one form), the
// presets, deleting the last property, the chart's samples, and saving under a new name (rename,
// replace, the two-dot case, refused names, a failed save that keeps the old file).
#include "app_environment.h"
#include "gui/lineeditdouble.h"
#include "gui/materialeditdialog.h"
#include "gui/modaldialog.h"
#include "material_xml.h"
#include "util/material_document.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace
{

// ASSERT_TRUE leaves this helper only, so after a failed open the calling test still runs on.
// Truncate lets a test write the same path again without remains of a longer earlier text. The
// file is closed when the function returns, so its bytes are on disk before a dialog opens it.
void writeFile(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Uses EXPECT_TRUE because ASSERT macros need a void function. If the open fails, the test is
// marked as failed and the comparison goes on with an empty array.
QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Whatever the kind says, the text holds both a table and a function, so a test can see which of
// them a save drops. The name and kind go in unescaped and must be plain attribute text. Line
// breaks are written as &#10; because XML turns a raw one inside an attribute into a space. The
// second of the three values is left empty on purpose: keys 1, 2, 3 stand against 10, nothing, 30.
QByteArray materialText(const QByteArray& name, const QByteArray& kind)
{
    return "<?xml version=\"1.0\"?><material:material xmlns:material=\"XMLMaterial\">"
           "<material:general name=\"" +
           name +
           "\"/><material:properties><material:property name=\"Conductivity\" shortname=\"k\" "
           "unit=\"W/m.K\" source=\"\" nonlinearity_kind=\"" +
           kind +
           "\" independent_shortname=\"T\" independent_unit=\"K\"><material:constant "
           "value=\"8960.125\"/><material:nonlinearity><material:table keys=\"1&#10;2&#10;3\" "
           "values=\"10&#10;&#10;30\"/><material:function body=\"def zarvo2d_material(t):&#10;  "
           "  return 3.0\" interval_from=\"-1\" interval_to=\"5\"/></material:nonlinearity>"
           "</material:property></material:properties></material:material>";
}

// Answers the questions with Yes or No and records their texts.
struct Questions {
    // Read at the moment a question comes up, so a test can switch it between two calls on the
    // same dialog.
    bool yes = true;
    // In the order shown, warnings included, so a count of these texts covers more than the yes/no
    // questions.
    QStringList texts;
    // Called by the modal dialog runner in place of showing the dialog, so nobody has to click. A
    // dialog that is no message box is not recorded and counts as cancelled.
    int operator()(QDialog* dialog)
    {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            texts.append(box->text());
            // A warning only needs to be acknowledged, so it gets Ok even while the answer is set
            // to No.
            if (box->icon() == QMessageBox::Warning)
                return QMessageBox::Ok;
            return yes ? QMessageBox::Yes : QMessageBox::No;
        }
        return QDialog::Rejected;
    }
};

class MaterialEditTest : public ::testing::Test
{
protected:
    // The tests hand the runner a reference to a Questions object on their own stack, which is
    // gone by now. Clearing the runner keeps the next test from calling into it.
    void TearDown() override { setModalDialogRunner({}); }

    // The framework builds a new fixture for each test, so files of one test are never seen by
    // another; the folder goes away with the fixture.
    QTemporaryDir dir;
};

TEST_F(MaterialEditTest, AKindThatIsNoTableOpensAsAFunctionAndIsSavedAsOne)
{
    // The file is written afresh for each kind, since the save in the previous round has turned
    // its kind into "function".
    for (const QByteArray kind : {"none", "", "function", "other"}) {
        const QString file = dir.path() + "/Copper.mat";
        writeFile(file, materialText("Copper", kind));
        MaterialEditDialog dialog(file);
        // The item data tells the forms apart: 1 is the function, 2 the table, as the table test
        // below expects.
        EXPECT_EQ(dialog.nonlinearityCombo()->currentData().toInt(), 1) << kind.data();
        EXPECT_EQ(dialog.constantEdit()->text(), "8960.125");
        dialog.doAccept();
        // doAccept() reports nothing itself; the dialog's result tells whether the save went
        // through. Stopping here avoids judging the file that was only set up as input.
        ASSERT_EQ(dialog.result(), QDialog::Accepted);

        // The property below is a reference into this tree, so the pointer has to stay alive until
        // the last check.
        const std::unique_ptr<XMLMaterial::material> read = MaterialDocument::read(file);
        const XMLMaterial::property& property = read->properties().property().front();
        EXPECT_EQ(property.nonlinearity_kind(), "function");
        ASSERT_TRUE(property.constant().present());
        // An exact comparison is fine here: 8960.125 ends in one eighth and so has an exact binary
        // form.
        EXPECT_EQ(property.constant()->value(), 8960.125);
        ASSERT_TRUE(property.nonlinearity().present());
        EXPECT_TRUE(property.nonlinearity()->function().present());
        // The input held a table too; it must be gone, or the file would carry two forms at once.
        EXPECT_FALSE(property.nonlinearity()->table().present());
        EXPECT_EQ(property.nonlinearity()->function()->interval_from(), -1.0);
        EXPECT_EQ(property.nonlinearity()->function()->body(),
                  "def zarvo2d_material(t):\n    return 3.0");
        // The description is always written, empty or not.
        EXPECT_TRUE(read->general().description().present());
    }
}

// The counterpart of the function case: the same text with the kind "table" has to lose its
// function and keep the constant.
TEST_F(MaterialEditTest, ATablePropertyIsSavedWithItsConstantAndTableOnly)
{
    const QString file = dir.path() + "/Copper.mat";
    writeFile(file, materialText("Copper", "table"));
    MaterialEditDialog dialog(file);
    EXPECT_EQ(dialog.nonlinearityCombo()->currentData().toInt(), 2);
    EXPECT_EQ(dialog.tableKeysEdit()->toPlainText(), "1\n2\n3");
    // The chart takes the complete lines only.
    EXPECT_EQ(dialog.chart()->graph(0)->dataCount(), 2);

    dialog.doAccept();
    const std::unique_ptr<XMLMaterial::material> read = MaterialDocument::read(file);
    const XMLMaterial::property& property = read->properties().property().front();
    EXPECT_EQ(property.nonlinearity_kind(), "table");
    EXPECT_TRUE(property.constant().present());
    EXPECT_TRUE(property.nonlinearity()->table().present());
    EXPECT_FALSE(property.nonlinearity()->function().present());
    // The line without a value is left out of the chart but not out of the file: the user's text
    // is saved as typed, with the gap in the middle.
    EXPECT_EQ(property.nonlinearity()->table()->values(), "10\n\n30");
}

// The comparison is between the first and the second save, not with the text written at the start.
// That text holds both forms and no description, so the first save has to change it; from then on,
// saving again must alter nothing.
TEST_F(MaterialEditTest, AnUnchangedMaterialIsWrittenBackByteForByte)
{
    const QString file = dir.path() + "/Copper.mat";
    writeFile(file, materialText("Copper", "table"));
    {
        // The inner block destroys the first dialog before the second one reads the file, so
        // nothing can pass between them except through the file.
        MaterialEditDialog dialog(file);
        dialog.doAccept();
    }
    const QByteArray first = readAll(file);
    MaterialEditDialog dialog(file);
    dialog.doAccept();
    EXPECT_EQ(readAll(file), first);
}

TEST_F(MaterialEditTest, PresetsAddTheirTextsAndTheDefaultFunction)
{
    // The file does not exist yet, so the dialog starts without a property, and the panel stays
    // disabled until the first preset is added.
    MaterialEditDialog dialog(dir.path() + "/New.mat");
    EXPECT_FALSE(dialog.propertyPanel()->isEnabled());
    dialog.addPropertyThermalConductivity();
    dialog.addPropertySpecificHeat();
    dialog.addPropertyDensity();
    dialog.addPropertyMagneticPermeability();
    EXPECT_TRUE(dialog.propertyPanel()->isEnabled());
    // The label shows the magnetic permeability, the preset added last, so adding a property also
    // selects it.
    EXPECT_EQ(dialog.functionLabel()->text(),
              "<i>&mu;</i><sub>r</sub> (-) = function(<i>B</i> (T))");
    // The chart samples the function 500 times.
    EXPECT_EQ(dialog.chart()->graph(0)->dataCount(), MaterialEditDialog::chartPoints);
    EXPECT_EQ(MaterialEditDialog::chartPoints, 500);

    // An empty name is refused, so it must be set before accepting. It matches the base name of
    // New.mat, and the save therefore goes to the path the dialog was opened with.
    dialog.nameEdit()->setText("New");
    dialog.doAccept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const std::unique_ptr<XMLMaterial::material> read =
        MaterialDocument::read(dir.path() + "/New.mat");
    struct Row {
        const char* name;
        const char* shortname;
        const char* unit;
        const char* independentShortname;
        const char* independentUnit;
    };
    // In the order of the four preset calls above, because row i is compared with property i of
    // the file.
    const Row rows[] = {{"Thermal conductivity", "<i>&lambda;</i>", "W/m.K", "<i>T</i>", "K"},
                        {"Specific heat", "<i>c</i><sub>p</sub>", "J/kg.K", "<i>T</i>", "K"},
                        {"Density", "<i>&rho;</i>", "kg/m<sup>3</sup>", "<i>T</i>", "K"},
                        {"Magnetic permeability", "<i>&mu;</i><sub>r</sub>", "-", "<i>B</i>", "T"}};
    // Stops the test on a wrong count, since the loop below indexes four entries without a further
    // check.
    ASSERT_EQ(read->properties().property().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const XMLMaterial::property& p = read->properties().property()[i];
        EXPECT_EQ(p.name(), rows[i].name);
        EXPECT_EQ(p.shortname(), rows[i].shortname);
        EXPECT_EQ(p.unit(), rows[i].unit);
        EXPECT_EQ(p.independent_shortname(), rows[i].independentShortname);
        EXPECT_EQ(p.independent_unit(), rows[i].independentUnit);
        EXPECT_EQ(p.nonlinearity_kind(), "function");
        EXPECT_EQ(p.nonlinearity()->function()->body(), MaterialDocument::defaultFunction);
        EXPECT_EQ(p.nonlinearity()->function()->interval_from(), 0.0);
        EXPECT_EQ(p.nonlinearity()->function()->interval_to(), 100.0);
    }
}

TEST_F(MaterialEditTest, DeletingTheLastPropertyDisablesThePanelAndClearsTheFields)
{
    const QString file = dir.path() + "/Copper.mat";
    writeFile(file, materialText("Copper", "table"));
    MaterialEditDialog dialog(file);
    Questions questions;
    // Passed by reference: with a copy, neither the recorded texts nor later changes of the answer
    // would reach this object.
    setModalDialogRunner(std::ref(questions));

    // The refused question comes first, so the same dialog still has its property for the
    // confirmed deletion afterwards.
    questions.yes = false;
    dialog.deleteProperty();
    EXPECT_EQ(dialog.propertyList()->count(), 1);
    EXPECT_EQ(questions.texts.last(),
              "Property 'Conductivity' will be permanently deleted. Are you sure?");

    questions.yes = true;
    dialog.deleteProperty();
    EXPECT_EQ(dialog.propertyList()->count(), 0);
    EXPECT_FALSE(dialog.propertyPanel()->isEnabled());
    EXPECT_FALSE(dialog.deleteButton()->isEnabled());
    EXPECT_EQ(dialog.tableKeysEdit()->toPlainText(), "");
    // The constant falls back to "0" instead of an empty text. The file had 8960.125, so this
    // shows that the field was really reset.
    EXPECT_EQ(dialog.constantEdit()->text(), "0");
}

// The three cases share one folder and one Questions object, so each writes the files it needs
// again: the case before has moved or replaced them.
TEST_F(MaterialEditTest, RenamingMovesTheFileAndReplacingAsks)
{
    const QString copper = dir.path() + "/Copper.mat";
    const QString iron = dir.path() + "/Iron.mat";
    Questions questions;
    setModalDialogRunner(std::ref(questions));

    // A free name: the file moves.
    writeFile(copper, materialText("Copper", "table"));
    {
        MaterialEditDialog dialog(copper);
        dialog.nameEdit()->setText("Brass");
        dialog.doAccept();
        EXPECT_EQ(dialog.fileName(), dir.path() + "/Brass.mat");
        EXPECT_FALSE(QFile::exists(copper));
        EXPECT_TRUE(questions.texts.isEmpty());
    }

    // The name of another file, Yes: one file with the new name and content.
    writeFile(copper, materialText("Copper", "table"));
    writeFile(iron, materialText("Iron", "function"));
    {
        MaterialEditDialog dialog(copper);
        dialog.nameEdit()->setText("Iron");
        questions.yes = true;
        dialog.doAccept();
        // The question names the full path of the file to be replaced, not just the material.
        EXPECT_EQ(
            questions.texts.last(),
            QString("Material '%1' already exists. Do you wish replace this file?").arg(iron));
        EXPECT_EQ(dialog.fileName(), iron);
        EXPECT_FALSE(QFile::exists(copper));
        // Iron.mat was written as a function and Copper.mat as a table, so finding "table" here
        // proves that the content was replaced as well.
        EXPECT_EQ(MaterialDocument::read(iron)->properties().property().front().nonlinearity_kind(),
                  "table");
    }

    // No: the old file keeps its place with the new name inside, the other file is untouched.
    writeFile(copper, materialText("Copper", "table"));
    const QByteArray ironText = materialText("Iron", "function");
    writeFile(iron, ironText);
    {
        MaterialEditDialog dialog(copper);
        dialog.nameEdit()->setText("Iron");
        questions.yes = false;
        dialog.doAccept();
        // Declining the replacement is not a cancel: the edit is saved in Copper.mat, whose
        // material is then called "Iron". File name and material name differ from here on.
        EXPECT_EQ(dialog.fileName(), copper);
        EXPECT_EQ(MaterialDocument::read(copper)->general().name(), "Iron");
        EXPECT_EQ(readAll(iron), ironText);
    }
}

TEST_F(MaterialEditTest, ANameWithTwoDotsTargetsTheSameFileWhichIsKept)
{
    const QString file = dir.path() + "/a.b.mat";
    writeFile(file, materialText("a.b", "table"));
    Questions questions;
    setModalDialogRunner(std::ref(questions));
    MaterialEditDialog dialog(file);
    // The answer is Yes, so the dialog goes down the replacing path with source and target being
    // the same file.
    dialog.doAccept();
    // The base name is "a": a name change whose target is this very file.
    ASSERT_EQ(questions.texts.count(), 1);
    EXPECT_TRUE(questions.texts.first().contains("a.b.mat"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A rename removes the old file once the new one is written, as with Copper and Brass. Here
    // that step would delete the only copy.
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(MaterialDocument::read(file)->general().name(), "a.b");
}

TEST_F(MaterialEditTest, RefusedNamesAndFailedSavesKeepTheOldFile)
{
    const QString file = dir.path() + "/Copper.mat";
    const QByteArray original = materialText("Copper", "table");
    writeFile(file, original);
    Questions questions;
    setModalDialogRunner(std::ref(questions));

    // Names with a path separator, with a leading dot, and no name at all. Each gets a dialog of
    // its own, so a refused name cannot carry over to the next round.
    for (const char* name : {"../Outside", "sub/dir", ".hidden", ""}) {
        MaterialEditDialog dialog(file);
        dialog.nameEdit()->setText(name);
        dialog.doAccept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << name;
        EXPECT_EQ(readAll(file), original) << name;
        EXPECT_EQ(dialog.fileName(), file);
    }
    // Looks one level above the temporary folder, where "../Outside" would have landed if it had
    // been joined to the path unchecked.
    EXPECT_FALSE(QFile::exists(dir.path() + "/../Outside.mat"));

    // The target is a folder: nothing can be written there, and the old file stays.
    QDir(dir.path()).mkdir("Blocked.mat");
    MaterialEditDialog dialog(file);
    dialog.nameEdit()->setText("Blocked");
    dialog.doAccept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.fileName(), file);
    // The old file may only go after the new one has been written, so a failed save has to leave
    // it unchanged to the byte.
    EXPECT_EQ(readAll(file), original);
}

} // namespace
