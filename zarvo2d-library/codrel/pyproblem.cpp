#include "codrel/pyproblem.h"

#include "codrel/pythonengine_zarvo.h"
#include "postvosmek.h"
#include "scene.h"
#include "sceneview_preprocessor.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>
#include <stdexcept>

namespace
{

// The texts of this file, in the translation context "PyProblem".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PyProblem)
};

Problem* problem()
{
    return Zarvo2D::problem();
}

ProblemConfig* config()
{
    return Zarvo2D::problem()->config();
}

// The key as text when it is one of keys; std::invalid_argument naming them otherwise.
QString checkedKey(const std::string& key, const QStringList& keys)
{
    const QString text = QString::fromStdString(key);
    if (!keys.contains(text))
        throw std::invalid_argument(Text::tr("Invalid argument. Valid keys: %1")
                                        .arg(stringListToString(keys))
                                        .toStdString());
    return text;
}

void requireSolved()
{
    if (!problem()->isSolved())
        throw std::logic_error(Text::tr("Problem is not solved.").toStdString());
}

// The source field, then the target field, must be fields of the problem.
void checkExistingFields(const QString& sourceField, const QString& targetField)
{
    if (problem()->fieldInfos().isEmpty())
        throw std::logic_error(Text::tr("No fields are defined.").toStdString());
    if (!problem()->hasField(sourceField))
        throw std::logic_error(
            Text::tr("Source field '%1' is not defined.").arg(sourceField).toStdString());
    if (!problem()->hasField(targetField))
        throw std::logic_error(
            Text::tr("Target field '%1' is not defined.").arg(targetField).toStdString());
}

// The coupling of the pair, after the checks of both fields.
CouplingInfo* existingCoupling(const QString& sourceField, const QString& targetField)
{
    checkExistingFields(sourceField, targetField);
    CouplingInfo* coupling = problem()->couplingInfo(sourceField, targetField);
    if (!coupling)
        throw std::logic_error(Text::tr("Coupling '%1' + '%2' doesn't exist.")
                                   .arg(sourceField, targetField)
                                   .toStdString());
    return coupling;
}

// Stores the number after the configuration's own check of the setting, which a problem file
// and the solve meet too; std::invalid_argument with its text when the number is refused.
template <typename Number> void setChecked(ProblemConfig::Type type, Number number)
{
    const QString refusal = config()->refusal(type, number);
    if (!refusal.isEmpty())
        throw std::invalid_argument(refusal.toStdString());
    config()->setValue(type, number);
}

} // namespace

PyProblem::PyProblem(bool clearProblem)
{
    if (clearProblem)
        clear();
}

void PyProblem::clear()
{
    requireReplaceableProblem();
    // The problem clears its solution before its fields go.
    Zarvo2D::scene()->clear();
}

void PyProblem::clearSolution()
{
    requireSolved();
    problem()->clearSolution();
    // Without a solution the geometry is what there is to see (in a window that exists).
    if (!silentMode())
        if (PythonEngineZarvo* engine = currentPythonEngineZarvo(); engine && engine->hasViews())
            if (SceneViewPreprocessor* view = engine->sceneViewPreprocessor())
                view->actSceneModePreprocessor->activate(QAction::Trigger);
    Zarvo2D::scene()->invalidate();
}

void PyProblem::refresh()
{
    Zarvo2D::scene()->invalidate();
    if (PythonEngineZarvo* engine = currentPythonEngineZarvo(); engine && engine->hasViews())
        if (PostVosmek* post = engine->postVosmek())
            post->refresh();
}

std::string PyProblem::getCoordinateType() const
{
    return coordinateTypeToStringKey(config()->coordinateType()).toStdString();
}

void PyProblem::setCoordinateType(const std::string& coordinateType)
{
    const QString key = checkedKey(coordinateType, coordinateTypeStringKeys());
    config()->setCoordinateType(coordinateTypeFromStringKey(key));
}

std::string PyProblem::getMeshType() const
{
    return meshTypeToStringKey(config()->meshType()).toStdString();
}

void PyProblem::setMeshType(const std::string& meshType)
{
    const QString key = checkedKey(meshType, meshTypeStringKeys());
    config()->setMeshType(meshTypeFromStringKey(key));
}

double PyProblem::getFrequency() const
{
    return config()->value(ProblemConfig::Frequency).toDouble();
}

void PyProblem::setFrequency(double frequency)
{
    setChecked(ProblemConfig::Frequency, frequency);
}

std::string PyProblem::getTimeStepMethod() const
{
    const auto method =
        static_cast<TimeStepMethod>(config()->value(ProblemConfig::TimeMethod).toInt());
    return timeStepMethodToStringKey(method).toStdString();
}

void PyProblem::setTimeStepMethod(const std::string& timeStepMethod)
{
    const QString key = checkedKey(timeStepMethod, timeStepMethodStringKeys());
    config()->setValue(ProblemConfig::TimeMethod, int(timeStepMethodFromStringKey(key)));
}

int PyProblem::getTimeMethodOrder() const
{
    return config()->value(ProblemConfig::TimeOrder).toInt();
}

void PyProblem::setTimeMethodOrder(int order)
{
    setChecked(ProblemConfig::TimeOrder, order);
}

double PyProblem::getTimeMethodTolerance() const
{
    return config()->value(ProblemConfig::TimeMethodTolerance).toDouble();
}

void PyProblem::setTimeMethodTolerance(double tolerance)
{
    setChecked(ProblemConfig::TimeMethodTolerance, tolerance);
}

double PyProblem::getTimeInitialTimeStep() const
{
    return config()->value(ProblemConfig::TimeInitialStepSize).toDouble();
}

void PyProblem::setTimeInitialTimeStep(double timeStep)
{
    setChecked(ProblemConfig::TimeInitialStepSize, timeStep);
}

int PyProblem::getTimeSteps() const
{
    return config()->value(ProblemConfig::TimeSteps).toInt();
}

void PyProblem::setTimeSteps(int timeSteps)
{
    setChecked(ProblemConfig::TimeSteps, timeSteps);
}

double PyProblem::getTimeTotal() const
{
    return config()->value(ProblemConfig::TimeTotal).toDouble();
}

void PyProblem::setTimeTotal(double timeTotal)
{
    setChecked(ProblemConfig::TimeTotal, timeTotal);
}

std::string PyProblem::getCouplingType(const std::string& sourceField,
                                       const std::string& targetField)
{
    const CouplingInfo* coupling =
        existingCoupling(QString::fromStdString(sourceField), QString::fromStdString(targetField));
    return couplingTypeToStringKey(coupling->couplingType()).toStdString();
}

std::string PyProblem::setCouplingType(const std::string& sourceField,
                                       const std::string& targetField, const std::string& type)
{
    CouplingInfo* coupling =
        existingCoupling(QString::fromStdString(sourceField), QString::fromStdString(targetField));
    const QString key = QString::fromStdString(type);
    if (!couplingTypeStringKeys().contains(key))
        throw std::invalid_argument(Text::tr("Invalid coupling type key. Valid keys: %1")
                                        .arg(stringListToString(couplingTypeStringKeys()))
                                        .toStdString());
    try {
        coupling->setCouplingType(couplingTypeFromStringKey(key));
    } catch (const ZarvoException& e) {
        // The coupling's plug-in could not be loaded again.
        throw std::logic_error(e.toString().toStdString());
    }
    if (couplingTypeFromStringKey(key) == CouplingType_Hard)
        return CouplingInfo::hardCouplingWarning(coupling->couplingId()).toStdString();
    return std::string();
}

void PyProblem::mesh()
{
    Zarvo2D::scene()->invalidate();
    // The mesher's own reasons, as the log shows them, go with the refusal.
    QStringList reasons;
    const QMetaObject::Connection connection = QObject::connect(
        Zarvo2D::log(), &Log::errorMsg,
        [&reasons](const QString&, const QString& text) { reasons << text.trimmed(); });
    problem()->mesh(/* emitMeshed = */ true);
    QObject::disconnect(connection);
    if (!problem()->isMeshed()) {
        const QString refusal = Text::tr("Problem is not meshed.");
        throw std::logic_error(
            (reasons.isEmpty() ? refusal : refusal + " " + reasons.join(" ")).toStdString());
    }
}

void PyProblem::solve()
{
    // The invalidation clears the meshes too: meshes the solve can use as they are stay.
    if (!problem()->meshesAreCurrent())
        Zarvo2D::scene()->invalidate();
    // Only a solve that ends emits solved(); a failed one may leave the solutions of the steps
    // before the failure, which must not read as success.
    bool solved = false;
    const QMetaObject::Connection connection =
        QObject::connect(problem(), &Problem::solved, [&solved] { solved = true; });
    // The reasons of a refused or failed solve, as the log shows them, go with the refusal.
    QStringList reasons;
    const QMetaObject::Connection logged = QObject::connect(
        Zarvo2D::log(), &Log::errorMsg,
        [&reasons](const QString&, const QString& text) { reasons << text.trimmed(); });
    // What the solve warns of (a term it leaves out or linearises) goes to the script's output
    // too, as the warnings of the other commands do.
    QStringList warnings;
    const QMetaObject::Connection warned = QObject::connect(
        Zarvo2D::log(), &Log::warningMsg,
        [&warnings](const QString&, const QString& text) { warnings << text.trimmed(); });
    problem()->solve(/* silent = */ false);
    QObject::disconnect(connection);
    QObject::disconnect(logged);
    QObject::disconnect(warned);
    if (PythonEngine* engine = currentPythonEngine())
        for (const QString& warning : warnings)
            engine->pythonShowMessageCommand("Warning: " + warning + "\n");
    if (!solved || !problem()->isSolved()) {
        const QString refusal = Text::tr("Problem is not solved.");
        throw std::logic_error(
            (reasons.isEmpty() ? refusal : refusal + " " + reasons.join(" ")).toStdString());
    }
}

double PyProblem::elapsedTime() const
{
    requireSolved();
    const QTime time = problem()->timeElapsed();
    return time.hour() * 3600.0 + time.minute() * 60.0 + time.second() + time.msec() * 0.001;
}

void PyProblem::timeStepsLength(std::vector<double>& lengths) const
{
    if (!problem()->isTransient())
        throw std::logic_error(Text::tr("Problem is not transient.").toStdString());
    requireSolved();
    for (double length : problem()->timeStepLengths())
        lengths.push_back(length);
}
