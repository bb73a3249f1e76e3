#include "codrel/pyviewparticletracing.h"

#include "codrel/pyviewsupport.h"
#include "pythonengine.h"
#include "util/global.h"
#include "vosmek2d/problem.h"

namespace
{

void refreshSolved()
{
    if (!Zarvo2D::problem()->isSolved())
        throw std::logic_error(PyViewSupport::translate("Problem is not solved.").toStdString());
    if (!silentMode())
        PyViewSupport::refresh();
}

} // namespace

void PyViewParticleTracing::activate()
{
    refreshSolved();
}

void PyViewParticleTracing::refresh()
{
    refreshSolved();
}
