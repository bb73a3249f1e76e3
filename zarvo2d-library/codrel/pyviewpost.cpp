/*
 * Passes the shared scalar view's settings between scripts and the problem setting. Setters first
 * require a solution or a running script, then check any key or id, and store last, so a bad name
 * fails in silent mode as well. Enumerated settings are kept as integers and reach scripts as key
 * strings, with the conversion done here in both directions.
 */
#include "codrel/pyviewpost.h"

#include "codrel/pyviewsupport.h"
#include "pythonengine.h"
#include "util/enums.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

using namespace PyViewSupport;

namespace
{

// The three setParameter overloads meet here. The variant keeps the type of the overload, which
// later selects the branch in PyViewSupport::setParameter().
void store(const std::string& key, const QVariant& value)
{
    checkExistingSolution();
    if (!silentMode())
        PyViewSupport::setParameter(key, value);
}

} // namespace

void PyViewPost::refresh()
{
    checkExistingSolution();
    // The qualified name is needed: a plain refresh() would find this member and recurse.
    if (!silentMode())
        PyViewSupport::refresh();
}

std::string PyViewPost::getField() const
{
    return activeField()->fieldId().toStdString();
}

void PyViewPost::setField(const std::string& fieldId)
{
    checkExistingSolution();
    // Called only for its exception; setPostField() then looks the field up by the same id.
    checkedKey(fieldId, Zarvo2D::problem()->fieldInfos().keys());
    if (!silentMode())
        setPostField(fieldId);
}

std::string PyViewPost::getScalarViewVariable() const
{
    return settingValue(ProblemSetting::View_ScalarVariable).toString().toStdString();
}

void PyViewPost::setScalarViewVariable(const std::string& variable)
{
    checkExistingSolution();
    // Valid ids come from the active field, so a script that changes both must set the field
    // first.
    const QString id = checkedVariable(variable, /* vector = */ false);
    if (!silentMode())
        setting()->setValue(ProblemSetting::View_ScalarVariable, id);
}

std::string PyViewPost::getScalarViewVariableComp() const
{
    return physicFieldVariableCompToStringKey(
               static_cast<PhysicFieldVariableComp>(
                   settingValue(ProblemSetting::View_ScalarVariableComp).toInt()))
        .toStdString();
}

void PyViewPost::setScalarViewVariableComp(const std::string& component)
{
    checkExistingSolution();
    const QString key = checkedKey(component, physicFieldVariableCompTypeStringKeys());
    if (!silentMode())
        setting()->setValue(ProblemSetting::View_ScalarVariableComp,
                            static_cast<int>(physicFieldVariableCompFromStringKey(key)));
}

std::string PyViewPost::getScalarViewPalette() const
{
    return paletteTypeToStringKey(
               static_cast<PaletteType>(settingValue(ProblemSetting::View_PaletteType).toInt()))
        .toStdString();
}

void PyViewPost::setScalarViewPalette(const std::string& palette)
{
    checkExistingSolution();
    const QString key = checkedKey(palette, paletteTypeStringKeys());
    if (!silentMode())
        setting()->setValue(ProblemSetting::View_PaletteType,
                            static_cast<int>(paletteTypeFromStringKey(key)));
}

void PyViewPost::setParameter(const std::string& key, bool value)
{
    store(key, value);
}

void PyViewPost::setParameter(const std::string& key, int value)
{
    store(key, value);
}

void PyViewPost::setParameter(const std::string& key, double value)
{
    store(key, value);
}

bool PyViewPost::getBoolParameter(const std::string& key) const
{
    // An unknown key yields an invalid variant, which reads as false here and as 0 in the two
    // numeric getters.
    return parameter(key).toBool();
}

int PyViewPost::getIntParameter(const std::string& key) const
{
    return parameter(key).toInt();
}

double PyViewPost::getDoubleParameter(const std::string& key) const
{
    return parameter(key).toDouble();
}
