/*
 * Keeps the fields of a problem and derives the rest from them: couplings found in a catalogue and
 * an ordered list of blocks, each solved as a unit. Adding or removing a field first clears the
 * solution, then synchronises the couplings; createStructure() later groups the fields into
 * blocks. During a transient solve the list of step lengths is the record of time, and the actual
 * time is summed from it again after each append or removal. Scene data is not stored here but
 * asked for through the links.
 */
#include "vosmek2d/problem.h"

#include "common/exceptions.h"
#include "pythonengine.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/block.h"
#include "vosmek2d/calculationthread.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"
#include "vosmek2d/solutionstore.h"
#include "vosmek2d/weakform_zarvo.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cmath>
#include <memory>

Problem::Problem()
    : m_config(new ProblemConfig()), m_setting(new ProblemSetting()),
      m_calculationThread(new CalculationThread())
{
    // Announced from the calculation thread to the window.
    qRegisterMetaType<GeometryFault>();
    // Both actions are children of the problem, so Qt deletes them and the destructor does not.
    m_actionMesh = new QAction(icon("scene-meshgen"), tr("&Mesh area"), this);
    m_actionMesh->setShortcut(QKeySequence(tr("Alt+W")));
    connect(m_actionMesh, &QAction::triggered, this, &Problem::doMeshWithGUI);
    m_actionSolve = new QAction(icon("run"), tr("&Solve"), this);
    m_actionSolve->setShortcut(QKeySequence(tr("Alt+S")));
    connect(m_actionSolve, &QAction::triggered, this, &Problem::doSolveWithGUI);
    // A stored solution belongs to the configuration it was computed with, so a change there
    // discards it.
    connect(m_config, &ProblemConfig::changed, this, &Problem::clearSolution);
    // Queued with the problem as context, so the lambda runs in the problem's own thread and not
    // in the one that is ending.
    connect(
        m_calculationThread, &QThread::finished, this,
        [this] {
            if (!m_solveAfterMesh)
                return;
            // Reset before solving: the end of that solve raises the same signal and would
            // otherwise start another one.
            m_solveAfterMesh = false;
            // The thread announces its end just before it stops running.
            m_calculationThread->wait();
            solve();
        },
        Qt::QueuedConnection);
}

Problem::~Problem()
{
    // The wait comes first because a running calculation still uses the fields, blocks and
    // settings deleted below. The configuration and settings go after clearFieldsAndConfig(),
    // which still calls both.
    m_calculationThread->wait();
    clearSolution();
    clearFieldsAndConfig();
    delete m_config;
    delete m_setting;
    delete m_calculationThread;
}

// ---------------------------------------------------------------------------------------------
// Scene

namespace
{

// Calls a scene link if it is set and otherwise gives a default-constructed result, here an empty
// list. Result cannot be deduced from the arguments, so callers name it.
template <typename Result, typename Link, typename... Args>
Result fromLink(const Link& link, Args... args)
{
    // Calling an unset std::function would throw std::bad_function_call.
    return link ? link(args...) : Result();
}

} // namespace

// Like the other scene queries below, this asks the scene afresh on each call, so an edit of the
// scene shows in the next answer.
QList<Marker*> Problem::edgeBoundaries(const FieldInfo* fieldInfo) const
{
    return fromLink<QList<Marker*>>(m_sceneLinks.edgeBoundaries, fieldInfo);
}

QList<Marker*> Problem::labelMaterials(const FieldInfo* fieldInfo) const
{
    return fromLink<QList<Marker*>>(m_sceneLinks.labelMaterials, fieldInfo);
}

QList<Marker*> Problem::boundaryMarkers(const FieldInfo* fieldInfo) const
{
    return fromLink<QList<Marker*>>(m_sceneLinks.boundaryMarkers, fieldInfo);
}

QList<Marker*> Problem::materialMarkers(const FieldInfo* fieldInfo) const
{
    return fromLink<QList<Marker*>>(m_sceneLinks.materialMarkers, fieldInfo);
}

QList<SceneEdge*> Problem::sceneEdges() const
{
    return fromLink<QList<SceneEdge*>>(m_sceneLinks.edges);
}

QList<SceneLabel*> Problem::sceneLabels() const
{
    return fromLink<QList<SceneLabel*>>(m_sceneLinks.labels);
}

// ---------------------------------------------------------------------------------------------
// Fields and couplings

void Problem::addField(FieldInfo* field)
{
    clearSolution();
    // Adding the same object again also passes through here, so its markers in the scene are
    // dropped. A replacement emits fieldsChanged() twice, once from removeField() and once at the
    // end.
    if (FieldInfo* previous = m_fieldInfos.value(field->fieldId()))
        removeField(previous);

    m_fieldInfos.insert(field->fieldId(), field);
    // A field may change its linearity after it was added, so the stored flag is recomputed on
    // each change.
    connect(field, &FieldInfo::changed, this, &Problem::updateIsNonlinear);
    updateIsNonlinear();
    synchronizeCouplings();
    emit fieldsChanged();
}

void Problem::removeField(FieldInfo* field)
{
    // Covers an unknown id and also another object registered under the same id: only the
    // registered object itself can be taken out.
    if (m_fieldInfos.value(field->fieldId()) != field)
        return;

    // Must run while the field is still in the map, since clearSolution() drops the initial meshes
    // of the mapped fields only.
    clearSolution();
    if (m_sceneLinks.removeFieldMarkers)
        m_sceneLinks.removeFieldMarkers(field);
    disconnect(field, nullptr, this, nullptr);
    m_fieldInfos.remove(field->fieldId());
    updateIsNonlinear();
    // Needs the field to be out of the map already: that is how its couplings are recognised and
    // deleted before the caller deletes the field.
    synchronizeCouplings();

    // Field ids are plug-in ids ([a-z0-9_]+), so the text is a plain Python string.
    if (PythonEngine* engine = currentPythonEngine()) {
        engine->runExpression(QString("zarvo2d.__remove_field__(\"%1\")").arg(field->fieldId()));
        engine->parseError();
    }
    emit fieldsChanged();
}

CouplingInfo* Problem::couplingInfo(FieldInfo* sourceField, FieldInfo* targetField) const
{
    // The pair is ordered, so (A, B) and (B, A) are separate entries.
    return m_couplingInfos.value(qMakePair(sourceField, targetField));
}

CouplingInfo* Problem::couplingInfo(const QString& sourceFieldId,
                                    const QString& targetFieldId) const
{
    // An unknown id becomes a null field, and no coupling is stored under a null key, so the
    // result is null.
    return couplingInfo(fieldInfo(sourceFieldId), fieldInfo(targetFieldId));
}

bool Problem::hasCoupling(FieldInfo* sourceField, FieldInfo* targetField) const
{
    return m_couplingInfos.contains(qMakePair(sourceField, targetField));
}

bool Problem::hasCoupling(const QString& sourceFieldId, const QString& targetFieldId) const
{
    return hasCoupling(fieldInfo(sourceFieldId), fieldInfo(targetFieldId));
}

void Problem::synchronizeCouplings()
{
    // The catalogue (every coupling file, read with validation) is read only when two fields
    // could couple: a problem of one field, or none, has no couplings to find or keep.
    std::unique_ptr<CouplingList> ownList;
    const CouplingList* catalogue = nullptr;
    if (m_fieldInfos.count() >= 2) {
        if (m_dataDir.isEmpty()) {
            catalogue = couplingList();
        } else {
            // The own list lives until the end of the function; the catalogue pointer only borrows
            // it, or the shared list.
            ownList = std::make_unique<CouplingList>(m_dataDir);
            catalogue = ownList.get();
        }
    }

    bool changed = false;
    for (FieldInfo* source : m_fieldInfos)
        for (FieldInfo* target : m_fieldInfos) {
            // With a single field the only pair is the field with itself, so this test also keeps
            // the null catalogue from being used in the next one.
            if (source == target || m_couplingInfos.contains(qMakePair(source, target)))
                continue;
            if (!catalogue->isCouplingAvailable(source, target))
                continue;
            m_couplingInfos.insert(qMakePair(source, target),
                                   new CouplingInfo(source, target, CouplingType_Weak, m_dataDir));
            changed = true;
        }

    // Iterates over a copy because entries are removed from the member map inside the loop.
    const auto couplings = m_couplingInfos;
    for (auto it = couplings.cbegin(); it != couplings.cend(); ++it) {
        FieldInfo* source = it.key().first;
        FieldInfo* target = it.key().second;
        // Compared by pointer: a field that has left may be deleted already.
        const bool fieldsPresent =
            m_fieldInfos.values().contains(source) && m_fieldInfos.values().contains(target);
        // The order of the tests matters: the catalogue receives the pointers only once both
        // fields are known to be present. Without a catalogue, with fewer than two fields, every
        // coupling left is deleted.
        if (fieldsPresent && catalogue && catalogue->isCouplingAvailable(source, target))
            continue;
        m_couplingInfos.remove(it.key());
        delete it.value();
        changed = true;
    }

    if (changed)
        emit couplingsChanged();
}

// ---------------------------------------------------------------------------------------------
// Structure

void Problem::deleteBlocks()
{
    qDeleteAll(m_blocks);
    m_blocks.clear();
}

// Takes a field that waits for no weak source, gathers the fields hard-coupled to it into one
// block, and repeats with the rest. Example: with A acting weakly on B, and B and C coupled hard,
// A is free first and forms block 1; B then no longer waits and pulls C into block 2.
void Problem::createStructure()
{
    // The old blocks go before synchronising, which may delete couplings they were built from.
    deleteBlocks();
    m_isNonlinear = determineIsNonlinear();
    synchronizeCouplings();

    QList<FieldInfo*> remaining = m_fieldInfos.values();
    QList<CouplingInfo*> couplings = m_couplingInfos.values();

    while (!remaining.isEmpty()) {
        QList<FieldInfo*> blockFields;
        QList<CouplingInfo*> blockCouplings;

        // The first field (by id) that no weak coupling from a field still waiting acts on.
        FieldInfo* next = nullptr;
        // Sources already placed in a block are no longer in the remaining list and so hold
        // nothing back.
        for (FieldInfo* candidate : remaining) {
            bool waits = false;
            for (const CouplingInfo* coupling : couplings)
                if (coupling->couplingType() == CouplingType_Weak &&
                    coupling->targetField() == candidate &&
                    remaining.contains(coupling->sourceField()))
                    waits = true;
            if (!waits) {
                next = candidate;
                break;
            }
        }
        // Weak couplings in a cycle: no order solves every source first.
        if (!next)
            throw Vosmek::Exceptions::Exception("Failed assertion: %s in %s (%d)", "0", __FILE__,
                                                __LINE__);
        remaining.removeOne(next);
        blockFields.append(next);

        // The fields joined to the block by hard couplings.
        bool grown = true;
        // Repeats until a pass adds nothing, so chains are followed. With hard couplings A-B and
        // B-C, starting from A, the first pass brings in B, the second C, and the third ends the
        // loop.
        while (grown) {
            grown = false;
            // Loops over a copy, as couplings are taken from the original on the way. The
            // contains() test stops a coupling related to two fields of the block from being added
            // twice.
            for (CouplingInfo* coupling : QList<CouplingInfo*>(couplings))
                for (const FieldInfo* field : blockFields)
                    if (coupling->couplingType() == CouplingType_Hard &&
                        coupling->isRelated(field) && couplings.contains(coupling)) {
                        blockCouplings.append(coupling);
                        couplings.removeOne(coupling);
                        grown = true;
                    }
            for (FieldInfo* field : QList<FieldInfo*>(remaining))
                for (const CouplingInfo* coupling : blockCouplings)
                    if (coupling->isRelated(field) && remaining.contains(field)) {
                        blockFields.append(field);
                        remaining.removeOne(field);
                        grown = true;
                    }
        }
        m_blocks.append(new Block(blockFields, blockCouplings));
    }

    // Forms are registered only after the whole block list exists, and each weak form is attached
    // to its block first.
    for (Block* block : m_blocks) {
        block->setWeakForm(new WeakFormZarvo<double>(block));
        block->weakForm()->registerForms();
    }
}

Block* Problem::blockOfField(const FieldInfo* fieldInfo) const
{
    for (Block* block : m_blocks)
        if (block->contains(fieldInfo))
            return block;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool Problem::isMeshed() const
{
    // Without this test the loop over no fields would report an empty problem as meshed.
    if (m_fieldInfos.isEmpty())
        return false;
    for (const FieldInfo* field : m_fieldInfos)
        if (!field->initialMesh())
            return false;
    return true;
}

bool Problem::isSolved() const
{
    const SolutionStore* store = Zarvo2D::solutionStore();
    return store && !store->isEmpty();
}

int Problem::numTransientFields() const
{
    int count = 0;
    for (const FieldInfo* field : m_fieldInfos)
        if (field->analysisType() == AnalysisType_Transient)
            count++;
    return count;
}

bool Problem::isHarmonic() const
{
    for (const FieldInfo* field : m_fieldInfos)
        if (field->analysisType() == AnalysisType_Harmonic)
            return true;
    return false;
}

int Problem::numAdaptiveFields() const
{
    int count = 0;
    for (const FieldInfo* field : m_fieldInfos)
        if (field->adaptivityType() != AdaptivityType_None)
            count++;
    return count;
}

bool Problem::determineIsNonlinear() const
{
    for (const FieldInfo* field : m_fieldInfos)
        if (field->linearityType() != LinearityType_Linear)
            return true;
    return false;
}

QString Problem::timeUnit() const
{
    if (m_fieldInfos.count() == 1)
        return m_fieldInfos.first()->value(FieldInfo::TimeUnit).toString();
    return "s";
}

void Problem::updateIsNonlinear()
{
    m_isNonlinear = determineIsNonlinear();
}

// ---------------------------------------------------------------------------------------------
// Time steps

double Problem::timeStepToTotalTime(int timeStep) const
{
    // The upper bound is inclusive because step n is the end of the n-th length. With lengths 0.1
    // and 0.2, step 0 gives 0, step 2 gives 0.3 and step 3 throws.
    if (timeStep < 0 || timeStep > m_timeStepLengths.count())
        throw Vosmek::Exceptions::ValueException("timeStep", timeStep, 0,
                                                 m_timeStepLengths.count());
    double time = 0.0;
    for (int step = 0; step < timeStep; step++)
        time += m_timeStepLengths[step];
    return time;
}

double Problem::timeStepToTime(int timeStep) const
{
    // The value -999 has to be caught here, since timeStepToTotalTime() throws for negative steps.
    if (timeStep == 0 || timeStep == -999)
        return 0.0;
    return timeStepToTotalTime(timeStep);
}

int Problem::timeToTimeStep(double time) const
{
    if (time == 0.0)
        return 0;
    // Summed lengths carry round-off: 0.1 + 0.2 is not exactly 0.3 in doubles, yet time 0.3 must
    // still find step 2. The tolerance scales with the total time.
    const double tolerance = m_config->value(ProblemConfig::TimeTotal).toDouble() * 1e-9;
    double accumulated = 0.0;
    for (int step = 1; step <= m_timeStepLengths.count(); step++) {
        accumulated += m_timeStepLengths[step - 1];
        if (std::fabs(accumulated - time) < tolerance)
            return step;
    }
    // The same value as for the start, so a caller that must tell the two apart has to check the
    // time itself.
    return 0;
}

double Problem::actualTimeStepLength() const
{
    if (m_timeStepLengths.isEmpty())
        return m_config->constantTimeStepLength();
    return m_timeStepLengths.last();
}

void Problem::updateActualTimeDuringCalculation()
{
    // Brings the time back to the end of the last step, also after setActualTimePostprocessing()
    // has moved it.
    m_actualTime = timeStepToTotalTime(actualTimeStep());
}

bool Problem::defineActualTimeStepLength(double length)
{
    const double totalTime = m_config->value(ProblemConfig::TimeTotal).toDouble();
    const double eps = totalTime * 1e-9;
    // Relies on the actual time standing at the end of the last step. Being within the tolerance
    // of the total counts as finished, so round-off does not add a tiny extra step.
    if (totalTime - eps < m_actualTime)
        return false;

    // A remainder that differs from the length by round-off only is the length itself: the last
    // of equal steps keeps its length (and a linear block its factorised matrix).
    const double remaining = totalTime - m_actualTime;
    // With total 1, actual time 0.9 and length 0.3, the remainder 0.1 is appended and the next
    // call returns false.
    m_timeStepLengths.append(remaining < length - eps ? remaining : length);
    // Summed anew rather than incremented, so it equals what timeStepToTotalTime() gives for this
    // step.
    m_actualTime = timeStepToTotalTime(actualTimeStep());
    return true;
}

void Problem::refuseLastTimeStepLength()
{
    // A refusal needs a preceding defineActualTimeStepLength(). The refused step is not entered in
    // the history here; that is left to addTimeStepHistory().
    VOSMEK_ASSERT(!m_timeStepLengths.isEmpty());
    m_timeStepLengths.removeLast();
    m_actualTime = timeStepToTotalTime(actualTimeStep());
}

bool Problem::skipThisTimeStep(Block* block) const
{
    // At time zero no block is skipped, and the store is not asked.
    if (m_actualTime == 0.0)
        return false;
    // With the last solution at 1.0 and a skip of 0.5, a step at 1.2 is skipped while one at 1.5
    // is solved.
    return Zarvo2D::solutionStore()->lastTime(block) + block->timeSkip() > m_actualTime;
}

// ---------------------------------------------------------------------------------------------
// Solutions

void Problem::clearSolution()
{
    // Only results are reset: the fields, couplings, blocks and configuration stay as they are.
    m_isAborted = false;
    m_timeElapsed = QTime(0, 0);
    m_timeStepLengths.clear();
    m_actualTime = 0.0;
    m_timeHistory.clear();

    for (FieldInfo* field : m_fieldInfos)
        field->clearInitialMesh();

    // Before the solution store exists there is nothing to clear, and the cache directory is then
    // left alone too.
    if (SolutionStore* store = Zarvo2D::solutionStore()) {
        store->clearAll();
        // Cleared again and again while a problem is built up (each node, edge and field): an
        // empty directory stays rather than being removed and made again each time.
        const QString cache = cacheProblemDir();
        if (!QDir(cache).isEmpty())
            removeDirectory(cache);
    }
    emit clearedSolution();
}

void Problem::clearFieldsAndConfig()
{
    clearSolution();
    // Blocks and couplings refer to fields, so they are deleted before them.
    deleteBlocks();
    qDeleteAll(m_couplingInfos);
    m_couplingInfos.clear();

    // A copy, because removeField() takes entries out of the member map.
    const QMap<QString, FieldInfo*> fields = m_fieldInfos;
    for (FieldInfo* field : fields) {
        // Must precede the delete, as it reads the field's id and disconnects its signals.
        // Synchronising may create couplings between the fields still left; later removals delete
        // these again, and the map ends empty.
        removeField(field);
        delete field;
    }
    m_fieldInfos.clear();
    updateIsNonlinear();
    m_config->clear();
    m_setting->clear();
}

void Problem::readSolutionsFromFile()
{
    if (Log* log = Zarvo2D::log())
        log->printMessage(
            QCoreApplication::translate("Problem", "Problem"),
            QCoreApplication::translate("Problem", "Loading spaces and solutions from disk"));

    // Without a run-time record there is nothing to restore, and solved() is not emitted.
    if (!QFile::exists(QString("%1/runtime.xml").arg(cacheProblemDir())))
        return;

    Zarvo2D::solutionStore()->loadRunTimeDetails();
    createStructure();
    for (Block* block : m_blocks)
        block->createBoundaryConditions();
    // Damaged files of an archive must fail here, not when a view first shows the solution.
    Zarvo2D::solutionStore()->checkStoredSolutions();
    // Comes last, so an exception from any step above leaves the solution unannounced.
    emit solved();
}
