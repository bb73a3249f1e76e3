#pragma once

#include "vosmek2d/problem_setting.h"

#include <string>

/// The 2-D post-processor for zarvo2d.view.post2d: which of the scalar, contour and vector
/// views it shows, their variables and look, and their VTK export. Every change needs a solution
/// (or a running script); in silent mode nothing is stored or shown.
class PyViewPost2D
{
public:
    /// Brings the 2-D post-processor to the front and refreshes the views' data.
    /// @throws std::logic_error "Problem is not solved."
    void activate();

    /// View_ShowScalarView, View_ShowContourView or View_ShowVectorView.
    /// @throws std::logic_error "Problem is not solved."
    void setProblemSetting(ProblemSetting::Type type, bool value);
    bool getBoolSetting(ProblemSetting::Type type) const;

    std::string getContourVariable() const;
    /// One of the active field's scalar view variables.
    /// @throws std::logic_error "Problem is not solved." or "No field is active."
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
    void setContourVariable(const std::string& variable);
    std::string getVectorVariable() const;
    /// One of the active field's vector view variables.
    /// @throws std::logic_error "Problem is not solved." or "No field is active."
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
    void setVectorVariable(const std::string& variable);
    std::string getVectorType() const;
    /// @throws std::logic_error "Problem is not solved."
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
    void setVectorType(const std::string& type);
    std::string getVectorCenter() const;
    /// @throws std::logic_error "Problem is not solved."
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
    void setVectorCenter(const std::string& center);

    /// A setting by its key string.
    /// @throws std::logic_error "Problem is not solved."
    void setParameter(const std::string& key, bool value);
    void setParameter(const std::string& key, int value);
    void setParameter(const std::string& key, double value);
    bool getBoolParameter(const std::string& key) const;
    int getIntParameter(const std::string& key) const;
    double getDoubleParameter(const std::string& key) const;

    /// Writes the scalar view as VTK, in silent mode too; an empty name asks the user for one.
    /// @throws std::logic_error "Problem is not solved." or "The 2-D post-processor is not
    ///         available." without the main window's view
    void exportScalarVTK(const std::string& fileName);
    /// The same for the contour view.
    void exportContourVTK(const std::string& fileName);
};
