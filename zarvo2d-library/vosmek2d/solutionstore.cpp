/*
 * Keeps the computed solutions of a problem's fields, with their meshes and spaces, as files in
 * the problem cache directory and as objects in a bounded in-memory cache. addSolution writes the
 * files and registers the key; multiArray serves a key from the cache or rebuilds it from the
 * files; removeSolution undoes the registration and deletes files no other key names. A run-time
 * record lists the keys with file names and solver data, and loadRunTimeDetails restores the
 * registration from it without opening the solution files. Within a RecordScope the record is held
 * back and the last component may be written on another thread, whose failure is kept until
 * finishWrites rethrows it. The methods share one recursive mutex because they call each other
 * while holding it.
 */
#include "vosmek2d/solutionstore.h"

#include "bson_file.h"
#include "function/solution.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/log.h"
#include "util/runtime_record.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <cstdio>
#include <memory>
#include <system_error>
#include <typeinfo>

using Vosmek::Vosmek2D::MeshSharedPtr;
using Vosmek::Vosmek2D::Solution;
using Vosmek::Vosmek2D::Space;
using Vosmek::Vosmek2D::SpaceSharedPtr;

namespace
{

using Lock = std::lock_guard<std::recursive_mutex>;

// The stored details hold bare file names, so the directory is put back here for reading and
// deleting. compatibleFilename is applied as it is on writing, which keeps both sides at the same
// path.
QString cachePath(const QString& name)
{
    return compatibleFilename(cacheProblemDir() + "/" + name);
}

/// Writes a file through writer into a temporary name beside it and renames that over the file,
/// so that the file is replaced whole or not at all.
void writeWhole(const QString& fileName, const std::function<void(const QString&)>& writer)
{
    // The temporary name lies in the directory of the target, since a rename cannot be relied on
    // across file systems.
    const QString partial = fileName + ".part";
    try {
        // When the writer throws, an older file under fileName is still untouched: the partial
        // file is dropped and the exception goes on to the caller.
        writer(partial);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (std::rename(QFile::encodeName(partial).constData(),
                    QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(partial);
        throw Vosmek::Exceptions::IOException(Vosmek::Exceptions::IOException::DirectionWrite,
                                              fileName.toUtf8().constData());
    }
}

/// A file that must exist before an engine reader is handed its name.
void requireFile(const QString& fileName, const FieldSolutionID& solutionID)
{
    if (!QFileInfo(fileName).isFile())
        throw Vosmek::Exceptions::Exception("Stored solution %s: file '%s' is missing.",
                                            solutionID.toString().toUtf8().constData(),
                                            fileName.toUtf8().constData());
}

// Index of the field in the order of fieldInfos(), or -1 when the problem does not hold it.
// addSolution writes the meshes of a mesh file in this same order, so the index finds the field's
// mesh again on reading. The const_cast serves the comparison of pointers; the field is not
// changed.
int fieldPosition(const FieldInfo* fieldInfo)
{
    return Zarvo2D::problem()->fieldInfos().values().indexOf(const_cast<FieldInfo*>(fieldInfo));
}

} // namespace

// Scopes nest by counting: with two open, the end of the inner one brings the count from 2 to 1
// and writes nothing, and the end of the outer one writes the record. The scope keeps a plain
// pointer, so the store has to outlive it.
SolutionStore::RecordScope::RecordScope(SolutionStore* store) : m_store(store)
{
    Lock lock(m_store->m_mutex);
    m_store->m_recordScopes++;
}

SolutionStore::RecordScope::~RecordScope()
{
    Lock lock(m_store->m_mutex);
    if (--m_store->m_recordScopes > 0)
        return;
    // The record names the files: they are complete first.
    m_store->waitForWrite();
    // Nothing is pending when no save was asked for inside the scope, or when the wait above met a
    // failed write: the count is 0 by then, so removing that key has already written the record.
    if (!m_store->m_recordPending)
        return;
    // A scope may end while a failure unwinds the solve; a record that cannot be written is
    // reported as every failed write of it is.
    try {
        m_store->saveRunTimeDetails();
    } catch (...) {
        std::fprintf(stderr, "The run-time record of the solutions cannot be written.\n");
    }
}

// The files do not outlive the store: its end waits for a running write, then deletes the files of
// the registered keys and the record.
SolutionStore::~SolutionStore()
{
    clearAll();
}

// The links are optional callbacks into the problem. Each use tests for an unset one and falls
// back, for example to the step number as the time or to no essential conditions.
void SolutionStore::setProblemLinks(const ProblemLinks& links)
{
    Lock lock(m_mutex);
    m_links = links;
}

QString SolutionStore::baseStoreFileName(FieldSolutionID solutionID) const
{
    return QString("%1/%2").arg(cacheProblemDir()).arg(solutionID.toString());
}

double SolutionStore::timeStepToTotalTime(int timeStep) const
{
    return m_links.timeStepToTotalTime ? m_links.timeStepToTotalTime(timeStep)
                                       : static_cast<double>(timeStep);
}

// Order matters here. Files are written first and the key is registered after them, so an
// exception on the way leaves no key that names an incomplete set. The failure of an earlier
// background write also surfaces here, before anything of the new solution is stored.
void SolutionStore::addSolution(FieldSolutionID solutionID, MultiArray<double> multiArray,
                                SolutionRunTimeDetails runTimeDetails)
{
    Lock lock(m_mutex);
    finishWrites();
    VOSMEK_ASSERT(!m_multiSolutions.contains(solutionID));
    VOSMEK_ASSERT(solutionID.timeStep >= 0);
    VOSMEK_ASSERT(solutionID.adaptivityStep >= 0);

    using FileName = SolutionRunTimeDetails::FileName;
    // One entry for each component. A name still empty after the comparison with the previous
    // solution marks a file that has to be written.
    QList<FileName> fileNames;
    for (int i = 0; i < multiArray.size(); i++)
        fileNames.append(FileName());

    const QString baseName = baseStoreFileName(solutionID);

    // Mesh and space objects kept from the previous solution of the field share its files.
    const FieldSolutionID previous =
        lastTimeAndAdaptiveSolution(solutionID.group, solutionID.solutionType);
    // Sharing is recognised by object identity, so it needs the previous solution in memory; once
    // that is evicted, new files are written. The new key is not registered yet and cannot be
    // found as its own predecessor. With nothing stored for the field, the key looked up is in no
    // cache and the block is passed over.
    if (m_multiSolutionCache.contains(previous)) {
        const MultiArray<double> previousArray = m_multiSolutionCache.value(previous);
        const QList<FileName> previousNames =
            m_multiSolutionRunTimeDetails.value(previous).fileNames();
        for (int j = 0;
             j < multiArray.size() && j < previousArray.size() && j < previousNames.size(); j++) {
            // Mesh and space are compared separately: a new space on an unchanged mesh reuses the
            // mesh file and gets a space file of its own.
            if (multiArray.spaces()[j]->get_mesh() == previousArray.spaces()[j]->get_mesh())
                fileNames[j].setMeshFileName(previousNames[j].meshFileName());
            if (multiArray.spaces()[j] == previousArray.spaces()[j])
                fileNames[j].setSpaceFileName(previousNames[j].spaceFileName());
        }
    }

    for (int j = 0; j < multiArray.size(); j++) {
        if (!fileNames[j].meshFileName().isEmpty())
            continue;
        // A mesh file holds one mesh for each field of the problem, in the order fieldPosition
        // counts. The solved field contributes the mesh of this component; another field
        // contributes its initial mesh, or this same mesh as a filler when it has none. With
        // fields A and B, a solution of B writes A's initial mesh at 0 and its own at 1, and
        // multiArray later picks index 1.
        std::vector<MeshSharedPtr> meshes;
        const MeshSharedPtr own = multiArray.spaces()[j]->get_mesh();
        for (FieldInfo* fieldInfo : Zarvo2D::problem()->fieldInfos()) {
            MeshSharedPtr mesh = own;
            if (fieldInfo != solutionID.group && m_links.initialMesh &&
                m_links.initialMesh(fieldInfo))
                mesh = m_links.initialMesh(fieldInfo);
            meshes.push_back(mesh);
        }
        // baseName carries the directory, but the bare name is what gets recorded: component 0 of
        // a key is kept as the key's text followed by "_0.mbs".
        const QString fileName = QString("%1_%2.mbs").arg(baseName).arg(j);
        writeWhole(compatibleFilename(fileName),
                   [&](const QString& path) { Module::writeMeshToFileBSON(path, meshes); });
        fileNames[j].setMeshFileName(QFileInfo(fileName).fileName());
    }

    for (int j = 0; j < multiArray.size(); j++) {
        if (!fileNames[j].spaceFileName().isEmpty())
            continue;
        const QString fileName = QString("%1_%2.spc").arg(baseName).arg(j);
        writeWhole(compatibleFilename(fileName), [&](const QString& path) {
            multiArray.spaces()[j]->save_bson(path.toUtf8().constData());
        });
        fileNames[j].setSpaceFileName(QFileInfo(fileName).fileName());
    }

    // Inside a record scope the file of the last component, when it is a computed solution, is
    // made and written on a thread of its own while the solve goes on: the bytes save_bson would
    // write.
    QString backgroundFile;
    std::shared_ptr<const Solution<double>> backgroundSolution;
    for (int j = 0; j < multiArray.size(); j++) {
        auto* solution = dynamic_cast<Solution<double>*>(multiArray.solutions()[j].get());
        if (!solution)
            throw Vosmek::Exceptions::SolutionSaveFailureException(
                "Component %d of %s is no solution and cannot be stored.", j,
                solutionID.toString().toUtf8().constData());
        const QString fileName = QString("%1_%2.sln").arg(baseName).arg(j);
        // Of three components, 0 and 1 are written here and 2 in the background. The exact type is
        // asked for, so an object of a derived class is saved at once through its own save_bson.
        if (m_recordScopes > 0 && j == multiArray.size() - 1 &&
            typeid(*solution) == typeid(Solution<double>)) {
            // One that cannot make its document fails here, as it would without a scope.
            solution->check();
            backgroundFile = fileName;
            // The cast needs no check, as the exact type was compared above. Sharing ownership
            // keeps the solution alive for the writing thread even if the cache drops it
            // meanwhile.
            backgroundSolution =
                std::static_pointer_cast<const Solution<double>>(multiArray.solutions()[j]);
        } else {
            writeWhole(compatibleFilename(fileName), [&](const QString& path) {
                solution->save_bson(path.toUtf8().constData());
            });
        }
        fileNames[j].setSolutionFileName(QFileInfo(fileName).fileName());
    }

    // The key is registered before the background write starts, since waitForWrite looks it up
    // there to take it out again if the write fails. Inside a scope saveRunTimeDetails merely
    // notes that a record is due, so no record on disk names the unfinished file.
    runTimeDetails.setFileNames(fileNames);
    m_multiSolutions.append(solutionID);
    m_multiSolutionRunTimeDetails.insert(solutionID, runTimeDetails);
    insertMultiSolutionToCache(solutionID, multiArray);
    saveRunTimeDetails();
    if (!backgroundFile.isEmpty())
        writeInBackground(solutionID, backgroundFile, std::move(backgroundSolution));
}

// Starts the one write that may be under way. The caller has gone through finishWrites, so m_write
// holds no earlier job at this point.
void SolutionStore::writeInBackground(
    FieldSolutionID solutionID, const QString& fileName,
    std::shared_ptr<const Vosmek::Vosmek2D::Solution<double>> solution)
{
    // The job works on its own copies of path and pointer and touches no member of the store. It
    // must not take m_mutex: waitForWrite holds that lock while it waits for the job, and the two
    // would block each other.
    const QString path = compatibleFilename(fileName);
    // Nothing changes a stored solution: its document is made on the job's thread.
    auto write = [path, solution = std::move(solution)]() {
        const std::vector<std::uint8_t> bytes = solution->bson_document();
        writeWhole(path, [&](const QString& partial) {
            const QByteArray name = partial.toUtf8();
            try {
                Vosmek::Vosmek2D::BsonFile::write(name.constData(), bytes);
            } catch (const Vosmek::Exceptions::IOException&) {
                throw Vosmek::Exceptions::SolutionSaveFailureException("Cannot write '%s'.",
                                                                       name.constData());
            }
        });
    };
    m_writeKey = solutionID;
    try {
        // write is passed as an lvalue and so copied; it is still whole for the handler below if
        // no thread can be started.
        m_write = std::async(std::launch::async, write);
    } catch (const std::system_error&) {
        // No thread to be had: written here, its failure handled as one in the background.
        std::promise<void> done;
        // The promise carries the outcome into the same future, so waitForWrite sees no difference
        // between a write done here and one done on a thread.
        try {
            write();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
        m_write = done.get_future();
    }
}

// Waits for the running job, if there is one. A failed write is not thrown to the caller: its
// exception is stored for finishWrites, and its key is removed with its files, so that no
// registered key is left without its solution file.
void SolutionStore::waitForWrite()
{
    Lock lock(m_mutex);
    if (!m_write.valid())
        return;
    try {
        // get() rethrows what the job threw and leaves the future invalid in either case.
        // removeSolution calls this method again from the handler, and that inner call then
        // returns at the validity test.
        m_write.get();
    } catch (...) {
        m_writeFailure = std::current_exception();
        if (m_multiSolutions.contains(m_writeKey))
            removeSolution(m_writeKey, true);
    }
}

void SolutionStore::finishWrites()
{
    Lock lock(m_mutex);
    waitForWrite();
    if (!m_writeFailure)
        return;
    // The stored failure is emptied before it is thrown, so it is reported once and the next call
    // goes through.
    std::exception_ptr failure;
    std::swap(failure, m_writeFailure);
    std::rethrow_exception(failure);
}

// Deletes a file of the cache directory unless a registered key still names it. The details of the
// key being removed must be gone from the map first, or its own names would keep its files. If
// steps 1 and 2 share a mesh file, removing step 1 leaves it and removing step 2 deletes it.
void SolutionStore::removeFileUnlessUsed(const QString& name) const
{
    if (name.isEmpty())
        return;
    for (const SolutionRunTimeDetails& details : m_multiSolutionRunTimeDetails)
        for (const SolutionRunTimeDetails::FileName& fileName : details.fileNames())
            if (fileName.meshFileName() == name || fileName.spaceFileName() == name ||
                fileName.solutionFileName() == name)
                return;
    const QString path = cachePath(name);
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

void SolutionStore::removeSolution(FieldSolutionID solutionID, bool rewrite)
{
    Lock lock(m_mutex);
    // A file being written is complete before any is deleted; a key whose file could not be
    // written is gone then.
    const bool writing = m_write.valid() && m_writeKey == solutionID;
    waitForWrite();
    if (writing && !m_multiSolutions.contains(solutionID))
        return;
    VOSMEK_ASSERT(m_multiSolutions.contains(solutionID));

    // Copied before the entry is dropped, because the files are deleted after that. The map and
    // the key list change together, as one is looked up by the keys of the other.
    const QList<SolutionRunTimeDetails::FileName> fileNames =
        m_multiSolutionRunTimeDetails.value(solutionID).fileNames();
    m_multiSolutions.removeAll(solutionID);
    m_multiSolutionRunTimeDetails.remove(solutionID);
    // The cache map and its order list have to hold the same keys: insertMultiSolutionToCache
    // picks what to evict from the list.
    if (m_multiSolutionCache.contains(solutionID)) {
        m_multiSolutionCache[solutionID].clear();
        m_multiSolutionCache.remove(solutionID);
        m_multiSolutionCacheIDOrder.removeAll(solutionID);
    }

    // Files another key still names (a mesh or space shared along a history) stay.
    for (const SolutionRunTimeDetails::FileName& fileName : fileNames) {
        removeFileUnlessUsed(fileName.meshFileName());
        removeFileUnlessUsed(fileName.spaceFileName());
        removeFileUnlessUsed(fileName.solutionFileName());
    }

    if (rewrite)
        saveRunTimeDetails();
}

// Removes the solutions of this step for all fields and modes. The loop runs over a copy because
// removeSolution changes m_multiSolutions. Outside a record scope the record is rewritten after
// each removal.
void SolutionStore::removeTimeStep(int timeStep)
{
    Lock lock(m_mutex);
    const QList<FieldSolutionID> keys = m_multiSolutions;
    for (const FieldSolutionID& key : keys)
        if (key.timeStep == timeStep)
            removeSolution(key, true);
}

void SolutionStore::clearAll()
{
    Lock lock(m_mutex);
    waitForWrite();
    // What failed belongs to the keys that go now.
    m_writeFailure = nullptr;
    // Copied after the wait, since a failed write takes its key out of the list. The keys go
    // without rewriting the record, which is deleted as a whole afterwards.
    const QList<FieldSolutionID> keys = m_multiSolutions;
    for (const FieldSolutionID& key : keys)
        removeSolution(key, false);

    const QString runtime = RunTimeRecord::fileName(cacheProblemDir());
    if (QFileInfo::exists(runtime))
        QFile::remove(runtime);

    VOSMEK_ASSERT(m_multiSolutions.isEmpty());
    VOSMEK_ASSERT(m_multiSolutionRunTimeDetails.isEmpty());
    VOSMEK_ASSERT(m_multiSolutionCache.isEmpty());
}

// Evicts in order of insertion; a read does not move an entry back. The size is tested before the
// new entry goes in: with a setting of 10, the eleventh solution is added without an eviction and
// the twelfth pushes out the first, so up to 11 are held. A key already cached keeps its entry.
void SolutionStore::insertMultiSolutionToCache(FieldSolutionID solutionID,
                                               MultiArray<double> multiArray)
{
    if (m_multiSolutionCache.contains(solutionID))
        return;

    const Config* config = Zarvo2D::configComputer();
    const int cacheSize = config ? config->value(Config::Config_CacheSize).toInt() : 10;
    if (m_multiSolutionCache.size() > cacheSize) {
        VOSMEK_ASSERT(!m_multiSolutionCacheIDOrder.empty());
        const FieldSolutionID oldest = m_multiSolutionCacheIDOrder.takeFirst();
        m_multiSolutionCache[oldest].clear();
        m_multiSolutionCache.remove(oldest);
    }

    m_multiSolutionCache.insert(solutionID, multiArray);
    m_multiSolutionCacheIDOrder.append(solutionID);
}

MultiArray<double> SolutionStore::multiArray(FieldSolutionID solutionID)
{
    Lock lock(m_mutex);
    if (solutionID.solutionType == SolutionMode_Finer) {
        // The finer mode is not looked up as such: it stands for the reference solution when one
        // is stored and for the normal one otherwise. contains() resolves it by the same rule.
        FieldSolutionID reference = solutionID;
        reference.solutionType = SolutionMode_Reference;
        solutionID.solutionType =
            m_multiSolutions.contains(reference) ? SolutionMode_Reference : SolutionMode_Normal;
    }

    VOSMEK_ASSERT(m_multiSolutions.contains(solutionID));

    // A cached solution is returned without waiting, even while its file is still being written,
    // because the objects are complete in memory.
    if (m_multiSolutionCache.contains(solutionID))
        return m_multiSolutionCache.value(solutionID);
    // The files read are complete (one being written may be among them).
    waitForWrite();
    // The wait may have removed this very key if its write failed, so the earlier assertion does
    // not cover this point.
    if (!m_multiSolutions.contains(solutionID))
        throw Vosmek::Exceptions::Exception("Stored solution %s could not be written.",
                                            solutionID.toString().toUtf8().constData());

    using FileName = SolutionRunTimeDetails::FileName;
    const QList<FileName> fileNames = m_multiSolutionRunTimeDetails.value(solutionID).fileNames();
    const int components = solutionID.group->numberOfSolutions();
    // Checked ahead of the loop, which indexes fileNames by component. Names beyond the component
    // count are ignored.
    if (fileNames.size() < components)
        throw Vosmek::Exceptions::Exception(
            "Stored solution %s names the files of %d components, its field has %d.",
            solutionID.toString().toUtf8().constData(), static_cast<int>(fileNames.size()),
            components);

    MultiArray<double> result;
    for (int i = 0; i < components; i++) {
        const FileName& names = fileNames[i];

        // A cached solution whose component i names the same mesh and space files lends its space
        // object. Solutions along a history then share one space in memory, as they share the
        // files, and addSolution can recognise the sharing by pointer.
        SpaceSharedPtr<double> space;
        for (const FieldSolutionID& cached : m_multiSolutionCacheIDOrder) {
            const QList<FileName> cachedNames =
                m_multiSolutionRunTimeDetails.value(cached).fileNames();
            const MultiArray<double>& cachedArray = m_multiSolutionCache[cached];
            if (cachedNames.size() > i && cachedArray.size() > i &&
                cachedNames[i].meshFileName() == names.meshFileName() &&
                cachedNames[i].spaceFileName() == names.spaceFileName()) {
                space = cachedArray.spaces()[i];
                break;
            }
        }

        if (!space) {
            // addSolution writes names ending in "mbs"; a name ending in "msh", which a loaded
            // record can bring in, goes to the XML reader instead.
            const QString meshFile = cachePath(names.meshFileName());
            requireFile(meshFile, solutionID);
            const std::vector<MeshSharedPtr> meshes = QFileInfo(meshFile).suffix() == "msh"
                                                          ? Module::readMeshFromFileXML(meshFile)
                                                          : Module::readMeshFromFileBSON(meshFile);
            // The file holds a mesh for each field, so the right one is found by the field's
            // position. A field that is not in the problem, or a file with too few meshes, gives a
            // null mesh and stops at the assertion.
            const int position = fieldPosition(solutionID.group);
            MeshSharedPtr mesh = (position >= 0 && position < static_cast<int>(meshes.size()))
                                     ? meshes[position]
                                     : MeshSharedPtr();
            VOSMEK_ASSERT(mesh);

            const QString spaceFile = cachePath(names.spaceFileName());
            requireFile(spaceFile, solutionID);
            try {
                Vosmek::Vosmek2D::EssentialBCs* conditions =
                    m_links.essentialConditions ? m_links.essentialConditions(solutionID.group, i)
                                                : nullptr;
                // The space is built on the mesh just read, so the mesh has to come first. A
                // failure is logged, if there is a log, and then passed on.
                space = Space<double>::load_bson(spaceFile.toUtf8().constData(), mesh, conditions);
            } catch (const Vosmek::Exceptions::Exception& e) {
                if (Zarvo2D::log())
                    Zarvo2D::log()->printError(QCoreApplication::translate("Problem", "Solver"),
                                               QString::fromStdString(e.message()));
                throw;
            }
        }

        const QString solutionFile = cachePath(names.solutionFileName());
        requireFile(solutionFile, solutionID);
        auto solution = std::make_shared<Solution<double>>();
        solution->set_validation(false);
        solution->load_bson(solutionFile.toUtf8().constData(), space);
        result.append(space, solution);
    }

    insertMultiSolutionToCache(solutionID, result);
    return result;
}

// Returns a copy. A change to it reaches the store through multiSolutionRunTimeDetailReplace,
// which also saves the record.
SolutionStore::SolutionRunTimeDetails
SolutionStore::multiSolutionRunTimeDetail(FieldSolutionID solutionID) const
{
    Lock lock(m_mutex);
    VOSMEK_ASSERT(m_multiSolutionRunTimeDetails.contains(solutionID));
    return m_multiSolutionRunTimeDetails.value(solutionID);
}

void SolutionStore::multiSolutionRunTimeDetailReplace(FieldSolutionID solutionID,
                                                      SolutionRunTimeDetails runTimeDetails)
{
    Lock lock(m_mutex);
    VOSMEK_ASSERT(m_multiSolutionRunTimeDetails.contains(solutionID));
    // A record without file names keeps those of the stored one: without them the solution
    // could neither be read back nor its files be removed.
    if (runTimeDetails.fileNames().isEmpty())
        runTimeDetails.setFileNames(m_multiSolutionRunTimeDetails.value(solutionID).fileNames());
    m_multiSolutionRunTimeDetails.insert(solutionID, runTimeDetails);
    saveRunTimeDetails();
}

// Writes the whole record anew from the registered keys, in the order they were added. No lock is
// taken here; the callers hold m_mutex.
void SolutionStore::saveRunTimeDetails() const
{
    // Set inside a scope and cleared outside one. The end of the outermost scope reads it to
    // decide whether a record is due.
    m_recordPending = m_recordScopes > 0;
    if (m_recordPending)
        return;
    QList<RunTimeRecord::Entry> entries;
    for (const FieldSolutionID& key : m_multiSolutions) {
        const SolutionRunTimeDetails details = m_multiSolutionRunTimeDetails.value(key);
        RunTimeRecord::Entry entry;
        entry.fieldId = key.group->fieldId();
        entry.timeStep = key.timeStep;
        entry.adaptivityStep = key.adaptivityStep;
        entry.solutionType = key.solutionType;
        entry.timeStepLength = details.timeStepLength();
        entry.adaptivityError = details.adaptivityError();
        entry.dofs = details.DOFs();
        entry.jacobianCalculations = details.jacobianCalculations();
        const QList<SolutionRunTimeDetails::FileName> names = details.fileNames();
        for (int i = 0; i < key.group->numberOfSolutions(); i++) {
            // value(i) yields an empty entry when details name fewer files than the field has
            // components, so the record has numberOfSolutions() entries for the key in any case.
            const SolutionRunTimeDetails::FileName name = names.value(i);
            entry.files.append(
                {name.meshFileName(), name.spaceFileName(), name.solutionFileName()});
        }
        for (double value : details.newtonResidual())
            entry.newtonResiduals.append(value);
        for (double value : details.newtonDamping())
            entry.newtonDampingCoefficients.append(value);
        entries.append(entry);
    }
    // A failure is reported on the standard error stream; the store stays as it is.
    RunTimeRecord::write(compatibleFilename(RunTimeRecord::fileName(cacheProblemDir())), entries);
}

// Registers the keys of the record and their details; the solutions are read later, on demand or
// by checkStoredSolutions. A key already present is not listed twice, but its details are
// replaced. If the record cannot be read, the store stays as it was.
void SolutionStore::loadRunTimeDetails()
{
    Lock lock(m_mutex);
    waitForWrite();
    QList<RunTimeRecord::Entry> entries;
    if (!RunTimeRecord::read(compatibleFilename(RunTimeRecord::fileName(cacheProblemDir())),
                             &entries))
        return;

    // Hands each new largest time step's length to the problem once. Entries of steps 0, 0, 1, 1,
    // 2 give two calls, for 1 and 2; step 0 gives none, as it does not exceed the starting value.
    int largestTimeStep = 0;
    for (const RunTimeRecord::Entry& entry : entries) {
        FieldInfo* fieldInfo = Zarvo2D::problem()->fieldInfo(entry.fieldId);
        if (!fieldInfo)
            throw ZarvoException(QObject::tr("Field '%1' info mismatch.").arg(entry.fieldId));

        const FieldSolutionID key(fieldInfo, entry.timeStep, entry.adaptivityStep,
                                  entry.solutionType);
        if (!m_multiSolutions.contains(key))
            m_multiSolutions.append(key);

        if (entry.timeStep > largestTimeStep) {
            largestTimeStep = entry.timeStep;
            if (m_links.defineActualTimeStepLength)
                m_links.defineActualTimeStepLength(entry.timeStepLength);
        }

        QList<SolutionRunTimeDetails::FileName> fileNames;
        for (const RunTimeRecord::FileNames& files : entry.files)
            fileNames.append({files.mesh, files.space, files.solution});
        SolutionRunTimeDetails details(entry.timeStepLength, entry.adaptivityError, entry.dofs);
        details.setFileNames(fileNames);
        // The rest of the record, as the solve left it.
        details.setJacobianCalculations(entry.jacobianCalculations);
        details.setNewtonResidual(
            QVector<double>(entry.newtonResiduals.cbegin(), entry.newtonResiduals.cend()));
        details.setNewtonDamping(QVector<double>(entry.newtonDampingCoefficients.cbegin(),
                                                 entry.newtonDampingCoefficients.cend()));
        m_multiSolutionRunTimeDetails.insert(key, details);
    }
}

// Loads each key and discards the result: the check lies in the exception multiArray throws for a
// missing or unreadable file. Keys already in the cache are returned without touching their files.
void SolutionStore::checkStoredSolutions()
{
    Lock lock(m_mutex);
    waitForWrite();
    const QList<FieldSolutionID> keys = m_multiSolutions;
    for (const FieldSolutionID& key : keys)
        multiArray(key);
}

bool SolutionStore::contains(FieldSolutionID solutionID) const
{
    Lock lock(m_mutex);
    if (solutionID.solutionType == SolutionMode_Finer) {
        FieldSolutionID stored = solutionID;
        for (const SolutionMode mode : {SolutionMode_Reference, SolutionMode_Normal}) {
            stored.solutionType = mode;
            if (m_multiSolutions.contains(stored))
                return true;
        }
        return false;
    }
    return m_multiSolutions.contains(solutionID);
}

bool SolutionStore::isEmpty() const
{
    Lock lock(m_mutex);
    return m_multiSolutions.isEmpty();
}

// NOT_FOUND_SO_FAR is both the answer for a field without solutions and the starting value of the
// search, so it has to lie below step 0. Fields are compared by pointer.
int SolutionStore::lastTimeStep(const FieldInfo* fieldInfo, SolutionMode solutionType) const
{
    Lock lock(m_mutex);
    int timeStep = NOT_FOUND_SO_FAR;
    for (const FieldSolutionID& key : m_multiSolutions)
        if (key.group == fieldInfo && key.solutionType == solutionType && key.timeStep > timeStep)
            timeStep = key.timeStep;
    return timeStep;
}

int SolutionStore::lastAdaptiveStep(const FieldInfo* fieldInfo, SolutionMode solutionType,
                                    int timeStep) const
{
    Lock lock(m_mutex);
    // -1 stands for the last time step of this field and mode. With step 2 at adaptivity 4 and
    // step 3 at adaptivity 1 stored, -1 gives 1: the last time step decides, not the largest
    // adaptivity step.
    if (timeStep == -1)
        timeStep = lastTimeStep(fieldInfo, solutionType);
    int adaptiveStep = NOT_FOUND_SO_FAR;
    for (const FieldSolutionID& key : m_multiSolutions)
        if (key.group == fieldInfo && key.solutionType == solutionType &&
            key.timeStep == timeStep && key.adaptivityStep > adaptiveStep)
            adaptiveStep = key.adaptivityStep;
    return adaptiveStep;
}

FieldSolutionID SolutionStore::lastTimeAndAdaptiveSolution(FieldInfo* fieldInfo,
                                                           SolutionMode solutionType) const
{
    Lock lock(m_mutex);
    if (solutionType != SolutionMode_Finer)
        return FieldSolutionID(fieldInfo, lastTimeStep(fieldInfo, solutionType),
                               lastAdaptiveStep(fieldInfo, solutionType), solutionType);

    // For the finer mode the reference solution is taken unless the normal one is ahead in either
    // step. Normal (2, 3) against reference (2, 2) gives the normal key, and a tie gives the
    // reference. With nothing stored, the result is a key with NOT_FOUND_SO_FAR steps, so callers
    // have to check that it exists.
    const FieldSolutionID normal = lastTimeAndAdaptiveSolution(fieldInfo, SolutionMode_Normal);
    const FieldSolutionID reference =
        lastTimeAndAdaptiveSolution(fieldInfo, SolutionMode_Reference);
    if (reference.timeStep >= normal.timeStep && reference.adaptivityStep >= normal.adaptivityStep)
        return reference;
    return normal;
}

double SolutionStore::lastTime(const FieldInfo* fieldInfo) const
{
    Lock lock(m_mutex);
    const int time = lastTimeStep(fieldInfo, SolutionMode_Normal);
    VOSMEK_ASSERT(time != NOT_FOUND_SO_FAR);
    return timeStepToTotalTime(time);
}

// n counts from 0 over the steps that have a normal solution at adaptivity step 0. With 0, 3 and 6
// stored, n = 1 gives 3. An n past the last of them runs into the assertion.
int SolutionStore::nthCalculatedTimeStep(FieldInfo* fieldInfo, int n) const
{
    Lock lock(m_mutex);
    int count = 0;
    for (int step = 0; step <= lastTimeStep(fieldInfo, SolutionMode_Normal); step++)
        if (m_multiSolutions.contains(FieldSolutionID(fieldInfo, step, 0, SolutionMode_Normal))) {
            if (count == n)
                return step;
            count++;
        }
    VOSMEK_ASSERT(0);
    return NOT_FOUND_SO_FAR;
}

// Searches downwards, not to both sides. With 0, 3 and 6 stored, 5 gives 3 and 2 gives 0. Step 0
// is the fallback and is returned without a lookup.
int SolutionStore::nearestTimeStep(FieldInfo* fieldInfo, int timeStep) const
{
    Lock lock(m_mutex);
    if (m_multiSolutions.contains(FieldSolutionID(fieldInfo, timeStep, 0, SolutionMode_Normal)))
        return timeStep;
    for (int step = timeStep - 1; step >= 1; step--)
        if (m_multiSolutions.contains(FieldSolutionID(fieldInfo, step, 0, SolutionMode_Normal)))
            return step;
    return 0;
}

// Distinct times in the order the keys were added, over all modes and adaptivity steps; nothing is
// sorted. Several adaptivity steps of one time step give the same time and so a single level.
QList<double> SolutionStore::timeLevels(const FieldInfo* fieldInfo) const
{
    Lock lock(m_mutex);
    QList<double> levels;
    for (const FieldSolutionID& key : m_multiSolutions) {
        if (key.group != fieldInfo)
            continue;
        const double time = timeStepToTotalTime(key.timeStep);
        if (!levels.contains(time))
            levels.append(time);
    }
    return levels;
}

int SolutionStore::timeLevelIndex(const FieldInfo* fieldInfo, double time) const
{
    Lock lock(m_mutex);
    const QList<double> levels = timeLevels(fieldInfo);
    if (levels.isEmpty())
        return 0;
    // Counts the levels up to the given time and subtracts one: for levels 0, 0.5 and 1.0, a time
    // of 0.7 gives 1. The result points at the matching level when the levels ascend. A time
    // before the first level leaves -1 and fails the assertion.
    int level = -1;
    for (double value : levels)
        if (value <= time)
            level++;
    VOSMEK_ASSERT(level >= 0);
    return level;
}

double SolutionStore::timeLevel(const FieldInfo* fieldInfo, int index) const
{
    Lock lock(m_mutex);
    const QList<double> levels = timeLevels(fieldInfo);
    // An empty list has no valid index, so even the 0 that timeLevelIndex returns for a field
    // without levels is refused here.
    VOSMEK_ASSERT(index >= 0 && index < levels.size());
    return levels[index];
}

void SolutionStore::printDebugCacheStatus() const
{
    Lock lock(m_mutex);
    // Checks that the map and the order list agree, in size and then key by key, while the keys
    // are printed with the next one to be evicted first.
    VOSMEK_ASSERT(m_multiSolutionCacheIDOrder.size() == m_multiSolutionCache.keys().size());
    qDebug() << "solution store cache status:";
    for (const FieldSolutionID& fsid : m_multiSolutionCacheIDOrder) {
        VOSMEK_ASSERT(m_multiSolutionCache.keys().contains(fsid));
        qDebug() << fsid.toString();
    }
}
