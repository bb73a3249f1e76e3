/*
 * Reads and changes the time step, adaptivity step and solution mode held by the engine's
 * post-processing state. Each setter validates first, returns without a change in silent mode, and
 * otherwise writes the state and refreshes it. The solution store decides which steps exist, and
 * the highest adaptivity step depends on the active field, mode and time step, so a script should
 * choose the time step before the adaptivity step. The getters accept a missing state, while the
 * setters rely on activeField() to throw for it.
 */
#include "codrel/pyviewmeshandpost.h"

#include "codrel/pyviewsupport.h"
#include "postvosmek.h"
#include "pythonengine.h"
#include "util/enums.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"

#include <QCoreApplication>
#include <stdexcept>

using namespace PyViewSupport;

namespace
{

// The post-processing state's initial steps.
constexpr int noStep = -999;

// Stricter than PyViewSupport::checkExistingSolution(): a running script does not pass.
void checkSolved()
{
    if (!Zarvo2D::problem()->isSolved())
        throw std::logic_error(
            QCoreApplication::translate("PyView", "Problem is not solved.").toStdString());
}

// A negative mode means none is chosen and counts as normal, so the store lookups get a real mode.
// Call activeField() first: it throws on a null state, which this function dereferences.
SolutionMode activeMode()
{
    const int mode = postVosmek()->activeSolutionMode();
    return mode < 0 ? SolutionMode_Normal : static_cast<SolutionMode>(mode);
}

} // namespace

int PyViewMeshAndPost::getTimeStep() const
{
    PostVosmek* post = postVosmek();
    return post ? post->activeTimeStep() : noStep;
}

int PyViewMeshAndPost::getAdaptivityStep() const
{
    PostVosmek* post = postVosmek();
    return post ? post->activeAdaptivityStep() : noStep;
}

std::string PyViewMeshAndPost::getSolutionType() const
{
    PostVosmek* post = postVosmek();
    if (!post || post->activeSolutionMode() < 0)
        return std::string();
    return solutionTypeToStringKey(static_cast<SolutionMode>(post->activeSolutionMode()))
        .toStdString();
}

void PyViewMeshAndPost::setTimeStep(int timeStep)
{
    Problem* problem = Zarvo2D::problem();
    if (!problem->isSolved())
        throw std::invalid_argument(
            QCoreApplication::translate("PyView", "Problem is not solved.").toStdString());
    // With 5 time levels, steps 0 to 4 pass, while -1 and 5 throw.
    if (timeStep < 0 || timeStep >= problem->numTimeLevels())
        throw std::out_of_range(
            QCoreApplication::translate("PyView", "Time step must be in the range from 0 to %1.")
                .arg(problem->numTimeLevels() - 1)
                .toStdString());
    if (silentMode())
        return;

    FieldInfo* field = activeField();
    SolutionStore* store = Zarvo2D::solutionStore();
    bool solvedThen = false;
    double time = 0.0;
    try {
        time = problem->timeStepToTotalTime(timeStep);
        // The store is asked by time, not by step number. If the conversion throws, solvedThen
        // stays false and time stays 0, so the error below reports 0 s.
        solvedThen = store->timeLevels(field).contains(time);
    } catch (const std::exception&) {
        // A step the problem has not reached.
    }
    if (!solvedThen)
        throw std::out_of_range(
            QCoreApplication::translate(
                "PyView", "Field '%1' does not have solution for time step %2 (%3 s).")
                .arg(field->fieldId())
                .arg(timeStep)
                .arg(time)
                .toStdString());

    // Looked up before the first setter runs, so an exception here leaves the state's old steps in
    // place.
    const int adaptivityStep = store->lastAdaptiveStep(field, activeMode(), timeStep);
    PostVosmek* post = postVosmek();
    post->setActiveTimeStep(timeStep);
    post->setActiveAdaptivityStep(adaptivityStep);
    post->refresh();
}

void PyViewMeshAndPost::setAdaptivityStep(int adaptivityStep)
{
    checkSolved();
    FieldInfo* field = activeField();
    PostVosmek* post = postVosmek();
    const int last =
        Zarvo2D::solutionStore()->lastAdaptiveStep(field, activeMode(), post->activeTimeStep());
    // The limit is inclusive: when the last step is 3, step 3 passes and 4 throws.
    if (adaptivityStep < 0 || adaptivityStep > last)
        throw std::out_of_range(
            QCoreApplication::translate(
                "PyView",
                "Adaptivity step for active field (%1) must be in the range from 0 to %2.")
                .arg(field->fieldId())
                .arg(last)
                .toStdString());
    if (silentMode())
        return;
    post->setActiveAdaptivityStep(adaptivityStep);
    post->refresh();
}

void PyViewMeshAndPost::setSolutionType(const std::string& solutionType)
{
    checkSolved();
    const QString key = checkedKey(solutionType, solutionTypeStringKeys());
    FieldInfo* field = activeField();
    // Without space adaptivity even "normal" is refused, although it is a valid key.
    if (field->adaptivityType() == AdaptivityType_None)
        throw std::logic_error(QCoreApplication::translate(
                                   "PyView", "Field '%1' was not solved with space adaptivity.")
                                   .arg(field->fieldId())
                                   .toStdString());
    if (silentMode())
        return;
    PostVosmek* post = postVosmek();
    post->setActiveSolutionMode(solutionTypeFromStringKey(key));
    post->refresh();
}
