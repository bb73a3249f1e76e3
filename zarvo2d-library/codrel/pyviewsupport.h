#pragma once

#include "util/conf.h"
#include "vosmek2d/problem_setting.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <string>

class FieldInfo;
class PostVosmek;
class QAction;

/// What the view API objects share: where their settings live, the active field of the
/// post-processing state, the mode actions and the failures they throw. None of it keeps state.
namespace PyViewSupport
{

std::invalid_argument invalidKeys(const QStringList& keys);
/// key when it is one of keys (compared with case).
/// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
QString checkedKey(const std::string& key, const QStringList& keys);

ProblemSetting* setting();
/// The problem's value of the setting; an invalid variant before the application has a problem
/// (while the module is imported by an engine started first).
QVariant settingValue(ProblemSetting::Type type);
/// The computer-wide configuration's value; an invalid variant before there is one.
QVariant configValue(Config::Type type);
/// The setting whose key string is key; ProblemSetting::Unknown (no setting) otherwise.
ProblemSetting::Type settingType(const std::string& key);

/// A value the workspace keeps by a setting's key string: the problem's setting of that key, or
/// the computer-wide configuration for the grid, axes and rulers flags and the two font sizes;
/// an invalid variant for a name of neither.
QVariant parameter(const std::string& key);
/// Stores the value where parameter(key) reads it; a name of neither stores nothing.
void setParameter(const std::string& key, const QVariant& value);

/// The scripting engine's post-processing state; null before the main window gives it one.
PostVosmek* postVosmek();
/// The post-processing state's active field.
/// @throws std::logic_error "No field is active."
FieldInfo* activeField();

/// Runs the view's mode action (as a click does) when there is one.
void trigger(QAction* action);
/// Rebuilds the post-processing data when there is a state.
void refresh();

/// @throws std::logic_error "Problem is not meshed." unless the problem is meshed or a script
///         runs
void checkExistingMesh();
/// @throws std::logic_error "Problem is not solved." unless the problem is solved or a script
///         runs
void checkExistingSolution();

/// Sets the active field with the steps that show its last solution at the active time step (or
/// its last time step when it has none there), then refreshes.
void setPostField(const std::string& fieldId);
/// The id of one of the field's view variables (scalar or vector).
/// @throws std::invalid_argument "Invalid argument. Valid keys: %1" with the variables' ids
QString checkedVariable(const std::string& id, bool vector);

} // namespace PyViewSupport
