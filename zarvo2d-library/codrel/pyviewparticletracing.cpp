/*
 * Brings the particle-tracing view forward or rebuilds the view data; the solution check comes
 * before the silent-mode test, so an unsolved problem fails even when nothing would be shown.
 */
#include "codrel/pyviewparticletracing.h"

#include "codrel/pythonengine_zarvo.h"
#include "codrel/pyviewsupport.h"
#include "sceneview_particle.h"
#include "util/global.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>

namespace
{

// A running script does not pass: the view traces over a solution.
void checkSolved()
{
    if (!Zarvo2D::problem()->isSolved())
        throw std::logic_error(
            QCoreApplication::translate("PyView", "Problem is not solved.").toStdString());
}

} // namespace

void PyViewParticleTracing::activate()
{
    checkSolved();
    if (silentMode())
        return;
    // Without a view only the mode switch is skipped; the data is still refreshed.
    if (SceneViewParticleTracing* view = currentPythonEngineZarvo()->sceneViewParticleTracing())
        PyViewSupport::trigger(view->actSceneModeParticleTracing);
    PyViewSupport::refresh();
}

void PyViewParticleTracing::refresh()
{
    checkSolved();
    if (!silentMode())
        PyViewSupport::refresh();
}
