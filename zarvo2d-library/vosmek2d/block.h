#pragma once

#include "boundary_conditions/essential_bcs.h"
#include "common/solvers/matrix_solver_type.h"
#include "function/mesh_function.h"
#include "util/enums.h"
#include "weakform/norm_type.h"

#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>
#include <optional>
#include <vector>

class CouplingInfo;
class FieldInfo;
class Marker;
template <typename Scalar> class ProblemSolver;
template <typename Scalar> class WeakFormZarvo;

/// A block's record of one field: the field and the weak couplings whose target it is. Owns
/// nothing.
class Field
{
public:
    explicit Field(FieldInfo* fieldInfo) : m_fieldInfo(fieldInfo) {}

    FieldInfo* fieldInfo() const { return m_fieldInfo; }
    /// The weak couplings into this field, in the order of the problem's coupling map.
    QList<CouplingInfo*> couplingSources() const { return m_couplingSources; }
    void addCouplingSource(CouplingInfo* couplingInfo) { m_couplingSources.append(couplingInfo); }

    /// Evaluates every value of the field's boundaries, then of its materials, as the scene
    /// lists them; false at the first marker that fails.
    bool solveInitVariables();

private:
    FieldInfo* m_fieldInfo;
    QList<CouplingInfo*> m_couplingSources;
};

/// Fields solved together as one system: their records, the hard couplings between them, the
/// block's weak form and its essential conditions (one set per solution component, numbered over
/// the fields in block order), and the settings of the block's solver combined from the fields'.
///
/// A block owns its records, its weak form, its condition sets with the conditions in them; the
/// fields, couplings and markers belong to the problem and the scene. Created, used and deleted
/// on the thread that solves; no locks.
class Block
{
public:
    /// One record per field, in the given order, each listing the problem's weak couplings into
    /// its field.
    Block(const QList<FieldInfo*>& fieldInfos, const QList<CouplingInfo*>& couplings);
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    QList<Field*> fields() const { return m_fields; }
    QList<CouplingInfo*> couplings() const { return m_couplings; }
    QList<FieldInfo*> fieldInfos() const;

    WeakFormZarvo<double>* weakForm() const { return m_wf; }
    /// Deletes the previous weak form and keeps this one.
    void setWeakForm(WeakFormZarvo<double>* weakForm);

    /// The condition sets, one per component.
    std::vector<Vosmek::Vosmek2D::EssentialBCs*> bcs() const { return m_bcs; }

    bool contains(const FieldInfo* fieldInfo) const { return field(fieldInfo) != nullptr; }
    /// The record of the field, or null.
    Field* field(const FieldInfo* fieldInfo) const;

    /// The number of solution components of all fields.
    int numSolutions() const;
    /// The index of the field's first component among the block's.
    /// @throws Vosmek::Exceptions::Exception (check "0") for a record not in the block
    int offset(const Field* field) const;
    /// The distinct source fields of the weak couplings into the block's fields, in order of
    /// first appearance.
    /// @throws Vosmek::Exceptions::Exception (checks "couplingInfo->targetField() ==
    ///         field->fieldInfo()", "couplingInfo->couplingType() == CouplingType_Weak",
    ///         "result.contains(couplingInfo->sourceField())")
    QList<FieldInfo*> sourceFieldInfosCoupling() const;

    /// Whether any field is transient.
    bool isTransient() const;
    /// The time-skip setting of the steady fields: the first non-zero value, then the smallest.
    double timeSkip() const;

    /// @name Settings of the block's solver
    /// "Equal" settings must agree in all fields (a failed internal check names the setting);
    /// the others take the smallest or largest value, bounded by a start value.
    /// @{
    AdaptivityType adaptivityType() const;
    int adaptivitySteps() const;
    int adaptivityBackSteps() const;
    int adaptivityRedoneEach() const;
    double adaptivityTolerance() const;
    AdaptivityStoppingCriterionType adaptivityStoppingCriterionType() const;
    double adaptivityThreshold() const;
    bool adaptivityUseAniso() const;
    bool adaptivityFinerReference() const;
    Vosmek::MatrixSolverType matrixSolver() const;
    /// What a nonlinear tolerance setting of 0 (none) arrives as: a bound every measure is
    /// below.
    static constexpr double noNonlinearTolerance = 1e20;
    double nonlinearResidualNorm() const;
    double nonlinearRelativeChangeOfSolutions() const;
    /// The largest iteration limit of the fields.
    int nonlinearMaxIterations() const;
    DampingType nonlinearDampingType() const;
    double nonlinearDampingCoeff() const;
    bool newtonReuseJacobian() const;
    double newtonJacobianReuseRatio() const;
    double nonlinearDampingFactorDecreaseRatio() const;
    int newtonMaxStepsReuseJacobian() const;
    int nonlinearStepsToIncreaseDampingFactor() const;
    bool picardAndersonAcceleration() const;
    double picardAndersonBeta() const;
    int picardAndersonNumberOfLastVectors() const;
    int iterLinearSolverMethod() const;
    int iterLinearSolverPreconditionerType() const;
    double iterLinearSolverToleranceAbsolute() const;
    int iterLinearSolverIters() const;
    /// Linear when any field is linear, else Newton when any is, else Picard.
    /// @throws Vosmek::Exceptions::Exception (check "linear * newton * picard == 0") when all
    ///         three kinds meet
    LinearityType linearityType() const;
    /// @}

    /// Builds one condition set per component from the Dirichlet-value functions of the fields'
    /// plug-ins on every edge whose boundary has essential forms; the condition's marker is the
    /// edge's index.
    /// @throws std::out_of_range for an essential form whose row lies outside the block
    void createBoundaryConditions();
    /// Hands every Dirichlet-value function its boundary again, so that it reads the values the
    /// boundary holds now; the boundaries of transient fields are first evaluated at the
    /// problem's actual time (the time of the step about to be solved).
    void updateExactSolutionFunctions();
    /// What the Dirichlet-value functions read: every value of their boundaries as its id, text
    /// and number, in a fixed order; nothing when one of them depends on the time. While the
    /// answer stays the same, the functions give the same numbers at every time.
    std::optional<QStringList> essentialValuesConstantInTime() const;
    /// The norm of every component's projections: H1 for h1 spaces, L2 for l2 and const.
    /// @throws Vosmek::Exceptions::Exception (check "0") for any other space type
    std::vector<Vosmek::Vosmek2D::NormType> projNormTypes() const;
    /// A new solver bound to this block, once every value of the fields' markers evaluates;
    /// null when one does not.
    QSharedPointer<ProblemSolver<double>> prepareSolver();

private:
    void deleteBoundaryConditions();

    WeakFormZarvo<double>* m_wf = nullptr;
    std::vector<Vosmek::Vosmek2D::EssentialBCs*> m_bcs;
    QMap<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>, Marker*> m_exactSolutionFunctions;
    QList<Field*> m_fields;
    QList<CouplingInfo*> m_couplings;
};
