/*
 * Supplies the checks, setting access and post-processing updates that the view classes build on.
 * A key string is tried first as a problem setting and then in a small table of configuration
 * entries; reads and writes follow the same order, so both reach the same place. Value reads
 * accept a missing problem or configuration, whereas writes and precondition checks need them to
 * exist. The post-processing state is fetched from the current engine on each call and is not
 * cached.
 */
#include "codrel/pyviewsupport.h"

#include "codrel/pythonengine_zarvo.h"
#include "postvosmek.h"
#include "util/conf.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"

#include <QAction>
#include <QCoreApplication>
#include <QMap>

namespace PyViewSupport
{

namespace
{

// The workspace names that the problem settings lack and the configuration keeps.
const QMap<QString, Config::Type>& configurationNames()
{
    // Built once, on the first call. parameter() and setParameter() both consult this table, so an
    // entry added here becomes readable and writable together.
    static const QMap<QString, Config::Type> names = {
        {"View_ShowGrid", Config::Config_ShowGrid},
        {"View_ShowAxes", Config::Config_ShowAxes},
        {"View_ShowRulers", Config::Config_ShowRulers},
        {"View_PostFontPointSize", Config::Config_PostFontPointSize},
        {"View_RulersFontPointSize", Config::Config_RulersFontPointSize}};
    return names;
}

bool isScriptRunning()
{
    PythonEngine* engine = currentPythonEngine();
    // No engine counts as no running script, so the mesh and solution checks then apply in full.
    return engine && engine->isScriptRunning();
}

} // namespace

std::invalid_argument invalidKeys(const QStringList& keys)
{
    return std::invalid_argument(
        QCoreApplication::translate("PyView", "Invalid argument. Valid keys: %1")
            .arg(stringListToString(keys))
            .toStdString());
}

QString checkedKey(const std::string& key, const QStringList& keys)
{
    const QString text = QString::fromStdString(key);
    if (!keys.contains(text))
        throw invalidKeys(keys);
    return text;
}

ProblemSetting* setting()
{
    return Zarvo2D::problem()->setting();
}

QVariant settingValue(ProblemSetting::Type type)
{
    Problem* problem = Zarvo2D::problem();
    return problem ? problem->setting()->value(type) : QVariant();
}

QVariant configValue(Config::Type type)
{
    Config* config = Zarvo2D::configComputer();
    return config ? config->value(type) : QVariant();
}

ProblemSetting::Type settingType(const std::string& key)
{
    Problem* problem = Zarvo2D::problem();
    return problem ? problem->setting()->stringKeyToType(QString::fromStdString(key))
                   : ProblemSetting::Unknown;
}

QVariant parameter(const std::string& key)
{
    const ProblemSetting::Type type = settingType(key);
    // The problem setting wins if a name is known in both places.
    if (type != ProblemSetting::Unknown)
        return settingValue(type);
    const QString name = QString::fromStdString(key);
    if (configurationNames().contains(name))
        return configValue(configurationNames().value(name));
    return QVariant();
}

void setParameter(const std::string& key, const QVariant& value)
{
    const ProblemSetting::Type type = settingType(key);
    const QString name = QString::fromStdString(key);
    if (type != ProblemSetting::Unknown) {
        // The value is unwrapped by the type it arrived with, not by the type of the setting;
        // anything other than bool, int or double is stored as text.
        switch (value.type()) {
        case QVariant::Bool:
            setting()->setValue(type, value.toBool());
            break;
        case QVariant::Int:
            setting()->setValue(type, value.toInt());
            break;
        case QVariant::Double:
            setting()->setValue(type, value.toDouble());
            break;
        default:
            setting()->setValue(type, value.toString());
        }
    } else if (configurationNames().contains(name)) {
        Zarvo2D::configComputer()->setValue(configurationNames().value(name), value);
    }
}

PostVosmek* postVosmek()
{
    PythonEngineZarvo* engine = currentPythonEngineZarvo();
    return engine ? engine->postVosmek() : nullptr;
}

FieldInfo* activeField()
{
    PostVosmek* post = postVosmek();
    // A missing state and a missing field give the same error. Once this function has returned,
    // callers may use postVosmek() without a null test.
    if (!post || !post->activeViewField())
        throw std::logic_error(
            QCoreApplication::translate("PyView", "No field is active.").toStdString());
    return post->activeViewField();
}

void trigger(QAction* action)
{
    if (action)
        action->activate(QAction::Trigger);
}

void refresh()
{
    if (PostVosmek* post = postVosmek())
        post->refresh();
}

void checkExistingMesh()
{
    // A running script passes without a mesh, so it can set up the view before it meshes.
    if (!Zarvo2D::problem()->isMeshed() && !isScriptRunning())
        throw std::logic_error(
            QCoreApplication::translate("PyView", "Problem is not meshed.").toStdString());
}

void checkExistingSolution()
{
    if (!Zarvo2D::problem()->isSolved() && !isScriptRunning())
        throw std::logic_error(
            QCoreApplication::translate("PyView", "Problem is not solved.").toStdString());
}

void setPostField(const std::string& fieldId)
{
    Problem* problem = Zarvo2D::problem();
    // The id is expected to be checked already, as PyViewPost::setField() does, because the field
    // is dereferenced below without a test.
    FieldInfo* field = problem->fieldInfo(fieldId);
    PostVosmek* post = postVosmek();
    if (!post)
        return;

    SolutionMode mode = post->activeSolutionMode() < 0
                            ? SolutionMode_Normal
                            : static_cast<SolutionMode>(post->activeSolutionMode());
    // Overrides a reference mode left over from the previous field. It must precede the store
    // lookups, which take the mode.
    if (field->adaptivityType() == AdaptivityType_None)
        mode = SolutionMode_Normal;
    SolutionStore* store = Zarvo2D::solutionStore();
    int timeStep = post->activeTimeStep();
    bool solvedThen = false;
    try {
        // The sign test comes first so that an unset step such as -999 is never converted to a
        // time.
        solvedThen = timeStep >= 0 &&
                     store->timeLevels(field).contains(problem->timeStepToTotalTime(timeStep));
    } catch (const std::exception&) {
        // A step the problem has not reached.
    }
    // If step 5 is active but this field was last solved at step 2, step 2 is shown.
    if (!solvedThen)
        timeStep = store->lastTimeStep(field, mode);
    // Depends on the final mode and time step, so it has to follow both adjustments.
    const int adaptivityStep = store->lastAdaptiveStep(field, mode, timeStep);

    // The lookups are finished by now, so a failure in them leaves the old view intact. The four
    // values are set together before a single refresh, which keeps it from working on a mix of old
    // and new.
    post->setActiveViewField(field);
    post->setActiveTimeStep(timeStep);
    post->setActiveAdaptivityStep(adaptivityStep);
    post->setActiveSolutionMode(mode);
    post->refresh();
}

QString checkedVariable(const std::string& id, bool vector)
{
    FieldInfo* field = activeField();
    const QString text = QString::fromStdString(id);
    QStringList ids;
    for (const Module::LocalVariable& variable :
         vector ? field->viewVectorVariables() : field->viewScalarVariables()) {
        if (variable.id() == text)
            return text;
        // Collected only for the error text; if there is no match, the list holds the id of every
        // variable tried.
        ids.append(variable.id());
    }
    throw invalidKeys(ids);
}

} // namespace PyViewSupport
