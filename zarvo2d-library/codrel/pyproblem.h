#pragma once

#include <string>
#include <vector>

/// The problem-wide operations of a script (zarvo2d.problem()): clearing the document, the
/// problem's settings, couplings, meshing, solving and the time steps. It keeps no state: every
/// instance acts on the application's one problem. Refused requests throw std::invalid_argument
/// (a key that is not allowed), std::out_of_range (a number outside its range) or
/// std::logic_error (what the problem's state forbids); every check comes before the change.
class PyProblem
{
public:
    /// @param clearProblem empties the document as for a new problem
    explicit PyProblem(bool clearProblem);

    /// Empties the document as for a new problem (Scene::clear): geometry, markers, fields,
    /// couplings and configuration.
    void clear();
    /// Discards the stored solutions and announces the change (Scene::invalidated).
    /// @throws std::logic_error "Problem is not solved."
    void clearSolution();
    /// Announces a change of the document (Scene::invalidated), so that everything that shows it
    /// is drawn anew.
    void refresh();

    /// @name Settings
    /// Keys are compared with case; a refused key throws std::invalid_argument "Invalid argument.
    /// Valid keys: %1" with the enumeration's keys.
    /// @{
    std::string getCoordinateType() const;
    void setCoordinateType(const std::string& coordinateType);
    std::string getMeshType() const;
    void setMeshType(const std::string& meshType);
    double getFrequency() const;
    /// @throws std::out_of_range "The frequency must be positive."
    void setFrequency(double frequency);
    std::string getTimeStepMethod() const;
    void setTimeStepMethod(const std::string& timeStepMethod);
    int getTimeMethodOrder() const;
    /// @throws std::out_of_range "Number of time method order must be greater than 1." outside
    ///         1 to 3
    void setTimeMethodOrder(int order);
    double getTimeMethodTolerance() const;
    /// @throws std::out_of_range "The time method tolerance must be positive."
    void setTimeMethodTolerance(double tolerance);
    double getTimeInitialTimeStep() const;
    /// @throws std::out_of_range "Initial time step must be positive."
    void setTimeInitialTimeStep(double timeStep);
    int getTimeSteps() const;
    /// @throws std::out_of_range "Number of time steps must be greater than 1." below 1
    void setTimeSteps(int timeSteps);
    double getTimeTotal() const;
    /// @throws std::out_of_range "The total time must be positive." below 0 (0 is accepted)
    void setTimeTotal(double timeTotal);
    /// @}

    /// @name Couplings
    /// @throws std::logic_error "No fields are defined.", "Source field '%1' is not defined.",
    ///         "Target field '%1' is not defined.", "Coupling '%1' + '%2' doesn't exist.", in
    ///         this order
    /// @{
    std::string getCouplingType(const std::string& sourceField, const std::string& targetField);
    /// @throws std::invalid_argument "Invalid coupling type key. Valid keys: %1" after the checks
    ///         above
    /// @return a warning for the user when the type is not the one in force (hard runs as weak),
    /// else an empty text
    std::string setCouplingType(const std::string& sourceField, const std::string& targetField,
                                const std::string& type);
    /// @}

    /// Meshes on the calling thread. @throws std::logic_error "Problem is not meshed."
    void mesh();
    /// Solves on the calling thread. @throws std::logic_error "Problem is not solved."
    void solve();
    /// The duration of the last solve in seconds. @throws std::logic_error "Problem is not
    /// solved."
    double elapsedTime() const;
    /// Appends the lengths of the computed time steps.
    /// @throws std::logic_error "Problem is not transient.", "Problem is not solved."
    void timeStepsLength(std::vector<double>& lengths) const;
};
