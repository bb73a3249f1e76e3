#pragma once

#include "boundary_conditions/essential_bcs.h"
#include "mesh/mesh.h"
#include "util/enums.h"
#include "vosmek2d/solutiontypes.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <type_traits>

namespace Vosmek::Vosmek2D
{
template <typename Scalar> class Solution;
}

/// What the step queries return when no stored key matches.
constexpr int NOT_FOUND_SO_FAR = -999;

/// Every solution computed for the current problem, field by field under its key: on disk as
/// engine files in the process's cache directory, and in memory for the most recently stored or
/// read ones (first in, first out, "Config_CacheSize" plus 1 entries). Beside each solution it
/// keeps the run-time record of its computation, mirrored in "runtime.xml" of the cache
/// directory, from which the store finds its files again after an archive has been unpacked.
///
/// Files of one key: "<key>_<component>.mbs" (the meshes of every field of the problem),
/// ".spc" (space) and ".sln" (solution). A run of solutions on the same mesh and space objects
/// shares the mesh and space files of the first of them; a shared file is deleted only when no
/// stored key names it any more. The store deletes only the files its records name, and
/// "runtime.xml".
///
/// Every public operation takes the store's lock, so threads may store and read different keys
/// at the same time; the multi-arrays handed out share their objects with the cache.
///
/// Block operations are templates over the block type (its `fields()`, each with `fieldInfo()`,
/// `contains`, `field`, `offset`), so that they compile wherever the block class is complete.
class SolutionStore
{
public:
    /// The run-time record of one stored solution.
    class SolutionRunTimeDetails
    {
    public:
        /// The names, without directory, of the files of one solution component.
        struct FileName {
            FileName() = default;
            FileName(const QString& meshFileName, const QString& spaceFileName,
                     const QString& solutionFileName)
                : m_meshFileName(meshFileName), m_spaceFileName(spaceFileName),
                  m_solutionFileName(solutionFileName)
            {
            }
            QString meshFileName() const { return m_meshFileName; }
            QString spaceFileName() const { return m_spaceFileName; }
            QString solutionFileName() const { return m_solutionFileName; }
            void setMeshFileName(const QString& name) { m_meshFileName = name; }
            void setSpaceFileName(const QString& name) { m_spaceFileName = name; }
            void setSolutionFileName(const QString& name) { m_solutionFileName = name; }

        private:
            QString m_meshFileName;
            QString m_spaceFileName;
            QString m_solutionFileName;
        };

        explicit SolutionRunTimeDetails(double timeStepLength = 0.0, double adaptivityError = 0.0,
                                        int DOFs = 0)
            : m_timeStepLength(timeStepLength), m_adaptivityError(adaptivityError), m_DOFs(DOFs)
        {
        }

        double timeStepLength() const { return m_timeStepLength; }
        void setTimeStepLength(double value) { m_timeStepLength = value; }
        double adaptivityError() const { return m_adaptivityError; }
        void setAdaptivityError(double value) { m_adaptivityError = value; }
        int DOFs() const { return m_DOFs; }
        void setDOFs(int value) { m_DOFs = value; }
        int jacobianCalculations() const { return m_jacobianCalculations; }
        void setJacobianCalculations(int value) { m_jacobianCalculations = value; }
        QList<FileName> fileNames() const { return m_fileNames; }
        void setFileNames(const QList<FileName>& value) { m_fileNames = value; }
        QVector<double> relativeChangeOfSolutions() const { return m_relativeChangeOfSolutions; }
        void setRelativeChangeOfSolutions(const QVector<double>& value)
        {
            m_relativeChangeOfSolutions = value;
        }
        QVector<double> newtonResidual() const { return m_newtonResidual; }
        void setNewtonResidual(const QVector<double>& value) { m_newtonResidual = value; }
        QVector<double> newtonDamping() const { return m_newtonDamping; }
        void setNewtonDamping(const QVector<double>& value) { m_newtonDamping = value; }

    private:
        double m_timeStepLength;
        double m_adaptivityError;
        int m_DOFs;
        int m_jacobianCalculations = 0;
        QList<FileName> m_fileNames;
        QVector<double> m_relativeChangeOfSolutions;
        QVector<double> m_newtonResidual;
        QVector<double> m_newtonDamping;
    };

    /// What the store asks of the problem beyond its fields: the total time of a time step, the
    /// entry of a time-step length into the problem's history (while the run-time file is read),
    /// a field's initial mesh (written beside the meshes of other fields) and the essential
    /// conditions of a field's component (for spaces read back). Unset links mean: time = time
    /// step, no history, the component's own mesh for every field, no essential conditions.
    struct ProblemLinks {
        std::function<double(int timeStep)> timeStepToTotalTime;
        std::function<void(double timeStepLength)> defineActualTimeStepLength;
        std::function<Vosmek::Vosmek2D::MeshSharedPtr(FieldInfo*)> initialMesh;
        std::function<Vosmek::Vosmek2D::EssentialBCs*(FieldInfo*, int component)>
            essentialConditions;
    };

    /// While a scope lives (a solve), the run-time record is written once, when the last scope
    /// ends, instead of after every change: written whole after each of many time steps it cost
    /// more than the steps' solutions. Inside a scope the file of a solution is also written on
    /// a thread of its own while the solve goes on (see finishWrites).
    class RecordScope
    {
    public:
        explicit RecordScope(SolutionStore* store);
        ~RecordScope();
        RecordScope(const RecordScope&) = delete;
        RecordScope& operator=(const RecordScope&) = delete;

    private:
        SolutionStore* m_store;
    };

    SolutionStore() = default;
    /// Removes everything (see clearAll).
    ~SolutionStore();
    SolutionStore(const SolutionStore&) = delete;
    SolutionStore& operator=(const SolutionStore&) = delete;

    void setProblemLinks(const ProblemLinks& links);

    /// @name Changes
    /// Stores every field's part of a block-wide multi-array under its field key, each with a
    /// copy of the record. A field that fails leaves the fields before it stored.
    template <typename B>
    void addSolution(SolutionID<B> solutionID, MultiArray<double> multiArray,
                     SolutionRunTimeDetails runTimeDetails)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (const auto* field : solutionID.group->fields())
            addSolution(solutionID.fieldSolutionID(field->fieldInfo()),
                        multiArray.fieldPart(solutionID.group, field->fieldInfo()), runTimeDetails);
    }
    /// Removes every field's key of the block key (and the files no other key names).
    template <typename B> void removeSolution(SolutionID<B> solutionID)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (const auto* field : solutionID.group->fields())
            removeSolution(solutionID.fieldSolutionID(field->fieldInfo()), true);
    }
    /// Removes the field keys of the block key that are stored; a block key stored in part (a
    /// failure between its fields) goes whole.
    template <typename B> void removeStoredParts(SolutionID<B> solutionID)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (const auto* field : solutionID.group->fields()) {
            const FieldSolutionID fieldID = solutionID.fieldSolutionID(field->fieldInfo());
            if (contains(fieldID))
                removeSolution(fieldID, true);
        }
    }
    /// Removes every key of the time step (any field, adaptivity step and type).
    void removeTimeStep(int timeStep);
    /// Waits for the solution file still being written (inside a record scope); a key whose file
    /// could not be written has been removed then, and its failure is thrown here or by the
    /// next addSolution, whichever comes first. Every other operation that needs the files
    /// waits for them too, without throwing.
    /// @throws Vosmek::Exceptions::SolutionSaveFailureException "Cannot write '<file>'." for the
    ///         file that could not be written
    void finishWrites();
    /// Removes every key, its files and "runtime.xml".
    void clearAll();

    /// @name Reads
    /// The field's multi-array, from the cache or read from its files (and then cached). A finer
    /// request resolves to reference when one is stored at that step, else normal.
    /// @throws Vosmek::Exceptions::Exception for a key that is not stored, a record without the
    /// field's components, a missing or damaged file; the store is unchanged then
    MultiArray<double> multiArray(FieldSolutionID solutionID);
    template <typename B> MultiArray<double> multiArray(SolutionID<B> solutionID)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        MultiArray<double> result;
        for (const auto* field : solutionID.group->fields()) {
            MultiArray<double> part = multiArray(solutionID.fieldSolutionID(field->fieldInfo()));
            result.append(part.spaces(), part.solutions());
        }
        return result;
    }
    /// The block's multi-array at the nearest earlier stored time step of each field.
    template <typename B> MultiArray<double> multiSolutionPreviousCalculatedTS(SolutionID<B> id)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        MultiArray<double> result;
        for (const auto* field : id.group->fields()) {
            FieldInfo* info = field->fieldInfo();
            MultiArray<double> part = multiArray(FieldSolutionID(
                info, nearestTimeStep(info, id.timeStep - 1), id.adaptivityStep, id.solutionType));
            result.append(part.spaces(), part.solutions());
        }
        return result;
    }

    SolutionRunTimeDetails multiSolutionRunTimeDetail(FieldSolutionID solutionID) const;
    /// Replaces the key's whole record and rewrites "runtime.xml"; a record without file names
    /// keeps the stored names.
    void multiSolutionRunTimeDetailReplace(FieldSolutionID solutionID,
                                           SolutionRunTimeDetails runTimeDetails);
    /// Adds the keys and records of "runtime.xml" (no multi-arrays: those are read on demand).
    /// An unreadable file is reported on the standard error stream and adds nothing.
    /// @throws ZarvoException "Field '%1' info mismatch." for a field the problem lacks; the
    /// entries before it stay
    void loadRunTimeDetails();
    /// Reads every stored solution (mesh, space and solution files) once, so that files that
    /// are missing or damaged show now and not at their first use; the cache keeps the last
    /// ones read.
    /// @throws the failures of multiArray (engine exceptions)
    void checkStoredSolutions();

    /// Whether the solution is stored; a "Finer" key (SolutionMode_Finer) is stored where its
    /// reference solution or its normal one is, as multiArray reads it.
    bool contains(FieldSolutionID solutionID) const;
    bool isEmpty() const;

    int lastTimeStep(const FieldInfo* fieldInfo, SolutionMode solutionType) const;
    /// A time step of -1 means the last one.
    int lastAdaptiveStep(const FieldInfo* fieldInfo, SolutionMode solutionType,
                         int timeStep = -1) const;
    FieldSolutionID lastTimeAndAdaptiveSolution(FieldInfo* fieldInfo,
                                                SolutionMode solutionType) const;
    double lastTime(const FieldInfo* fieldInfo) const;
    int nthCalculatedTimeStep(FieldInfo* fieldInfo, int n) const;
    int nearestTimeStep(FieldInfo* fieldInfo, int timeStep) const;
    QList<double> timeLevels(const FieldInfo* fieldInfo) const;
    int timeLevelIndex(const FieldInfo* fieldInfo, double time) const;
    /// @throws Vosmek::Exceptions::Exception for an index outside the levels
    double timeLevel(const FieldInfo* fieldInfo, int index) const;

    /// @name Block queries: the value of the block's first field, checked against every field.
    template <typename B, typename = std::enable_if_t<!std::is_same_v<B, FieldInfo>>>
    int lastTimeStep(const B* block, SolutionMode solutionType) const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const int timeStep = lastTimeStep(block->fields().front()->fieldInfo(), solutionType);
        for (const auto* field : block->fields())
            VOSMEK_ASSERT(lastTimeStep(field->fieldInfo(), solutionType) == timeStep);
        return timeStep;
    }
    template <typename B, typename = std::enable_if_t<!std::is_same_v<B, FieldInfo>>>
    int lastAdaptiveStep(const B* block, SolutionMode solutionType, int timeStep = -1) const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const int adaptiveStep =
            lastAdaptiveStep(block->fields().front()->fieldInfo(), solutionType, timeStep);
        for (const auto* field : block->fields())
            VOSMEK_ASSERT(lastAdaptiveStep(field->fieldInfo(), solutionType, timeStep) ==
                          adaptiveStep);
        return adaptiveStep;
    }
    template <typename B, typename = std::enable_if_t<!std::is_same_v<B, FieldInfo>>>
    SolutionID<B> lastTimeAndAdaptiveSolution(B* block, SolutionMode solutionType) const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const SolutionID<B> bsid =
            lastTimeAndAdaptiveSolution(block->fields().front()->fieldInfo(), solutionType)
                .blockSolutionID(block);
        for (const auto* field : block->fields())
            VOSMEK_ASSERT(bsid == lastTimeAndAdaptiveSolution(field->fieldInfo(), solutionType)
                                      .blockSolutionID(block));
        return bsid;
    }
    template <typename B, typename = std::enable_if_t<!std::is_same_v<B, FieldInfo>>>
    double lastTime(const B* block) const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const double time = lastTime(block->fields().front()->fieldInfo());
        for (const auto* field : block->fields())
            VOSMEK_ASSERT(lastTime(field->fieldInfo()) == time);
        return time;
    }

    /// Writes the cached keys, oldest first, to the debug output.
    void printDebugCacheStatus() const;

private:
    void addSolution(FieldSolutionID solutionID, MultiArray<double> multiArray,
                     SolutionRunTimeDetails runTimeDetails);
    void removeSolution(FieldSolutionID solutionID, bool rewrite);
    void insertMultiSolutionToCache(FieldSolutionID solutionID, MultiArray<double> multiArray);
    void saveRunTimeDetails() const;
    /// Makes the document of the solution and writes it as the file of the key, on a thread of
    /// its own (see finishWrites).
    void writeInBackground(FieldSolutionID solutionID, const QString& fileName,
                           std::shared_ptr<const Vosmek::Vosmek2D::Solution<double>> solution);
    /// Waits for the file being written; one that failed removes its key and leaves its failure
    /// for finishWrites or the next addSolution.
    void waitForWrite();
    QString baseStoreFileName(FieldSolutionID solutionID) const;
    double timeStepToTotalTime(int timeStep) const;
    /// Deletes a file of the cache directory unless a stored key's record still names it.
    void removeFileUnlessUsed(const QString& name) const;

    QList<FieldSolutionID> m_multiSolutions;
    QMap<FieldSolutionID, SolutionRunTimeDetails> m_multiSolutionRunTimeDetails;
    QMap<FieldSolutionID, MultiArray<double>> m_multiSolutionCache;
    QList<FieldSolutionID> m_multiSolutionCacheIDOrder;
    ProblemLinks m_links;
    mutable std::recursive_mutex m_mutex;
    int m_recordScopes = 0;
    mutable bool m_recordPending = false;
    /// The solution file being written in the background and its key.
    std::future<void> m_write;
    FieldSolutionID m_writeKey;
    /// The failure of the last background write, not yet thrown.
    std::exception_ptr m_writeFailure;
};
