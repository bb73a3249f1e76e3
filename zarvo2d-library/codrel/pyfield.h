#pragma once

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
    std::string getMatrixSolver() const;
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

private:
    /// The problem's field of this object's id.
    /// @throws std::logic_error "Field '%1' is no longer part of the problem." when the problem
    ///         has none (it was removed, or the problem cleared)
    FieldInfo* fieldInfo() const;
    int settingType(const std::string& parameter) const;

    QString m_fieldId;
};
