/*
 * Stores which 2-D views are shown, with their variables and look, in the problem setting, and
 * drives the view object itself only to activate it or to export VTK. Setters check for a solution
 * or a running script, then the name where one is validated, and store only outside silent mode. A
 * missing view is tolerated when activating but is an error when exporting.
 */
#include "codrel/pyviewpost2d.h"

#include "codrel/pythonengine_zarvo.h"
#include "codrel/pyviewsupport.h"
#include "sceneview_post2d.h"
#include "util/enums.h"
#include "util/global.h"

#include <QCoreApplication>

using namespace PyViewSupport;

namespace
{

// Keys are not validated here: one that names neither a problem setting nor a configuration entry
// is dropped without an exception.
void store(const std::string& key, const QVariant& value)
{
    checkExistingSolution();
    if (!silentMode())
        PyViewSupport::setParameter(key, value);
}

// The exports call the returned pointer directly, so a missing view has to end in an exception
// here rather than in a null result.
SceneViewPost2D* view()
{
    SceneViewPost2D* view = currentPythonEngineZarvo()->sceneViewPost2D();
    if (!view)
        throw std::logic_error(
            QCoreApplication::translate("PyView", "The 2-D post-processor is not available.")
                .toStdString());
    return view;
}

} // namespace

void PyViewPost2D::activate()
{
    checkExistingSolution();
    if (silentMode())
        return;
    // Both the view and its action may be null; trigger() tests the action. The refresh below runs
    // in either case.
    if (SceneViewPost2D* view = currentPythonEngineZarvo()->sceneViewPost2D())
        trigger(view->actSceneModePost2D);
    PyViewSupport::refresh();
}

void PyViewPost2D::setProblemSetting(ProblemSetting::Type type, bool value)
{
    checkExistingSolution();
    if (!silentMode())
        setting()->setValue(type, value);
}

bool PyViewPost2D::getBoolSetting(ProblemSetting::Type type) const
{
    return settingValue(type).toBool();
}

std::string PyViewPost2D::getContourVariable() const
{
    return settingValue(ProblemSetting::View_ContourVariable).toString().toStdString();
}

void PyViewPost2D::setContourVariable(const std::string& variable)
{
    checkExistingSolution();
    // The false flag limits the choice to the active field's scalar variables, so the result
    // depends on which field is active at the time of the call.
    const QString id = checkedVariable(variable, /* vector = */ false);
    if (!silentMode())
        setting()->setValue(ProblemSetting::View_ContourVariable, id);
}

std::string PyViewPost2D::getVectorVariable() const
{
    return settingValue(ProblemSetting::View_VectorVariable).toString().toStdString();
}

void PyViewPost2D::setVectorVariable(const std::string& variable)
{
    checkExistingSolution();
    // With the true flag the id is sought among the vector variables; an id found only among the
    // scalar ones throws.
    const QString id = checkedVariable(variable, /* vector = */ true);
    if (!silentMode())
        setting()->setValue(ProblemSetting::View_VectorVariable, id);
}

std::string PyViewPost2D::getVectorType() const
{
    // Before there is a problem the setting reads as an invalid variant, toInt() gives 0, and the
    // key of enum value 0 is returned.
    return vectorTypeToStringKey(
               static_cast<VectorType>(settingValue(ProblemSetting::View_VectorType).toInt()))
        .toStdString();
}

void PyViewPost2D::setVectorType(const std::string& type)
{
    checkExistingSolution();
    const QString key = checkedKey(type, vectorTypeStringKeys());
    // Stored as an int because getVectorType() reads it back with toInt().
    if (!silentMode())
        setting()->setValue(ProblemSetting::View_VectorType,
                            static_cast<int>(vectorTypeFromStringKey(key)));
}

std::string PyViewPost2D::getVectorCenter() const
{
    return vectorCenterToStringKey(
               static_cast<VectorCenter>(settingValue(ProblemSetting::View_VectorCenter).toInt()))
        .toStdString();
}

void PyViewPost2D::setVectorCenter(const std::string& center)
{
    checkExistingSolution();
    const QString key = checkedKey(center, vectorCenterStringKeys());
    if (!silentMode())
        setting()->setValue(ProblemSetting::View_VectorCenter,
                            static_cast<int>(vectorCenterFromStringKey(key)));
}

void PyViewPost2D::setParameter(const std::string& key, bool value)
{
    store(key, value);
}

void PyViewPost2D::setParameter(const std::string& key, int value)
{
    store(key, value);
}

void PyViewPost2D::setParameter(const std::string& key, double value)
{
    store(key, value);
}

bool PyViewPost2D::getBoolParameter(const std::string& key) const
{
    // An unknown key reads as false, so the result alone does not show whether the key exists.
    return parameter(key).toBool();
}

int PyViewPost2D::getIntParameter(const std::string& key) const
{
    return parameter(key).toInt();
}

double PyViewPost2D::getDoubleParameter(const std::string& key) const
{
    return parameter(key).toDouble();
}

void PyViewPost2D::exportScalarVTK(const std::string& fileName)
{
    // Runs before view(), so with both a solution and a view lacking, the script is told about the
    // solution.
    checkExistingSolution();
    view()->exportVTKScalarView(QString::fromStdString(fileName));
}

void PyViewPost2D::exportContourVTK(const std::string& fileName)
{
    checkExistingSolution();
    view()->exportVTKContourView(QString::fromStdString(fileName));
}
