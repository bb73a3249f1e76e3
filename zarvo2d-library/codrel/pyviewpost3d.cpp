/*
 * Switches to the 3-D post-processor and reads or writes its mode, which the problem setting keeps
 * as an integer and scripts see as a key string.
 */
#include "codrel/pyviewpost3d.h"

#include "codrel/pythonengine_zarvo.h"
#include "codrel/pyviewsupport.h"
#include "sceneview_post3d.h"
#include "util/enums.h"

using namespace PyViewSupport;

void PyViewPost3D::activate()
{
    checkExistingSolution();
    if (silentMode())
        return;
    if (SceneViewPost3D* view = currentPythonEngineZarvo()->sceneViewPost3D())
        trigger(view->actSceneModePost3D);
    // This class has no refresh member, so the call reaches PyViewSupport::refresh() through the
    // using directive; adding such a member would redirect it.
    refresh();
}

std::string PyViewPost3D::getPost3DMode() const
{
    return sceneViewPost3DModeToStringKey(
               static_cast<SceneViewPost3DMode>(
                   settingValue(ProblemSetting::View_ScalarView3DMode).toInt()))
        .toStdString();
}

void PyViewPost3D::setPost3DMode(const std::string& mode)
{
    const QString key = checkedKey(mode, sceneViewPost3DModeStringKeys());
    if (!silentMode())
        setting()->setValue(ProblemSetting::View_ScalarView3DMode,
                            static_cast<int>(sceneViewPost3DModeFromStringKey(key)));
}
