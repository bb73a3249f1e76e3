#pragma once

#include <string>

/// The scalar view that the 2-D and the 3-D post-processor share, for zarvo2d.view.post2d and
/// post3d: the shown field, variable, component, palette and range. Every change needs a solution
/// (or a running script); in silent mode nothing is stored or shown.
class PyViewPost
{
public:
    /// @throws std::logic_error "Problem is not solved."
    void refresh();

    /// @throws std::logic_error "No field is active."
    std::string getField() const;
    /// Shows the field's solution at the active time step, or at its last one when it has none
    /// there; a field without space adaptivity shows its normal solution.
    /// @throws std::logic_error "Problem is not solved."
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1" with the field ids
    void setField(const std::string& fieldId);

    std::string getScalarViewVariable() const;
    /// One of the active field's scalar view variables.
    /// @throws std::logic_error "Problem is not solved." or "No field is active."
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
    void setScalarViewVariable(const std::string& variable);
    std::string getScalarViewVariableComp() const;
    /// @throws std::logic_error "Problem is not solved."
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
    void setScalarViewVariableComp(const std::string& component);
    std::string getScalarViewPalette() const;
    /// @throws std::logic_error "Problem is not solved."
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
    void setScalarViewPalette(const std::string& palette);

    /// A setting by its key string.
    /// @throws std::logic_error "Problem is not solved."
    void setParameter(const std::string& key, bool value);
    void setParameter(const std::string& key, int value);
    void setParameter(const std::string& key, double value);
    bool getBoolParameter(const std::string& key) const;
    int getIntParameter(const std::string& key) const;
    double getDoubleParameter(const std::string& key) const;
};
