#pragma once

#include <string>

/// What the mesh view and the post-processor views show: the time step, the adaptivity step and
/// the solution type of the post-processing state. Adaptivity steps are numbered from 0, as the
/// solution store keeps them. Keeps nothing; outside silent mode the setters refresh the views'
/// data.
class PyViewMeshAndPost
{
public:
    /// The active time step; -999 while none is chosen.
    int getTimeStep() const;
    /// The active adaptivity step; -999 while none is chosen.
    int getAdaptivityStep() const;
    /// "normal" or "reference"; empty while none is chosen.
    std::string getSolutionType() const;

    /// The time step with the last adaptivity step of the active field there.
    /// @throws std::invalid_argument "Problem is not solved."
    /// @throws std::out_of_range "Time step must be in the range from 0 to %1." or "Field '%1'
    ///         does not have solution for time step %2 (%3 s)."
    /// @throws std::logic_error "No field is active."
    void setTimeStep(int timeStep);
    /// @throws std::logic_error "Problem is not solved." or "No field is active."
    /// @throws std::out_of_range "Adaptivity step for active field (%1) must be in the range
    ///         from 0 to %2." with the last stored step
    void setAdaptivityStep(int adaptivityStep);
    /// @throws std::logic_error "Problem is not solved.", "No field is active." or "Field '%1'
    ///         was not solved with space adaptivity."
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
    void setSolutionType(const std::string& solutionType);
};
