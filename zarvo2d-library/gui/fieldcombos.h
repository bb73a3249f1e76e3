#pragma once

// Fillers that (re)build the combo boxes of the panels and editors from the problem and its
// solution store, and the width of the editors' label column.
//
// Each filler blocks the combo's signals while it rebuilds it, so a refill never runs the slots
// connected to the combo, and keeps the previous choice where the new content still has it.
// GUI thread only.

class FieldInfo;
class QComboBox;

/// The problem's fields in ascending order of their ids (text the name, data the id); the
/// previous id stays chosen, else the first entry.
void fillComboBoxFieldInfo(QComboBox* comboBox);
/// The field's stored time levels: "Initial step", then "Step: %1, time: %2 %3" (data the
/// position of the level). On the first fill the last level is chosen, later the position stays.
/// Nothing happens while the problem holds no solution.
void fillComboBoxTimeStep(const FieldInfo* fieldInfo, QComboBox* comboBox);
/// The adaptivity steps stored at the time step: "1" to "n" (data 0 to n - 1); the last on the
/// first fill. Nothing happens while the problem holds no solution.
void fillComboBoxAdaptivityStep(const FieldInfo* fieldInfo, int timeStep, QComboBox* comboBox);
/// "Normal" (data 0) and "Reference" (data 1) as far as they are stored for the step; the entry at
/// the previous mode's position stays chosen (none when out of range). Nothing happens while the
/// problem holds no solution.
void fillComboBoxSolutionType(const FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                              QComboBox* comboBox);
/// The field's scalar or vector view variables in module order (text the name, data the id); the
/// previous id stays chosen, else the first entry.
void fillComboBoxScalarVariable(const FieldInfo* fieldInfo, QComboBox* comboBox);
void fillComboBoxVectorVariable(const FieldInfo* fieldInfo, QComboBox* comboBox);
/// The "*.ttf" files of the data directory's "resources/fonts" by base name, in directory order.
void fillComboBoxFonts(QComboBox* comboBox);

/// The minimum width of the label column of the editors' grids: 70 pixels on a desktop exactly
/// 1024 pixels wide, else 110.
int columnMinimumWidth();
