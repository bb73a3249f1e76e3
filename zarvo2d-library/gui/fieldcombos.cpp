/*
 * Rebuilds combo boxes from the current problem, its solution store, a field's module variables
 * and the font folder. Each filler notes the old choice, blocks signals, clears the combo, adds
 * the entries and selects again: fields, variables and fonts by their data, steps and solution
 * types by position. The time step, adaptivity step and solution type fillers leave the combo
 * untouched until the problem is solved. They build on each other, since the later ones take the
 * steps chosen before as arguments. As no signal leaves a refill, the caller itself has to refresh
 * whatever depends on the new choice.
 */
#include "gui/fieldcombos.h"

#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>

namespace
{

// The widths of the label column; the narrow one fits a 1024-pixel desktop.
constexpr int narrowDesktopWidth = 1024;
constexpr int narrowColumnWidth = 70;
constexpr int wideColumnWidth = 110;

// No problem at all counts as unsolved, so callers may use the problem after a true result.
bool problemSolved()
{
    const Problem* problem = Zarvo2D::problem();
    return problem && problem->isSolved();
}

void fillComboBoxVariables(const QList<Module::LocalVariable>& variables, QComboBox* comboBox)
{
    // Read before clear(), which drops the entry and its data.
    const QString previous = comboBox->currentData().toString();
    const QSignalBlocker blocker(comboBox);
    comboBox->clear();
    for (const Module::LocalVariable& variable : variables)
        comboBox->addItem(variable.name(), variable.id());
    const int index = comboBox->findData(previous);
    // For an empty list, index 0 does not exist and the combo stays without a choice.
    comboBox->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

// Needs a current problem; unlike the solution fillers it does not check for one.
void fillComboBoxFieldInfo(QComboBox* comboBox)
{
    const QString previous = comboBox->currentData().toString();
    const QSignalBlocker blocker(comboBox);
    comboBox->clear();
    // The map is ordered by field id.
    for (const FieldInfo* field : Zarvo2D::problem()->fieldInfos())
        comboBox->addItem(field->name(), field->fieldId());
    const int index = comboBox->findData(previous);
    comboBox->setCurrentIndex(index >= 0 ? index : 0);
}

void fillComboBoxTimeStep(const FieldInfo* fieldInfo, QComboBox* comboBox)
{
    if (!problemSolved())
        return;

    const Problem* problem = Zarvo2D::problem();
    const SolutionStore* store = Zarvo2D::solutionStore();
    const QSignalBlocker blocker(comboBox);

    // An index of -1 marks the first fill; otherwise the user's position is carried over.
    int selected = comboBox->currentIndex();
    double referenceTime = 0.0;
    if (selected == -1) {
        selected = store->lastTimeStep(fieldInfo, SolutionMode_Normal);
        // A field without a stored step keeps the reference at the start.
        if (selected >= 0 && selected <= problem->actualTimeStep())
            referenceTime = problem->timeStepToTotalTime(selected);
    } else {
        // The entries' texts are no numbers, so the chosen position stays.
        referenceTime = comboBox->currentText().toDouble();
    }

    comboBox->clear();
    const QList<double> levels = store->timeLevels(fieldInfo);
    for (int j = 0; j < levels.count(); j++) {
        const double time = levels[j];
        if (j == 0)
            comboBox->addItem(QObject::tr("Initial step"), j);
        else
            comboBox->addItem(QObject::tr("Step: %1, time: %2 %3")
                                  .arg(j)
                                  .arg(QString::number(time, 'e', 2))
                                  .arg(problem->timeUnit()),
                              j);
        // Turns the reference time into a position in this field's levels, which may be fewer than
        // the problem's steps. With levels 0, 1.5 and 3 and a reference of 3, selected becomes 1,
        // then 2, and stays 2 as 3 is not above 3.
        if (referenceTime > time)
            selected = j + 1;
    }

    comboBox->setCurrentIndex(selected);
    // A position beyond a list that has become shorter, or -1 for a field without a step, falls
    // back to the initial step.
    if (comboBox->count() > 0 && comboBox->currentIndex() == -1)
        comboBox->setCurrentIndex(0);
}

void fillComboBoxAdaptivityStep(const FieldInfo* fieldInfo, int timeStep, QComboBox* comboBox)
{
    if (!problemSolved())
        return;

    const QSignalBlocker blocker(comboBox);
    const int last =
        Zarvo2D::solutionStore()->lastAdaptiveStep(fieldInfo, SolutionMode_Normal, timeStep);
    int selected = comboBox->currentIndex();
    if (selected == -1)
        selected = last;

    comboBox->clear();
    // With last = 2 the entries are "1", "2", "3" with data 0, 1, 2; a last of -1 leaves the combo
    // empty.
    for (int i = 0; i <= last; i++)
        comboBox->addItem(QString::number(i + 1), i);
    // An old position 4 among three entries gives no choice, and the next fill then picks the last
    // step as a first fill does.
    comboBox->setCurrentIndex(selected < comboBox->count() ? selected : -1);
}

void fillComboBoxSolutionType(const FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                              QComboBox* comboBox)
{
    if (!problemSolved())
        return;

    const QSignalBlocker blocker(comboBox);
    const int previous = comboBox->currentIndex() == -1 ? 0 : comboBox->currentData().toInt();

    comboBox->clear();
    // The store's look-ups take the field as a key only.
    auto* field = const_cast<FieldInfo*>(fieldInfo);
    const SolutionStore* store = Zarvo2D::solutionStore();
    for (SolutionMode mode : {SolutionMode_Normal, SolutionMode_Reference})
        if (store->contains(FieldSolutionID(field, timeStep, adaptivityStep, mode)))
            comboBox->addItem(solutionTypeString(mode), int(mode));

    // The mode's value serves as a position: after Reference (1), a step that stores only Normal
    // has one entry, 1 < 1 fails and nothing is chosen.
    comboBox->setCurrentIndex(previous < comboBox->count() ? previous : -1);
}

// A null field empties the combo.
void fillComboBoxScalarVariable(const FieldInfo* fieldInfo, QComboBox* comboBox)
{
    fillComboBoxVariables(
        fieldInfo ? fieldInfo->viewScalarVariables() : QList<Module::LocalVariable>(), comboBox);
}

void fillComboBoxVectorVariable(const FieldInfo* fieldInfo, QComboBox* comboBox)
{
    fillComboBoxVariables(
        fieldInfo ? fieldInfo->viewVectorVariables() : QList<Module::LocalVariable>(), comboBox);
}

void fillComboBoxFonts(QComboBox* comboBox)
{
    const QString previous = comboBox->currentData().toString();
    const QSignalBlocker blocker(comboBox);
    const QFileInfoList files =
        QDir(datadir() + "/resources/fonts").entryInfoList({"*.ttf"}, QDir::Files, QDir::Unsorted);
    comboBox->clear();
    // baseName() ends at the first dot of the file name.
    for (const QFileInfo& file : files)
        comboBox->addItem(file.baseName(), file.baseName());
    const int index = comboBox->findData(previous);
    comboBox->setCurrentIndex(index >= 0 ? index : 0);
}

// The virtual geometry spans all screens of the desktop, so two 1024-pixel screens side by side
// count as 2048 and get the wide column, as does a missing screen (width 0).
int columnMinimumWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->virtualGeometry().width() : 0;
    return width == narrowDesktopWidth ? narrowColumnWidth : wideColumnWidth;
}
