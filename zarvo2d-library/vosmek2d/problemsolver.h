#pragma once

#include "function/solution_plan.h"
#include "mesh/mesh.h"
#include "util/global.h"
#include "vosmek2d/solutiontypes.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Block;
class HistoryProduct;
class NewLevelMatrices;
class Marker;
class TimeStepRule;
template <typename Scalar> class VosmekSolverContainer;

namespace Vosmek::Vosmek2D
{
template <typename Scalar> class Selector;
template <typename Scalar> class CondensedElementStore;
} // namespace Vosmek::Vosmek2D

/// The next time step proposed after a transient step: its length, and whether the step just
/// taken is refused (solved again with this length).
struct TimeStepEstimate {
    double length = 0.0;
    bool refuse = false;
};

/// A transient step whose solution a field of the block does not accept although its solve
/// converged (PluginInterface::timeStepRefusal): the solve loop solves it again shorter.
class ZarvoTimeStepRefusal : public ZarvoSolverException
{
public:
    using ZarvoSolverException::ZarvoSolverException;
};

/// Whether the block's matrix may change from one time step to the next with the BDF
/// coefficients unchanged: a time-dependent value of one of its fields' materials, or of a
/// boundary whose kind has matrix forms. A linear block refactorises its matrix at every step
/// then; otherwise it keeps the factorisation while the step length stays.
bool matrixChangesInTime(const Block* block);

/// The solver of one block for one solve of the problem. The solve loop creates one per block
/// (through Block::prepareSolver), initialises it once and then asks it, step by step, to solve
/// once, to store the initial condition of a transient block, to solve on a reference space and
/// project, to adapt the spaces or to propose the next time-step length. Every result goes to the
/// solution store under the block's key with its run-time record.
///
/// The solver owns its container (and through it the engine solver) and the spaces it solves on;
/// the block, the fields and the scene belong to the problem. Used only by the thread that runs
/// the solve; no locks.
template <typename Scalar> class ProblemSolver
{
public:
    using Spaces = typename MultiArray<Scalar>::Spaces;
    using Solutions = typename MultiArray<Scalar>::Solutions;
    using Meshes = std::vector<Vosmek::Vosmek2D::MeshSharedPtr>;
    using Selectors = std::vector<std::unique_ptr<Vosmek::Vosmek2D::Selector<Scalar>>>;

    ProblemSolver();
    ~ProblemSolver();
    ProblemSolver(const ProblemSolver&) = delete;
    ProblemSolver& operator=(const ProblemSolver&) = delete;

    /// Remembers the block and names the solver after the ids of its fields: the id joins them
    /// with ", ", the code (the dump files' name) with "_", and the name is "Solver (<id>)".
    void bindBlock(Block* block);

    Block* block() const { return m_block; }
    /// The module name of the solver's log lines: "Solver (<field ids>)".
    QString solverName() const { return m_solverName; }
    /// The ids of the block's fields joined by ", ".
    QString solverId() const { return m_solverID; }
    /// The ids of the block's fields joined by "_".
    QString solverCode() const { return m_solverCode; }

    /// Builds the block's essential conditions and one numbered space per component on the
    /// fields' initial meshes (per-label orders applied), creates the solver container and hands
    /// it the weak form and the spaces.
    /// @throws ZarvoSolverException "Problem is not meshed" when a field has no initial mesh;
    ///         std::out_of_range for a component without a condition set; what the container
    ///         factory throws (the engine's value exceptions for invalid settings)
    void init();

    /// One solve on the actual spaces, stored as the normal solution of the steps. A transient
    /// block after its first step starts from the last stored step before this one.
    /// @throws ZarvoSolverException "DOF is zero" for spaces without DOFs (nothing stored), and
    ///         "Solver failed: <text>" for an application failure of the solve itself; engine
    ///         exceptions pass unchanged. Nothing is stored for a step that fails.
    void solveSimple(int timeStep, int adaptivityStep);
    /// Stores the fields' initial conditions (constant solutions) as time step 0, adaptivity
    /// step 0, of a transient block.
    void solveInitialTimeStep();

    /// @name Space adaptivity
    /// @{
    /// Solves on the reference spaces of the actual spaces and on the actual spaces themselves,
    /// and stores the two solutions as the reference and the normal solution of the step.
    /// @throws ZarvoSolverException "DOF is zero"; engine exceptions pass unchanged
    void solveReferenceAndProject(int timeStep, int adaptivityStep);
    /// Compares the two solutions of adaptivity step adaptivityStep - 1, records the error of the
    /// normal one (relative, in percent) and, while it is not below the tolerance, adapts the
    /// actual spaces.
    /// @return whether adaptivity goes on (the answer of the block's last field)
    bool createAdaptedSpace(int timeStep, int adaptivityStep);
    /// A new space per given space (block order): with useReference, on the split mesh and/or with
    /// the raised orders the fields' adaptivity settings ask for; without, an independent copy on
    /// a copied mesh.
    /// @throws std::out_of_range when the block has more components than spaces are given
    Spaces createReferenceSpaces(const Spaces& spaces, bool useReference) const;
    /// One refinement selector per component of the block, by the block's adaptivity type.
    Selectors createSelectors() const;
    /// Of the last reference solve of this run: how many element systems it assembled, and how
    /// many of them it took from the reference solve before (0 and 0 before the first).
    std::pair<std::size_t, std::size_t> referenceSystemsKept() const;
    /// @}

    /// @name Time-step control
    /// @{
    /// The next time-step length after a transient step and whether that step is refused: the
    /// constant length for the fixed method; otherwise estimated from a lower-order solve.
    /// Engine exceptions pass unchanged.
    TimeStepEstimate estimateTimeStepLength(int timeStep, int adaptivityStep);
    /// @}

    /// @name Pieces shared by the solves
    /// @{
    /// A copy of the actual spaces (with the solutions that travel with them, never read).
    MultiArray<Scalar> actualSpaces() const { return m_actualSpaces; }
    void setActualSpaces(const MultiArray<Scalar>& spaces) { m_actualSpaces = spaces; }

    /// The solve step: assembles and solves the block on the spaces (which the container's solver
    /// must already hold); an iterative linear solver starts from the projection of the previous
    /// solutions (none: from zero).
    /// @return the coefficient vector, owned by the container's engine solver and valid until its
    ///         next solve
    Scalar* runSolver(const Spaces& spaces, int adaptivityStep,
                      const Solutions& previousSolutions = Solutions());
    /// Moves every component whose level nothing in the problem fixes (held at 0 in one vertex
    /// during the solve) to a mean of zero over the domain (its volume in axisymmetric problems).
    void moveFreeLevelsToZeroMean(const Solutions& solutions) const;
    /// The mesh of every space, in order.
    static Meshes spaceMeshes(const Spaces& spaces);
    /// A new, empty solution on every mesh, in order.
    static Solutions createSolutions(const Meshes& meshes);

    QSharedPointer<VosmekSolverContainer<Scalar>> solverContainer() const
    {
        return m_solverContainer;
    }
    /// The running mean of the logarithm of the time-step error constant of this solve (the
    /// adaptive time-step rule's).
    double averageLogErrorConstant() const { return m_averageLogErrorConstant; }
    /// @}

private:
    /// Sets the time of the spaces' essential conditions to the problem's actual time after the
    /// block's Dirichlet functions took their boundaries' current values, and computes the
    /// spaces' lifts for them, unless the lifts were computed for the same numberings of the
    /// same spaces from the same values, none of which depends on the time (the conditions of
    /// most transient runs): those lifts stay.
    void updateEssentialConditions(const Spaces& spaces);
    /// Brings the block's weak form to the problem's actual time: BDF coefficients of a transient
    /// block (order capped by the time step), time functions, current time, external functions.
    void prepareWeakForm(int timeStep);
    /// Evaluates the material and boundary values in the coordinates that the weak form's
    /// coefficient functions and forms read at the points of the spaces' assembly: a dry assembly
    /// of each kind the solver does (matrix and right-hand side, each alone) asks for the points,
    /// which are then evaluated here, on the thread that solves, since no Python runs in the
    /// assembly threads. Does nothing when nothing reads such values.
    /// @throws ZarvoException where a value cannot be evaluated at a point; what assembly throws
    void evaluateCoordinateValues(const Spaces& spaces);
    /// Refuses the solution of a nonlinear field whose solution is a temperature in kelvin (a
    /// local variable in "K" that is one of its components) and falls below 0 K anywhere: a
    /// root of the discrete equations, perhaps, but never the answer.
    /// @throws ZarvoSolverException with the lowest temperature and what to do
    void refuseTemperaturesBelowAbsoluteZero(const Spaces& spaces, const Scalar* vector) const;
    /// Refuses the solution of a transient step or of a steady solve that a nonlinear field of
    /// the block does not accept (PluginInterface::timeStepRefusal): a step is then solved again
    /// shorter, a steady solve fails.
    /// @throws ZarvoTimeStepRefusal (a transient block) or ZarvoSolverException (a steady one)
    ///         naming the field and the reason
    void refuseUnacceptedSolution(const Solutions& solutions) const;
    /// Refuses a solution vector with an entry that is not finite, which would otherwise be
    /// stored and shown as a solve that succeeded.
    /// @throws ZarvoSolverException naming the block's fields
    void refuseNonFiniteSolution(const Spaces& spaces, const Scalar* vector) const;
    /// The local error of the step just solved, from the levels already solved: the
    /// difference of the solution to the extrapolation of the `order` + 1 levels before it,
    /// times the share of the formula's own error in that difference.
    struct LevelError {
        double relative = 0.0; ///< its norm relative to the solution's
        double change = 0.0;   ///< the norm of the step's change relative to the solution's
        double scaled = 0.0;   ///< its mean magnitude over the solution's range
    };
    /// The error of the step just solved from the levels; false when a level is not at hand.
    bool errorFromLevels(int timeStep, int order, LevelError& error) const;
    /// The largest range (highest minus lowest coefficient) of the solution components in the
    /// coefficient vector of the actual spaces.
    double solutionRange(const std::vector<Scalar>& solution) const;
    /// The next length and the refusal for the error from the levels by tolerance.
    TimeStepEstimate lengthFromLevels(const TimeStepRule& rule, double error, double change,
                                      int order);
    /// The same by number of steps, for the scaled error.
    TimeStepEstimate planFromLevels(const TimeStepRule& rule, double error, int order,
                                    int timeStep);

    Block* m_block = nullptr;
    QSharedPointer<VosmekSolverContainer<Scalar>> m_solverContainer;
    MultiArray<Scalar> m_actualSpaces;
    QString m_solverName;
    QString m_solverID;
    QString m_solverCode;
    double m_averageLogErrorConstant = 0.0;
    /// The block components held at one point during the solve (see `moveFreeLevelsToZeroMean`).
    std::vector<int> m_levelFreeComponents;
    /// The coefficient vectors of the latest time steps a transient block solved, by time step
    /// (the spaces stay during a solve with adaptive time steps): the levels the time-step
    /// error is estimated from.
    std::map<int, std::vector<Scalar>> m_levels;
    /// The length the steps of a block that keeps its matrix aim at (0 before the first
    /// estimate; the adaptive time-step rule's ladder).
    double m_rung = 0.0;
    /// The right-hand sides of a linear transient block's kept matrix (null where it does not
    /// apply); the container's linear solver borrows it.
    std::unique_ptr<HistoryProduct> m_historyProduct;
    /// The matrices of a linear transient block's new step lengths, summed from two kept ones
    /// (null where that does not apply); the container's linear solver borrows it.
    std::unique_ptr<NewLevelMatrices> m_newLevelMatrices;
    /// What building a transient block's solution on the actual spaces repeats from step to
    /// step, one plan per space.
    std::vector<Vosmek::Vosmek2D::SolutionPlan<Scalar>> m_solutionPlans;
    /// What the spaces' lifts were last computed for: each space and its numbering, and the
    /// values the Dirichlet functions read (see `Block::essentialValuesConstantInTime`); empty
    /// when they were computed for values that depend on the time.
    struct LiftedFor {
        std::vector<std::pair<const Vosmek::Vosmek2D::Space<Scalar>*, std::uint64_t>> numberings;
        QStringList values;
        bool operator==(const LiftedFor& other) const
        {
            return numberings == other.numberings && values == other.values;
        }
    };
    std::optional<LiftedFor> m_liftedFor;
    /// The markers whose numbers the steps of this solve have evaluated and checked (see
    /// `Module::updateTimeFunctions`).
    QHash<const Marker*, QStringList> m_checkedMarkers;
    /// The condensed element systems of the last reference solve and of the last solve on the
    /// actual spaces of an adaptive run: a step refines a few elements, and the others take
    /// their systems from the step before instead of being integrated and condensed again.
    /// Emptied when a run starts.
    std::unique_ptr<Vosmek::Vosmek2D::CondensedElementStore<Scalar>> m_referenceElements;
    std::unique_ptr<Vosmek::Vosmek2D::CondensedElementStore<Scalar>> m_actualElements;
};

extern template class ProblemSolver<double>;
