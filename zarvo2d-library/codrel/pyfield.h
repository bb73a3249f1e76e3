#pragma once

#include "util/enums.h"

#include <QString>
#include <map>
#include <string>
#include <vector>

class FieldInfo;

/// One physical field of the problem as a script sees it (zarvo2d.field(id)): its analysis,
/// linearity, matrix solver, adaptivity, space and transient settings, and the typed settings
/// behind the parameter dictionaries. Every read and change goes to the problem's field at once.
///
/// The object keeps the field's id, not the field: each call looks the field up in the problem,
/// so an object whose field was removed (or the problem cleared) refuses with std::logic_error
/// instead of touching a deleted field. Refused requests throw std::invalid_argument (a key or
/// id that is not allowed) or std::out_of_range (a number outside its range); every check comes
/// before the change.
class PyField
{
public:
    /// Binds to the problem's field of that id, or creates the field and adds it to the problem
    /// (which discards the stored solutions).
    /// @throws std::invalid_argument "Invalid field id. Valid keys: %1" (the installed module
    ///         ids), "Invalid field id. Plugin %1 cannot be loaded"
    explicit PyField(const std::string& fieldId);

    std::string fieldId() const;

    std::string getAnalysisType() const;
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1" with the analyses that
    ///         the field's module offers
    void setAnalysisType(const std::string& analysisType);

    /// @name Enumerated settings
    /// A key outside the enumeration's keys (compared with case) throws std::invalid_argument
    /// "Invalid argument. Valid keys: %1" with all of them.
    /// @{
    std::string getLinearityType() const;
    void setSolver(const std::string& linearityType);
    /// The solver the solve uses: "automatic" where the field names none (the fastest direct
    /// solver that is right for its matrix), else the key of the named one.
    std::string getMatrixSolver() const;
    /// Names the solver; "automatic" leaves the choice to the solve again. The solver the field
    /// is solved by already (the value read) changes nothing.
    void setMatrixSolver(const std::string& matrixSolver);
    std::string getAdaptivityType() const;
    void setAdaptivityType(const std::string& adaptivityType);
    std::string getNewtonDampingType() const;
    void setNewtonDampingType(const std::string& dampingType);
    std::string getMatrixSolverIterativeMethod() const;
    void setMatrixSolverIterativeMethod(const std::string& method);
    std::string getMatrixSolverIterativePreconditioner() const;
    void setMatrixSolverIterativePreconditioner(const std::string& preconditioner);
    std::string getAdaptivityStoppingCriterion() const;
    void setAdaptivityStoppingCriterion(const std::string& criterion);
    /// @}

    std::string getAdaptivityErrorCalculator() const;
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1" with the ids of the
    ///         module's error calculators for the current analysis
    void setAdaptivityErrorCalculator(const std::string& calculator);

    int getNumberOfRefinements() const;
    /// @throws std::out_of_range "Number of refinements is out of range (0 - 5)."
    void setNumberOfRefinements(int refinements);
    int getPolynomialOrder() const;
    /// @throws std::out_of_range "Polynomial order is out of range (1 - 10)."
    void setPolynomialOrder(int order);

    double getTransientInitialCondition() const;
    void setTransientInitialCondition(double condition);
    double getTransientTimeSkip() const;
    /// @throws std::out_of_range "Time skip must be greater than or equal to zero." (NaN too)
    void setTransientTimeSkip(double timeSkip);

    /// @name Typed settings by their keys ("NonlinearResidualNorm", ...)
    /// A key that names no setting fails the internal check (Vosmek::Exceptions::Exception).
    /// @{
    bool getBoolParameter(const std::string& parameter) const;
    int getIntParameter(const std::string& parameter) const;
    double getDoubleParameter(const std::string& parameter) const;
    void setParameter(const std::string& parameter, bool value);
    void setParameter(const std::string& parameter, int value);
    void setParameter(const std::string& parameter, double value);
    /// @}

    /// @name Boundary conditions and materials of the field, by name
    /// The quantities come as maps keyed by quantity id: the numbers of every given quantity,
    /// the expression texts of some (an expression wins over the number) and, for materials, the
    /// keys and values of nonlinear tables with their settings ("interpolation",
    /// "extrapolation", "derivative_at_endpoints"). Every request is checked whole before the
    /// scene changes; a refusal throws std::invalid_argument and changes nothing. Changing or
    /// removing a marker clears the stored solution.
    /// @{
    using Numbers = std::map<std::string, double>;
    using Texts = std::map<std::string, std::string>;
    using Tables = std::map<std::string, std::vector<double>>;
    using TableSettings = std::map<std::string, std::map<std::string, std::string>>;

    void addBoundary(const std::string& name, const std::string& type, const Numbers& parameters,
                     const Texts& expressions);
    /// An empty type keeps the boundary's type.
    void modifyBoundary(const std::string& name, const std::string& type, const Numbers& parameters,
                        const Texts& expressions);
    void removeBoundary(const std::string& name);
    void addMaterial(const std::string& name, const Numbers& parameters, const Texts& expressions,
                     const Tables& x, const Tables& y, const TableSettings& settings);
    void modifyMaterial(const std::string& name, const Numbers& parameters,
                        const Texts& expressions, const Tables& x, const Tables& y,
                        const TableSettings& settings);
    void removeMaterial(const std::string& name);
    /// @}

    /// @name Choice of a stored solution
    /// Steps are checked for their ranges only; whether a solution is stored under the chosen
    /// key is decided where it is read.
    /// @{
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1" (normal, reference);
    ///         std::logic_error "Reference solution does not exist." for a field that does not
    ///         adapt
    SolutionMode getSolutionMode(const QString& solutionType) const;
    /// -1 gives the last time step stored for the field in that mode.
    /// @throws std::out_of_range "Time step is out of range (0 - %1)." outside 0 to the number
    ///         of time-step lengths of the problem
    int getTimeStep(int timeStep, SolutionMode solutionMode) const;
    /// -1 gives the last adaptivity step stored at the time step.
    /// @throws std::out_of_range "Adaptivity step is out of range. (0 to %1)." outside 0 to the
    ///         field's number of adaptivity steps minus one
    int getAdaptivityStep(int adaptivityStep, SolutionMode solutionMode, int timeStep) const;
    /// @}

    /// @name Information on meshes, solver runs and adaptivity runs
    /// A step or solution type that is refused throws as the choice above; a chosen solution
    /// that the store does not hold throws std::logic_error.
    /// @{
    /// The nonlinear solver's history: one item per iteration in each list.
    /// @throws std::logic_error "Problem is not solved."
    void solverInfo(int timeStep, int adaptivityStep, const std::string& solutionType,
                    std::vector<double>& solutionsChange, std::vector<double>& residual,
                    std::vector<double>& dampingCoeff, int& jacobianCalculations) const;
    /// The error and the number of DOFs of every stored adaptivity step of the time step, and
    /// whether the error of the last one is below the field's tolerance (false where adaptivity
    /// stopped above it: at its step limit, or where nothing could be refined).
    /// @throws std::logic_error "Problem is not solved.", "Solution is not adaptive."
    void adaptivityInfo(int timeStep, const std::string& solutionType, std::vector<double>& error,
                        std::vector<int>& dofs, bool& converged) const;
    /// "nodes" and "elements" of the initial mesh, and "dofs" of the first solution once solved.
    /// @throws std::logic_error "Problem is not meshed."
    void initialMeshInfo(std::map<std::string, int>& info) const;
    /// "nodes", "elements" and "dofs" of the chosen solution.
    /// @throws std::logic_error "Problem is not solved."
    void solutionMeshInfo(int timeStep, int adaptivityStep, const std::string& solutionType,
                          std::map<std::string, int>& info) const;
    /// The file of the matrix (or right-hand side) that the solver wrote for that normal
    /// solution; of a run of iterations, the last one's.
    /// @throws std::logic_error "Matrix file does not exist." ("RHS file does not exist.")
    std::string filenameMatrix(int timeStep, int adaptivityStep) const;
    std::string filenameRHS(int timeStep, int adaptivityStep) const;
    /// @}

    /// @name Results of the chosen solution, keyed by the module's short names
    /// A vector variable gives its magnitude under its short name and its components under the
    /// short name followed by the axis ("Bx", "By"; "Br", "Bz" in axisymmetric problems). The
    /// integrals select their edges or labels in the scene (all of them for an empty list) and
    /// leave them selected. An integral that cannot be computed for the selection has no value:
    /// `failures` holds its short name with the reason; `warnings` holds the short names of
    /// values that hold only under a condition the selection does not meet, with the warning.
    /// @throws std::logic_error "Problem is not solved."; std::out_of_range for an index outside
    ///         the scene ("Edge index must be between 0 and '%1'.", "Label index must be between
    ///         0 and '%1'.") or a label without a material in the field ("Label with index '%1'
    ///         is 'none'."); the refusals of the choice of the solution
    /// @{
    void localValues(double x, double y, int timeStep, int adaptivityStep,
                     const std::string& solutionType, std::map<std::string, double>& results) const;
    void surfaceIntegrals(const std::vector<int>& edges, int timeStep, int adaptivityStep,
                          const std::string& solutionType, std::map<std::string, double>& results,
                          std::map<std::string, std::string>& failures,
                          std::map<std::string, std::string>& warnings) const;
    void volumeIntegrals(const std::vector<int>& labels, int timeStep, int adaptivityStep,
                         const std::string& solutionType, std::map<std::string, double>& results,
                         std::map<std::string, std::string>& failures,
                         std::map<std::string, std::string>& warnings) const;
    /// @}

private:
    /// The problem's field of this object's id.
    /// @throws std::logic_error "Field '%1' is no longer part of the problem." when the problem
    ///         has none (it was removed, or the problem cleared)
    FieldInfo* fieldInfo() const;
    int settingType(const std::string& parameter) const;
    /// The key of the chosen solution of this field, checked to be stored.
    struct Selection;
    Selection selectSolution(int timeStep, int adaptivityStep,
                             const std::string& solutionType) const;
    /// The name of a dump file of the solver ("Matrix" or "RHS").
    std::string dumpFileName(int timeStep, int adaptivityStep, const char* kind,
                             const char* missing) const;

    QString m_fieldId;
};
