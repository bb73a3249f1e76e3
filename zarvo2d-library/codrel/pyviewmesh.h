#pragma once

#include "vosmek2d/problem_setting.h"

#include <string>

/// The mesh and polynomial-order view for zarvo2d.view.mesh: what it shows and of which field.
/// Every change needs a mesh (or a running script); in silent mode nothing is stored or shown.
class PyViewMesh
{
public:
    /// Brings the mesh view to the front and refreshes the views' data.
    /// @throws std::logic_error "Problem is not meshed."
    void activate();
    /// @throws std::logic_error "Problem is not meshed."
    void refresh();

    /// View_ShowInitialMeshView, View_ShowSolutionMeshView or View_ShowOrderView.
    /// @throws std::logic_error "Problem is not meshed."
    void setProblemSetting(ProblemSetting::Type type, bool value);
    bool getBoolSetting(ProblemSetting::Type type) const;
    int getIntSetting(ProblemSetting::Type type) const;

    /// A flag by its key string ("View_ShowOrderColorBar", "View_ShowOrderLabel").
    /// @throws std::logic_error "Problem is not meshed."
    void setParameter(const std::string& key, bool value);
    bool getBoolParameter(const std::string& key) const;

    /// @throws std::logic_error "No field is active."
    std::string getField() const;
    /// @throws std::logic_error "Problem is not meshed."
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1" with the field ids
    void setField(const std::string& fieldId);

    std::string getOrderViewPalette() const;
    /// @throws std::logic_error "Problem is not meshed."
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
    void setOrderViewPalette(const std::string& palette);

    /// The solution component (from 1) whose orders are shown.
    /// @throws std::logic_error "Problem is not meshed." or "No field is active."
    /// @throws std::out_of_range "Component must be in the range from 1 to %1."
    void setComponent(int component);
};
