#pragma once

#include "util/global.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QTime>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

class Block;
class CalculationThread;
class CouplingInfo;
class FieldInfo;
class Marker;
class MeshGenerator;
class ProblemConfig;
class QAction;
template <typename Scalar> class ProblemSolver;
class ProblemSetting;
class SceneEdge;
class SceneLabel;

namespace Vosmek::Vosmek2D
{
class Mesh;
}
namespace Vosmek::Exceptions
{
class Exception;
}

/// The physics of the open document: its fields by field id, the couplings between them, the
/// blocks of fields solved together, the configuration and view settings, and the history of the
/// time steps of a transient solve. The Zarvo2D singleton creates exactly one.
///
/// The problem owns the fields in its map (clearFieldsAndConfig() and the destructor delete
/// them; removeField() only takes a field out), its couplings and its blocks.
///
/// Threads: the problem lives in the GUI thread; a mesh or solve runs on the problem's calculation
/// thread (a GUI request) or on a script's thread and calls clearSolution, createStructure and the
/// time-step operations while the GUI only reads. The busy flags are atomic; the only guard
/// against a second request is their check, so the scene and the fields must not change while a
/// calculation runs.
class Problem : public QObject
{
    Q_OBJECT

public:
    /// What the solve reads of the scene: for a field, the boundary of every edge and the
    /// material of every label in the order of the scene's lists (null where an item has no
    /// entry for the field), the field's markers in the scene's marker lists, and the edges and
    /// labels themselves (the keys of the field's refinements); and the removal of a field's
    /// entries and markers when the field leaves. Unset links give an empty scene.
    struct SceneLinks {
        std::function<QList<Marker*>(const FieldInfo*)> edgeBoundaries;
        std::function<QList<Marker*>(const FieldInfo*)> labelMaterials;
        std::function<QList<Marker*>(const FieldInfo*)> boundaryMarkers;
        std::function<QList<Marker*>(const FieldInfo*)> materialMarkers;
        std::function<QList<SceneEdge*>()> edges;
        std::function<QList<SceneLabel*>()> labels;
        std::function<void(const FieldInfo*)> removeFieldMarkers;
    };

    Problem();
    ~Problem() override;

    Problem(const Problem&) = delete;
    Problem& operator=(const Problem&) = delete;

    ProblemConfig* config() const { return m_config; }
    ProblemSetting* setting() const { return m_setting; }
    /// "&Mesh area" (Alt+W): runs doMeshWithGUI().
    QAction* actionMesh() const { return m_actionMesh; }
    /// "&Solve" (Alt+S): runs doSolveWithGUI().
    QAction* actionSolve() const { return m_actionSolve; }
    CalculationThread* calculationThread() const { return m_calculationThread; }

    /// @name Scene
    /// @{
    void setSceneLinks(const SceneLinks& links) { m_sceneLinks = links; }
    const SceneLinks& sceneLinks() const { return m_sceneLinks; }
    QList<Marker*> edgeBoundaries(const FieldInfo* fieldInfo) const;
    QList<Marker*> labelMaterials(const FieldInfo* fieldInfo) const;
    QList<Marker*> boundaryMarkers(const FieldInfo* fieldInfo) const;
    QList<Marker*> materialMarkers(const FieldInfo* fieldInfo) const;
    QList<SceneEdge*> sceneEdges() const;
    QList<SceneLabel*> sceneLabels() const;
    /// @}

    /// The data directory that couplings are loaded from; datadir() when empty.
    void setDataDir(const QString& dataDir) { m_dataDir = dataDir; }
    /// The data directory that the fields of an opened problem file are loaded from too.
    QString dataDir() const { return m_dataDir; }

    /// @name Fields and couplings
    /// @{
    /// Clears the solution, takes a field of the same id out (not deleted), enters the field
    /// under its id and synchronises the couplings. Emits fieldsChanged().
    void addField(FieldInfo* field);
    /// Clears the solution, has the scene drop the field's entries and markers, takes the field
    /// out of the problem (the caller deletes it), synchronises the couplings and tells the
    /// Python module. Emits fieldsChanged().
    void removeField(FieldInfo* field);

    /// A copy of the field map, ordered by id.
    QMap<QString, FieldInfo*> fieldInfos() const { return m_fieldInfos; }
    /// The field of the id, or null; the lookup adds no entry.
    FieldInfo* fieldInfo(const QString& fieldId) const { return m_fieldInfos.value(fieldId); }
    FieldInfo* fieldInfo(const std::string& fieldId) const
    {
        return fieldInfo(QString::fromStdString(fieldId));
    }
    FieldInfo* fieldInfo(const char* fieldId) const { return fieldInfo(QString(fieldId)); }
    bool hasField(const QString& fieldId) const { return m_fieldInfos.contains(fieldId); }

    /// A copy of the coupling map, ordered by (source, target).
    QMap<QPair<FieldInfo*, FieldInfo*>, CouplingInfo*> couplingInfos() const
    {
        return m_couplingInfos;
    }
    /// The coupling of the pair, or null; the lookups add no entry.
    CouplingInfo* couplingInfo(FieldInfo* sourceField, FieldInfo* targetField) const;
    CouplingInfo* couplingInfo(const QString& sourceFieldId, const QString& targetFieldId) const;
    bool hasCoupling(FieldInfo* sourceField, FieldInfo* targetField) const;
    bool hasCoupling(const QString& sourceFieldId, const QString& targetFieldId) const;
    /// Creates a weak coupling for every ordered pair of fields that the catalogue couples and
    /// the map lacks; removes the couplings whose fields or catalogue entry are gone. Emits
    /// couplingsChanged() when the map changed.
    void synchronizeCouplings();
    /// @}

    /// @name Structure
    /// @{
    /// Rebuilds the blocks: fields joined by hard couplings share a block; the source of every
    /// weak coupling is solved before its target, ties broken by field id. Every block gets its
    /// weak form with the forms registered.
    /// @throws Vosmek::Exceptions::Exception (check "0") when weak couplings form a cycle, and
    ///         what registering the forms throws
    void createStructure();
    QList<Block*> blocks() const { return m_blocks; }
    /// The first block holding the field, or null.
    Block* blockOfField(const FieldInfo* fieldInfo) const;
    /// @}

    /// @name Queries
    /// @{
    /// At least one field, and every field has an initial mesh.
    bool isMeshed() const;
    /// Every field has an initial mesh made with its present refinements (the geometry's edits
    /// clear the meshes): a solve uses them as they are.
    bool meshesAreCurrent() const;
    /// The solution store holds a solution.
    bool isSolved() const;
    int numTransientFields() const;
    bool isTransient() const { return numTransientFields() > 0; }
    bool isHarmonic() const;
    int numAdaptiveFields() const;
    /// Whether any field's linearity type is not linear.
    bool determineIsNonlinear() const;
    /// The flag kept up to date as fields come, go and change their linearity, and stored by
    /// createStructure(). Read without a lock by the assembly threads (through the values' table
    /// lookups).
    bool isNonlinear() const { return m_isNonlinear; }
    /// The only field's time unit; "s" for none or several fields.
    QString timeUnit() const;

    bool isSolving() const { return m_isSolving; }
    bool isMeshing() const { return m_isMeshing; }
    bool isAborted() const { return m_isAborted; }
    bool isPostprocessingRunning() const { return m_isPostprocessingRunning; }
    bool isPreparedForAction() const
    {
        return !m_isMeshing && !m_isSolving && !m_isPostprocessingRunning;
    }
    void setIsSolving(bool solving) { m_isSolving = solving; }
    void setIsMeshing(bool meshing) { m_isMeshing = meshing; }
    void setIsPostprocessingRunning(bool running) { m_isPostprocessingRunning = running; }
    QTime timeElapsed() const { return m_timeElapsed; }
    void setTimeElapsed(const QTime& time) { m_timeElapsed = time; }
    /// @}

    /// @name Time steps
    /// Time steps count from 0 (the initial condition) to the number of lengths taken.
    /// @{
    QList<double> timeStepLengths() const { return m_timeStepLengths; }
    QList<QPair<double, bool>> timeStepHistory() const { return m_timeHistory; }
    /// Records the actual time and whether its step was refused.
    void addTimeStepHistory(double time, bool refused) { m_timeHistory.append({time, refused}); }
    double actualTime() const { return m_actualTime; }
    void setActualTimePostprocessing(double time) { m_actualTime = time; }
    int actualTimeStep() const { return m_timeStepLengths.count(); }
    int numTimeLevels() const { return m_timeStepLengths.count() + 1; }
    /// The sum of the first timeStep lengths.
    /// @throws Vosmek::Exceptions::ValueException for a step outside 0 to actualTimeStep()
    double timeStepToTotalTime(int timeStep) const;
    /// 0 for step 0 and for -999; otherwise timeStepToTotalTime.
    double timeStepToTime(int timeStep) const;
    /// The step whose end lies within "TimeTotal" * 1e-9 of the time; 0 when none does.
    int timeToTimeStep(double time) const;
    /// The last length; before the first step the configuration's constant length.
    double actualTimeStepLength() const;
    void updateActualTimeDuringCalculation();
    /// Appends the proposed length, shortened to the time left, unless the total time has been
    /// reached (within "TimeTotal" * 1e-9). @return whether a step was appended.
    bool defineActualTimeStepLength(double length);
    /// Removes the last length and moves the actual time back.
    /// @throws Vosmek::Exceptions::Exception (check "!m_timeStepLengths.isEmpty()")
    void refuseLastTimeStepLength();
    /// Whether the block's last stored solution plus its time skip lies beyond the actual time.
    bool skipThisTimeStep(Block* block) const;
    /// @}

    /// @name Meshing and solving
    /// Every step ends in the log: no exception escapes the meshing and solve steps.
    /// @{
    /// Starts the calculation thread meshing; nothing while meshing, solving or post-processing.
    void mesh();
    /// Starts the calculation thread solving; nothing while solving or post-processing. Asked
    /// while the thread meshes (Solve right after Mesh), the solve starts when the mesh ends.
    void solve();
    /// The meshing step on the calling thread: checks the geometry, runs the generator of the
    /// mesh type and installs the meshes of all fields (refined by their settings). Until the new
    /// meshes have passed their checks nothing changes: a failed mesh leaves the previous meshes
    /// and solutions in place. @return whether meshes were made and installed
    bool mesh(bool emitMeshed);
    /// The solve step on the calling thread: clears the solution, refuses combinations that
    /// cannot be solved, and runs the solve loop. A failure stops the loop with its reason in
    /// the log and leaves the solutions of the steps finished before it; only a solve that ends
    /// emits solved() (unless silent).
    void solve(bool silent);
    /// Prepares a solve: checks the time settings and the geometry, meshes and (when asked to or
    /// when there are none) rebuilds the blocks.
    /// @throws ZarvoSolverException "No field defined", "Total time is zero", "Time method
    ///         tolerance is zero", "Initial step size is negative", "Could not create mesh";
    ///         ZarvoGeometryException from the geometry checks
    void solveInit(bool reCreateStructure = true);
    /// Installs the initial meshes of all fields: the generator's (one per field in field-id
    /// order) or, without a generator, those of "initial.msh" in the cache directory.
    /// @throws ZarvoException "Marker index is out of range." and "Mesh reader (<field>):
    ///         boundary edges '<indices>' do not have a boundary condition" (nothing is installed
    ///         then); engine exceptions of the mesh reader
    void readInitialMeshesFromFile(bool emitMeshed, QSharedPointer<MeshGenerator> generator);

    /// Shows a critical message (title, text); by default a message box on the active window.
    using MessageBoxRunner = std::function<void(const QString&, const QString&)>;
    /// Replaces the message box (tests); an empty runner brings the box back.
    static void setMessageBoxRunner(const MessageBoxRunner& runner);
    /// @}

    /// Reads the run-time record of the cache directory (when there is one), rebuilds the blocks
    /// with their conditions, reads every stored solution once and emits solved().
    /// @throws the store's failures for a record that names fields or files that are missing or
    ///         damaged (solved() is then not emitted)
    void readSolutionsFromFile();

public slots:
    /// Forgets the time steps, the fields' initial meshes and every stored solution (the cache
    /// directory is removed). Emits clearedSolution().
    void clearSolution();
    /// Deletes the blocks, couplings and fields and brings the configuration and the settings
    /// back to a new document.
    void clearFieldsAndConfig();
    /// Asks a running solve to stop between steps (logged); the step in progress finishes.
    void doAbortSolve();
    /// Opens the progress dialog and starts meshing (nothing while busy).
    void doMeshWithGUI();
    /// Opens the progress dialog and starts solving (nothing while busy).
    void doSolveWithGUI();

signals:
    void timeStepChanged();
    void meshed();
    void solved();
    void fieldsChanged();
    void couplingsChanged();
    void clearedSolution();
    /// A mesh or a solve stopped at objects of the scene (their indexes): the window selects
    /// them. The log has the message that names them.
    void geometryFaultFound(const GeometryFault& fault);

private:
    using MeshSharedPtr = std::shared_ptr<Vosmek::Vosmek2D::Mesh>;

    void updateIsNonlinear();
    void deleteBlocks();

    /// Logs the failure's text under the module and announces the objects it finds at fault.
    void reportFailure(const QString& module, const ZarvoException& e);
    bool meshAction(bool emitMeshed);
    QList<MeshSharedPtr> initialMeshes(QSharedPointer<MeshGenerator> generator) const;
    /// @throws ZarvoException when an outer edge of a field's mesh has no boundary condition
    void checkBoundaryConditions(const QList<MeshSharedPtr>& meshes) const;
    /// The labels (scene indexes) without a material of the field whose area the edges bound.
    QList<int> labelsWithoutMaterialBoundedBy(const FieldInfo* field,
                                              const QList<int>& edges) const;
    void installInitialMeshes(const QList<MeshSharedPtr>& meshes);
    /// clearSolution() before a solve, which keeps current initial meshes: a solve after meshing
    /// does not mesh again.
    void clearSolutionBeforeSolve();
    /// The loop over time steps, blocks and adaptivity steps; throws on failure.
    void solveAction();
    void solveAdaptive(Block* block, ProblemSolver<double>* solver);
    /// After the failure of a time step's solve of the block: when it is a nonlinear solve of a
    /// transient block that a shorter step may mend, replaces the step's length by a shorter one
    /// (TimeStepRule::retryLength) and logs why.
    /// @return whether the time step is to be solved again; false when the failure stands (a
    ///         linear block, another kind of failure, or the shortest length failed already)
    bool retryShorterTimeStep(const Block* block, const Vosmek::Exceptions::Exception& failure);
    /// The same for a step of a nonlinear transient block whose solution was not accepted, for
    /// the reason given, or whose solve failed so.
    bool retryShorterTimeStep(const Block* block, const QString& why);
    void stepMessage(Block* block);

    ProblemConfig* m_config;
    ProblemSetting* m_setting;
    QList<Block*> m_blocks;
    QMap<QString, FieldInfo*> m_fieldInfos;
    QMap<QPair<FieldInfo*, FieldInfo*>, CouplingInfo*> m_couplingInfos;
    QTime m_timeElapsed = QTime(0, 0);
    std::atomic<bool> m_isSolving{false};
    std::atomic<bool> m_isMeshing{false};
    std::atomic<bool> m_isAborted{false};
    std::atomic<bool> m_isPostprocessingRunning{false};
    bool m_isNonlinear = false;
    QList<double> m_timeStepLengths;
    double m_actualTime = 0.0;
    QList<QPair<double, bool>> m_timeHistory;
    /// What each field's initial mesh was refined with (the refinement settings as a text).
    QMap<const FieldInfo*, QString> m_meshRefinements;
    SceneLinks m_sceneLinks;
    QString m_dataDir;
    CalculationThread* m_calculationThread;
    /// A solve asked for while the calculation thread was meshing: it starts when that ends.
    bool m_solveAfterMesh = false;
    QAction* m_actionMesh;
    QAction* m_actionSolve;
};
