/*
 * Lets scripts show the mesh view and choose its field, order palette and component. The methods
 * that change something call checkExistingMesh() first, then check their argument where it has a
 * limited range, and only then test for silent mode. A script run silently therefore goes through
 * the same checks, but changes neither settings nor views. The getters skip the mesh check and
 * read in silent mode too.
 */
#include "codrel/pyviewmesh.h"

#include "codrel/pythonengine_zarvo.h"
#include "codrel/pyviewsupport.h"
#include "postvosmek.h"
#include "sceneview_mesh.h"
#include "util/enums.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>

using namespace PyViewSupport;

void PyViewMesh::activate()
{
    checkExistingMesh();
    if (silentMode())
        return;
    // The mode is switched before the refresh, so that the refresh finds the mesh view chosen.
    if (SceneViewMesh* view = currentPythonEngineZarvo()->sceneViewMesh())
        trigger(view->actSceneModeMesh);
    PyViewSupport::refresh();
}

void PyViewMesh::refresh()
{
    checkExistingMesh();
    if (!silentMode())
        PyViewSupport::refresh();
}

void PyViewMesh::setProblemSetting(ProblemSetting::Type type, bool value)
{
    checkExistingMesh();
    if (!silentMode())
        setting()->setValue(type, value);
}

bool PyViewMesh::getBoolSetting(ProblemSetting::Type type) const
{
    return settingValue(type).toBool();
}

int PyViewMesh::getIntSetting(ProblemSetting::Type type) const
{
    return settingValue(type).toInt();
}

void PyViewMesh::setParameter(const std::string& key, bool value)
{
    checkExistingMesh();
    if (!silentMode())
        PyViewSupport::setParameter(key, value);
}

bool PyViewMesh::getBoolParameter(const std::string& key) const
{
    return parameter(key).toBool();
}

std::string PyViewMesh::getField() const
{
    return activeField()->fieldId().toStdString();
}

void PyViewMesh::setField(const std::string& fieldId)
{
    checkExistingMesh();
    // Only the check matters here, so the returned key is dropped; fieldId itself is used below.
    checkedKey(fieldId, Zarvo2D::problem()->fieldInfos().keys());
    if (silentMode())
        return;
    if (PostVosmek* post = postVosmek()) {
        post->setActiveViewField(Zarvo2D::problem()->fieldInfo(fieldId));
        post->refresh();
    }
}

std::string PyViewMesh::getOrderViewPalette() const
{
    // The setting holds the palette as an integer, which is cast back to the enum to find its key.
    return paletteOrderTypeToStringKey(
               static_cast<PaletteOrderType>(
                   settingValue(ProblemSetting::View_OrderPaletteOrderType).toInt()))
        .toStdString();
}

void PyViewMesh::setOrderViewPalette(const std::string& palette)
{
    checkExistingMesh();
    // The key is checked before the conversion, so paletteOrderTypeFromStringKey() gets a key from
    // the list.
    const QString key = checkedKey(palette, paletteOrderTypeStringKeys());
    if (!silentMode())
        setting()->setValue(ProblemSetting::View_OrderPaletteOrderType,
                            static_cast<int>(paletteOrderTypeFromStringKey(key)));
}

void PyViewMesh::setComponent(int component)
{
    checkExistingMesh();
    // Components count from 1 and the limit follows the active field: with 2 solutions, 1 and 2
    // pass while 0 and 3 throw.
    const int components = activeField()->numberOfSolutions();
    if (component < 1 || component > components)
        throw std::out_of_range(
            QCoreApplication::translate("PyView", "Component must be in the range from 1 to %1.")
                .arg(components)
                .toStdString());
    if (!silentMode())
        setting()->setValue(ProblemSetting::View_OrderComponent, component);
}
